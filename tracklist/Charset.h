// The 8-bit character set of the track list's texts: Windows-1252, which agrees with Latin-1
// except in 0x80 to 0x9F. The window and the command line convert between the file's bytes and
// Unicode text here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The Unicode code point of a Windows-1252 byte. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as
// Latin-1 does, so that every byte round-trips.
char32_t Cp1252_To_Unicode(std::uint8_t byte);

// The Windows-1252 byte of a code point, or nothing when the set has no such character.
std::optional<std::uint8_t> Unicode_To_Cp1252(char32_t code_point);

// True for the letters of the set, accented ones included (A-Z, a-z, Š Œ Ž š œ ž Ÿ ª µ º and
// 0xC0 to 0xFF except × and ÷).
bool Is_Cp1252_Letter(std::uint8_t byte);

// True for the characters that can be shown: not a control character (C0, DEL) and not one of
// the five bytes the set leaves undefined, which stand for C1 controls.
bool Is_Cp1252_Printable(std::uint8_t byte);

// Bytes to UTF-8 and back; From_Utf8 gives nothing when a character is not in the set or the
// text is not valid UTF-8.
std::string Cp1252_To_Utf8(const std::string& bytes);
std::optional<std::string> Utf8_To_Cp1252(const std::string& utf8);
