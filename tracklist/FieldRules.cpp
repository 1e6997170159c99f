#include "tracklist/FieldRules.h"

#include "tracklist/Charset.h"

namespace {

bool Is_Digit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

} // namespace

std::string FieldRange::Text() const {
    return std::to_string(Min) + " to " + std::to_string(Max);
}

int FieldRange::Digits() const {
    return static_cast<int>(std::to_string(Max).size());
}

bool File_Name_Accepts(std::uint8_t byte, std::size_t position) {
    if (position == 0)
        return Is_Cp1252_Letter(byte);
    return Is_Cp1252_Letter(byte) || Is_Digit(byte);
}

bool Menu_Name_Accepts(std::uint8_t byte, std::size_t position) {
    if (position == 0)
        return Is_Cp1252_Letter(byte);
    return Is_Cp1252_Printable(byte) && byte != '_';
}
