/*
 * Converts between Windows-1252 bytes and Unicode, for one character or a whole UTF-8 string, and
 * sorts bytes into letters and printable characters. HighControls serves both directions and the
 * printable test, so a changed entry alters all three together. The string functions pass each
 * character through the single-character ones and add only the packing and checking of UTF-8.
 */
#include "tracklist/Charset.h"

namespace tracklist {

namespace {

// 0x80 to 0x9F; zero marks the bytes that the set leaves undefined.
constexpr char16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

char32_t cp1252ToUnicode(std::uint8_t byte) {
    // The range test comes first so that the index stays within 0 to 31. Byte 0x80 gives U+20AC;
    // 0x81 meets a zero and falls through to its own value.
    if (byte >= 0x80 && byte <= 0x9F && HighControls[byte - 0x80] != 0)
        return HighControls[byte - 0x80];
    return byte;
}

std::optional<std::uint8_t> unicodeToCp1252(char32_t codePoint) {
    for (int i = 0; i < 32; ++i) {
        // Without the zero test, U+0000 would match the empty slot at index 1 and come back as
        // 0x81.
        if (HighControls[i] != 0 && HighControls[i] == codePoint)
            return static_cast<std::uint8_t>(0x80 + i);
    }
    // A C1 code point passes only where its byte is undefined: U+0081 gives 0x81, but U+0080 gives
    // nothing, because byte 0x80 already stands for U+20AC.
    if (codePoint >= 0x80 && codePoint <= 0x9F)
        return HighControls[codePoint - 0x80] == 0 ? std::optional<std::uint8_t>(codePoint)
                                                   : std::nullopt;
    if (codePoint <= 0xFF)
        return static_cast<std::uint8_t>(codePoint);
    return std::nullopt;
}

bool isCp1252Letter(std::uint8_t byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
        return true;
    // The other lower- and upper-case letters of Windows-1252, and its two ordinal indicators.
    switch (byte) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
    }
}

bool isCp1252Printable(std::uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F)
        return false;
    return byte < 0x80 || byte > 0x9F || HighControls[byte - 0x80] != 0;
}

std::string cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        char32_t cp = cp1252ToUnicode(static_cast<std::uint8_t>(c));
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are enough, as the table's largest value is 0x2122. U+20AC becomes E2 82
            // AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::optional<std::string> utf8ToCp1252(const std::string& utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<std::uint8_t>(utf8[i]);
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        // Rejects a stray continuation byte as lead and a sequence cut off by the end of the text,
        // so the loop below cannot read past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size() + (extra == 0))
            return std::nullopt;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // An overlong form is not valid UTF-8: "\xC1\x81" must not pass for 'A'.
        constexpr char32_t Smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < Smallest[extra])
            return std::nullopt;
        i += static_cast<std::size_t>(extra) + 1;
        // Surrogates and values above U+10FFFF need no test of their own: they have no byte in the
        // set and are refused here.
        auto byte = unicodeToCp1252(cp);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

} // namespace tracklist
