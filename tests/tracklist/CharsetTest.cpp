// The 8-bit character set of the track list's texts.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tracklist/Charset.h"

namespace {

// Covers all 256 values, as UTF-8 text and as single code points. The mapping has to be
// one-to-one: if two bytes shared a code point, one of them would come back as the other.
TEST(Charset, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        // The count constructor gives a one-byte string even for byte 0, where a C string would be
        // empty.
        std::string one(1, static_cast<char>(b));
        std::string utf8 = tracklist::cp1252ToUtf8(one);
        EXPECT_EQ(tracklist::utf8ToCp1252(utf8), std::optional<std::string>(one)) << "byte " << b;
        EXPECT_EQ(
            tracklist::unicodeToCp1252(tracklist::cp1252ToUnicode(static_cast<std::uint8_t>(b))),
            std::optional<std::uint8_t>(static_cast<std::uint8_t>(b)))
            << "byte " << b;
        all += one;
    }
    // The whole set in one text, starting with a zero byte: sequences of different lengths follow
    // each other, and none may end the text early or swallow its neighbour.
    EXPECT_EQ(tracklist::utf8ToCp1252(tracklist::cp1252ToUtf8(all)),
              std::optional<std::string>(all));
}

TEST(Charset, MapsBytesToCodePoints) {
    const std::pair<std::uint8_t, char32_t> cases[] = {
        {0x00, 0x0000},
        {0x41, 0x0041},
        {0x7F, 0x007F},
        {0x80, 0x20AC},
        {0x8A, 0x0160},
        {0x99, 0x2122},
        {0x9F, 0x0178},
        {0xA0, 0x00A0},
        {0xE9, 0x00E9},
        {0xFF, 0x00FF},
        // Left undefined by the set: the C1 control of the same value.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const auto& [byte, codePoint] : cases) {
        SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << int(byte));
        EXPECT_EQ(tracklist::cp1252ToUnicode(byte), codePoint);
        EXPECT_EQ(tracklist::unicodeToCp1252(codePoint), std::optional<std::uint8_t>(byte));
    }
}

// U+0080 has no byte because byte 0x80 already stands for U+20AC; the same holds for U+0083 and
// U+009F. U+0179 and U+20AD lie just after code points that do have a byte.
TEST(Charset, CodePointsOutsideTheSetHaveNoByte) {
    const char32_t cases[] = {0x0080, 0x0083, 0x009F, 0x0100, 0x0178 + 1, 0x20AD, 0xFFFD, 0x1F600};
    for (char32_t codePoint : cases) {
        SCOPED_TRACE(::testing::Message() << "U+" << std::hex << unsigned(codePoint));
        EXPECT_EQ(tracklist::unicodeToCp1252(codePoint), std::nullopt);
    }
}

TEST(Charset, EncodesUtf8) {
    // 0xE9 becomes 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9. The text with a zero
    // byte passes its length, since a plain literal would stop after the a.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"\xE9", "\xC3\xA9"},
        {"\x80", "\xE2\x82\xAC"},
        {"\x9F", "\xC5\xB8"},
        {"\x81", "\xC2\x81"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [bytes, utf8] : cases) {
        SCOPED_TRACE("bytes '" + bytes + "'");
        EXPECT_EQ(tracklist::cp1252ToUtf8(bytes), utf8);
    }
}

TEST(Charset, InvalidOrForeignUtf8GivesNothing) {
    // The overlong forms would decode to characters of the set if their length went unchecked: C1
    // 81 gives (1 << 6) | 1 = 0x41. The last three are well-formed but have no byte in the set.
    // One bad sequence voids the whole text, even after a valid a.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated two-byte", "\xC3"},
        {"truncated three-byte", "a\xE2\x82"},
        {"truncated four-byte", "\xF0\x9F\x98"},
        {"lone continuation byte", "\x80"},
        {"bad continuation", "\xC3\x41"},
        {"invalid lead byte", "\xFF"},
        {"overlong 'A'", "\xC1\x81"},
        {"overlong e-acute", "\xE0\x83\xA9"},
        {"overlong NUL", "\xC0\x80"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"U+0100", "\xC4\x80"},
        {"emoji", "\xF0\x9F\x98\x80"},
        {"U+0080, whose byte is the euro sign", "\xC2\x80"},
    };
    for (const auto& [name, utf8] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tracklist::utf8ToCp1252(utf8), std::nullopt);
    }
}

TEST(Charset, TellsLettersFromOtherCharacters) {
    const std::uint8_t letters[] = {'A',  'Z',  'a',  'z',  0x83, 0x8A, 0x8C, 0x8E,
                                    0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA, 0xC0,
                                    0xC9, 0xD6, 0xD8, 0xDF, 0xE9, 0xF6, 0xF8, 0xFF};
    // 0xD7 and 0xF7, the multiplication and division signs, sit amid the accented letters from
    // 0xC0 to 0xFF, so a plain range test would accept them.
    const std::uint8_t others[] = {'0',  '9',  ' ',  '@',  '[',  '`',  '{',  '_',  0x00,
                                   0x7F, 0x80, 0x81, 0x99, 0xA0, 0xA9, 0xBF, 0xD7, 0xF7};
    for (std::uint8_t b : letters)
        EXPECT_TRUE(tracklist::isCp1252Letter(b)) << "byte 0x" << std::hex << int(b);
    for (std::uint8_t b : others)
        EXPECT_FALSE(tracklist::isCp1252Letter(b)) << "byte 0x" << std::hex << int(b);
}

} // namespace
