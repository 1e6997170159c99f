#include "cli/OptionValues.h"

#include <cstdio>

#include "cli/UsageError.h"
#include "tracklist/Charset.h"

namespace cli {

namespace {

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

// The character at `index` of a text in the set, in UTF-8, for messages.
std::string Character_At(const std::string& bytes, std::size_t index) {
    return Cp1252_To_Utf8(bytes.substr(index, 1));
}

std::string Position(std::size_t index) {
    return "character " + std::to_string(index + 1);
}

// Digits only; the value saturates far above every range, so that no text can overflow.
bool Parse_Digits(const std::string& text, long& value) {
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        if (value < 10'000'000)
            value = value * 10 + (c - '0');
    }
    return true;
}

void Check_Length(const std::string& option, const std::string& utf8, const std::string& bytes,
                  const FieldRange& length, const char* what) {
    if (!length.Contains(static_cast<long>(bytes.size())))
        Refuse(option, "'" + utf8 + "' has " + std::to_string(bytes.size()) + " characters; " +
                           what + " has " + length.Text());
    if (!Is_Cp1252_Letter(static_cast<std::uint8_t>(bytes[0])))
        Refuse(option, "'" + utf8 + "' must start with a letter");
}

} // namespace

std::string Track_File_Name(const std::string& option, const std::string& utf8) {
    const std::string bytes = To_Track_Set(option, utf8);
    Check_Length(option, utf8, bytes, File_Name_Length, "a track file name");
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (!File_Name_Accepts(static_cast<std::uint8_t>(bytes[i]), i))
            Refuse(option, "'" + utf8 + "': " + Position(i) + " ('" + Character_At(bytes, i) +
                               "') must be a letter or a digit");
    }
    return bytes;
}

std::string Track_Menu_Name(const std::string& option, const std::string& utf8) {
    const std::string bytes = To_Track_Set(option, utf8);
    Check_Length(option, utf8, bytes, Menu_Name_Length, "a track menu name");
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (Menu_Name_Accepts(byte, i))
            continue;
        if (byte == '_')
            Refuse(option, "'" + utf8 + "': " + Position(i) +
                               " is '_', which the window's field keeps as an empty position");
        Refuse(option, "'" + utf8 + "': " + Position(i) + " is a control character");
    }
    return bytes;
}

int Whole_Number(const std::string& option, const std::string& text, const FieldRange& range) {
    long value = 0;
    if (!Parse_Digits(text, value))
        Refuse(option, "'" + text + "' is not a whole number; give " + range.Text());
    if (!range.Contains(value))
        Refuse(option, text + " is outside " + range.Text());
    return static_cast<int>(value);
}

std::uint16_t Track_Length(const std::string& option, const std::string& text) {
    long value = 0;
    if (!Parse_Digits(text, value))
        Refuse(option, "'" + text + "' is not a whole number; give " + Length_Range.Text() +
                           " metres");
    if (value > Length_Range.Max)
        Refuse(option, text + " is above " + std::to_string(Length_Range.Max) +
                           ", the longest length the track list stores");
    if (static_cast<int>(text.size()) > Length_Range.Digits())
        Refuse(option, "'" + text + "' has more than " + std::to_string(Length_Range.Digits()) +
                           " digits");
    return static_cast<std::uint16_t>(value);
}

std::string Printable_Text(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (!Is_Cp1252_Printable(byte)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else if (byte == '\\') {
            text += "\\\\";
        } else {
            text += Cp1252_To_Utf8(std::string(1, c));
        }
    }
    return text;
}

} // namespace cli
