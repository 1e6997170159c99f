// The 8-bit character set of the track list's texts: Windows-1252, which agrees with Latin-1
// except in 0x80 to 0x9F. The window and the command line convert between the file's bytes and
// Unicode text here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tracklist {

// The Unicode code point of a Windows-1252 byte. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as
// Latin-1 does, so that every byte round-trips.
char32_t cp1252ToUnicode(std::uint8_t byte);

// The Windows-1252 byte of a code point, or nothing when the set has no such character.
std::optional<std::uint8_t> unicodeToCp1252(char32_t codePoint);

// True for the letters of the set, accented ones included (A-Z, a-z, Š Œ Ž š œ ž Ÿ ª µ º and
// 0xC0 to 0xFF except × and ÷).
bool isCp1252Letter(std::uint8_t byte);

// True for the characters that can be shown: not a control character (C0, DEL) and not one of
// the five bytes the set leaves undefined, which stand for C1 controls.
bool isCp1252Printable(std::uint8_t byte);

// Bytes to UTF-8 and back; utf8ToCp1252 gives nothing when a character is not in the set or the
// text is not valid UTF-8.
std::string cp1252ToUtf8(const std::string& bytes);
std::optional<std::string> utf8ToCp1252(const std::string& utf8);

} // namespace tracklist
