/*
 * Turns option texts into checked values and refuses the rest with a UsageError. Names are
 * converted to Windows-1252 first, so that one byte is one character in the checks and messages
 * that follow: length, then first letter, then the remaining characters. Numbers go through a
 * digits-only parser before their range is compared. printableText works in the other direction,
 * from stored bytes to UTF-8.
 */
#include "cli/OptionValues.h"

#include <cstdio>

#include "cli/UsageError.h"
#include "tracklist/Charset.h"

namespace cli {

namespace {

// Never returns, so callers need no else branch: toTrackSet dereferences its optional right after
// the check that calls this.
[[noreturn]] void refuse(const std::string& option, const std::string& message) {
    throw UsageError("--" + option + ": " + message);
}

std::string toTrackSet(const std::string& option, const std::string& utf8) {
    auto bytes = tracklist::utf8ToCp1252(utf8);
    if (!bytes)
        refuse(option, "'" + utf8 +
                           "' holds a character that the track list cannot store (its character "
                           "set is Windows-1252)");
    return *bytes;
}

// The character at `index` of a text in the set, in UTF-8, for messages.
std::string characterAt(const std::string& bytes, std::size_t index) {
    return tracklist::cp1252ToUtf8(bytes.substr(index, 1));
}

// Loop indexes count from 0 and people from 1: index 1 is reported as character 2.
std::string position(std::size_t index) {
    return "character " + std::to_string(index + 1);
}

// Digits only; the value saturates far above every range, so that no text can overflow.
bool parseDigits(const std::string& text, long& value) {
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // Only a value below 10,000,000 takes another digit, so the result is at most 99,999,999,
        // which fits even a 32-bit long. Later digits are still checked but no longer added:
        // 123456789 gives 12,345,678.
        if (value < 10'000'000)
            value = value * 10 + (c - '0');
    }
    return true;
}

// Counts converted bytes, so 'é' is one character here although UTF-8 stores it in two.
void checkLength(const std::string& option, const std::string& utf8, const std::string& bytes,
                 const tracklist::FieldRange& length, const char* what) {
    if (!length.contains(static_cast<long>(bytes.size())))
        refuse(option, "'" + utf8 + "' has " + std::to_string(bytes.size()) + " characters; " +
                           what + " has " + length.text());
    if (!tracklist::isCp1252Letter(static_cast<std::uint8_t>(bytes[0])))
        refuse(option, "'" + utf8 + "' must start with a letter");
}

} // namespace

std::string trackFileName(const std::string& option, const std::string& utf8) {
    const std::string bytes = toTrackSet(option, utf8);
    checkLength(option, utf8, bytes, tracklist::FileNameLength, "a track file name");
    // Starts at 1 because checkLength has already tested the first character.
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (!tracklist::fileNameAccepts(static_cast<std::uint8_t>(bytes[i]), i))
            refuse(option, "'" + utf8 + "': " + position(i) + " ('" + characterAt(bytes, i) +
                               "') must be a letter or a digit");
    }
    return bytes;
}

std::string trackMenuName(const std::string& option, const std::string& utf8) {
    const std::string bytes = toTrackSet(option, utf8);
    checkLength(option, utf8, bytes, tracklist::MenuNameLength, "a track menu name");
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (tracklist::menuNameAccepts(byte, i))
            continue;
        if (byte == '_')
            refuse(option, "'" + utf8 + "': " + position(i) +
                               " is '_', which the window's field keeps as an empty position");
        refuse(option, "'" + utf8 + "': " + position(i) + " is a control character");
    }
    return bytes;
}

int wholeNumber(const std::string& option, const std::string& text,
                const tracklist::FieldRange& range) {
    long value = 0;
    if (!parseDigits(text, value))
        refuse(option, "'" + text + "' is not a whole number; give " + range.text());
    // Signs, spaces and an empty text have already failed above. The message repeats the text as
    // typed, since value may be saturated.
    if (!range.contains(value))
        refuse(option, text + " is outside " + range.text());
    return static_cast<int>(value);
}

std::uint16_t trackLength(const std::string& option, const std::string& text) {
    long value = 0;
    if (!parseDigits(text, value))
        refuse(option, "'" + text + "' is not a whole number; give " +
                           tracklist::LengthRange.text() + " metres");
    // The two checks catch different texts: 70000 has five digits but is too large, while 000012
    // is only 12 but has six digits. After this first check the cast below cannot cut the value.
    if (value > tracklist::LengthRange.max)
        refuse(option, text + " is above " + std::to_string(tracklist::LengthRange.max) +
                           ", the longest length the track list stores");
    if (static_cast<int>(text.size()) > tracklist::LengthRange.digits())
        refuse(option, "'" + text + "' has more than " +
                           std::to_string(tracklist::LengthRange.digits()) + " digits");
    return static_cast<std::uint16_t>(value);
}

std::string printableText(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (!tracklist::isCp1252Printable(byte)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else if (byte == '\\') {
            // Doubled so that a backslash stored in the text cannot be mistaken for the start of
            // an escape such as \x0A.
            text += "\\\\";
        } else {
            text += tracklist::cp1252ToUtf8(std::string(1, c));
        }
    }
    return text;
}

} // namespace cli
