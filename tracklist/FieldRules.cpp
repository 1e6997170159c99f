/*
 * Answers, byte by byte and by position, what the two name fields accept, and words a number range
 * for display.
 */
#include "tracklist/FieldRules.h"

#include "tracklist/Charset.h"

namespace tracklist {

namespace {

bool isDigit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

} // namespace

std::string FieldRange::text() const {
    return std::to_string(min) + " to " + std::to_string(max);
}

int FieldRange::digits() const {
    // Counts the decimal digits of max, so 65535 gives 5.
    return static_cast<int>(std::to_string(max).size());
}

bool fileNameAccepts(std::uint8_t byte, std::size_t position) {
    if (position == 0)
        return isCp1252Letter(byte);
    return isCp1252Letter(byte) || isDigit(byte);
}

bool menuNameAccepts(std::uint8_t byte, std::size_t position) {
    if (position == 0)
        return isCp1252Letter(byte);
    // Spaces pass here, though not as the first character.
    return isCp1252Printable(byte) && byte != '_';
}

} // namespace tracklist
