/*
 * Turns option texts into track list values and renders stored names for printing. The name checks
 * first convert UTF-8 to the track list's one-byte character set, so every later length, position
 * and character test works on single bytes. The number checks share one digit parser and then
 * apply their own ranges before narrowing the result. A value that breaks a rule leaves by
 * exception, so a returned value has passed its checks.
 */
#include "cli/Fields.h"

#include <cstdio>

#include "cli/Usage_Error.h"
#include "tracklist/Charset.h"

namespace cli {

namespace {

// Never returns, which lets callers use the checked value straight after the call without an else
// branch.
[[noreturn]] void Refuse(const std::string& option, const std::string& message) {
    throw Usage_Error("--" + option + ": " + message);
}

std::string To_Track_Set(const std::string& option, const std::string& utf8) {
    auto bytes = Utf8_To_Cp1252(utf8);
    if (!bytes)
        Refuse(option, "'" + utf8 +
                           "' holds a character that the track list cannot store (its character "
                           "set is Windows-1252)");
    return *bytes;
}

bool Is_Digit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// Control characters of the set: C0, DEL and the five bytes Windows-1252 leaves undefined,
// which stand for C1 controls.
bool Is_Control(std::uint8_t byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}

// The character at `index` of a text in the set, in UTF-8, for messages.
std::string Character_At(const std::string& bytes, std::size_t index) {
    return Cp1252_To_Utf8(bytes.substr(index, 1));
}

// Counts from 1 for the reader: index 0 is "character 1".
std::string Position(std::size_t index) {
    return "character " + std::to_string(index + 1);
}

// Digits only; the value saturates far above every range, so that no text can overflow.
bool Parse_Digits(const std::string& text, long& value) {
    // Without this, an empty text would pass the loop untouched and be accepted as 0.
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (!Is_Digit(static_cast<std::uint8_t>(c)))
            return false;
        // Growth stops once the value has eight significant digits, so it never exceeds 99,999,999
        // and fits a 32-bit long: "123456789" yields 12345678. The loop still runs on, so a
        // non-digit further along is refused. Leading zeros are accepted.
        if (value < 10'000'000)
            value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::string Track_File_Name(const std::string& option, const std::string& utf8) {
    std::string bytes = To_Track_Set(option, utf8);
    // Counts converted bytes, not UTF-8 bytes, so "é" counts as one. The lower bound also
    // guarantees that bytes[0] exists below.
    if (bytes.size() < 2 || bytes.size() > 8)
        Refuse(option, "'" + utf8 + "' has " + std::to_string(bytes.size()) +
                           " characters; a track file name has 2 to 8");
    if (!Is_Cp1252_Letter(static_cast<std::uint8_t>(bytes[0])))
        Refuse(option, "'" + utf8 + "' must start with a letter");
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (!Is_Cp1252_Letter(byte) && !Is_Digit(byte))
            Refuse(option, "'" + utf8 + "': " + Position(i) + " ('" + Character_At(bytes, i) +
                               "') must be a letter or a digit");
    }
    return bytes;
}

std::string Track_Menu_Name(const std::string& option, const std::string& utf8) {
    std::string bytes = To_Track_Set(option, utf8);
    if (bytes.size() < 2 || bytes.size() > 9)
        Refuse(option, "'" + utf8 + "' has " + std::to_string(bytes.size()) +
                           " characters; a track menu name has 2 to 9");
    if (!Is_Cp1252_Letter(static_cast<std::uint8_t>(bytes[0])))
        Refuse(option, "'" + utf8 + "' must start with a letter");
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (Is_Control(byte))
            Refuse(option, "'" + utf8 + "': " + Position(i) + " is a control character");
        if (byte == '_')
            Refuse(option, "'" + utf8 + "': " + Position(i) +
                               " is '_', which the window's field keeps as an empty position");
    }
    return bytes;
}

// The bounds must lie within 0 to 255, because the result is narrowed to one byte after the range
// check.
std::uint8_t Spin_Value(const std::string& option, const std::string& text, int low, int high) {
    std::string range = std::to_string(low) + " to " + std::to_string(high);
    long value = 0;
    if (!Parse_Digits(text, value))
        Refuse(option, "'" + text + "' is not a whole number; give " + range);
    if (value < low || value > high)
        Refuse(option, text + " is outside " + range);
    return static_cast<std::uint8_t>(value);
}

std::uint16_t Track_Length(const std::string& option, const std::string& text) {
    long value = 0;
    if (!Parse_Digits(text, value))
        Refuse(option, "'" + text + "' is not a whole number; give 0 to 65535 metres");
    if (value > 65535)
        Refuse(option, text + " is above 65535, the longest length the track list stores");
    // Reached only by texts padded with zeros, such as "000123": its value 123 is in range, but it
    // has six digits. "123456" is already refused above for its value.
    if (text.size() > 5)
        Refuse(option, "'" + text + "' has more than 5 digits");
    return static_cast<std::uint16_t>(value);
}

std::string Printable_Text(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<std::uint8_t>(c);
        if (Is_Control(byte)) {
            // An escape takes four characters and a terminator, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else if (byte == '\\') {
            // Doubling keeps a typed backslash distinct from an escape: the four stored characters
            // \x07 print as \\x07, while the control byte 7 prints as \x07.
            text += "\\\\";
        } else {
            text += Cp1252_To_Utf8(std::string(1, c));
        }
    }
    return text;
}

} // namespace cli
