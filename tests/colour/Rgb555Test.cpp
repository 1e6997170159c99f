// The two colour forms and the conversions between them.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "colour/Rgb555.h"
#include "fixtures/Fixtures.h"

namespace {

// Writes the channels as decimal numbers, such as "(8, 16, 24)", so a failed comparison shows the
// triple that came back.
std::string tripleText(const colour::RgbTriple& t) {
    return "(" + std::to_string(t.red) + ", " + std::to_string(t.green) + ", " +
           std::to_string(t.blue) + ")";
}

struct PackCase {
    std::uint8_t rgb[3];
    std::uint16_t word;
};

TEST(Colour555, PacksTripleByTruncatingEachChannel) {
    // {8, 16, 24} keeps 1, 2 and 3 after dropping three bits, and 1 << 10 | 2 << 5 | 3 is 0x0443.
    // The 7s and 15s tell truncation from rounding: rounded, 7 would give 1 and 15 would give 2.
    const PackCase cases[] = {
        {{255, 255, 255}, 0x7FFF}, {{7, 7, 7}, 0x0000},    {{0, 0, 0}, 0x0000},
        {{8, 16, 24}, 0x0443},     {{255, 0, 0}, 0x7C00},  {{0, 255, 0}, 0x03E0},
        {{0, 0, 255}, 0x001F},     {{15, 15, 15}, 0x0421}, {{0x80, 0x40, 0x20}, 0x4104},
        {{7, 0, 0}, 0x0000},       {{0, 7, 0}, 0x0000},    {{0, 0, 7}, 0x0000},
        {{249, 6, 135}, 0x7C10},
    };
    for (const auto& c : cases) {
        // Without the int casts the stream would print the std::uint8_t values as characters.
        SCOPED_TRACE(::testing::Message()
                     << "rgb " << int(c.rgb[0]) << ", " << int(c.rgb[1]) << ", " << int(c.rgb[2]));
        EXPECT_EQ(colour::rgbToColor555(c.rgb[0], c.rgb[1], c.rgb[2]), c.word);
    }
}

TEST(Colour555, UnpacksWordAsFiveBitValuesTimesEight) {
    // White comes back as 248, since the largest five-bit value is 31 and 31 * 8 = 248. 0x8443 is
    // 0x0443 with bit 15 set and must give the same triple.
    const std::pair<std::uint16_t, colour::RgbTriple> cases[] = {
        {0x7FFF, {248, 248, 248}}, {0x8000, {0, 0, 0}},   {0xFFFF, {248, 248, 248}},
        {0x0443, {8, 16, 24}},     {0x7C00, {248, 0, 0}}, {0x03E0, {0, 248, 0}},
        {0x001F, {0, 0, 248}},     {0x0001, {0, 0, 8}},   {0x8443, {8, 16, 24}},
        {0x0000, {0, 0, 0}},
    };
    for (const auto& [word, triple] : cases) {
        SCOPED_TRACE(::testing::Message() << "word 0x" << std::hex << word);
        colour::RgbTriple got = colour::color555ToRgb(word);
        EXPECT_EQ(got, triple) << tripleText(got);
    }
}

TEST(Colour555, EveryWordRoundTripsAndBit15IsIgnored) {
    // Stops at 0x8000 because a word with bit 15 set cannot round trip: packing leaves that bit
    // clear. The upper half is reached by setting bit 15 on the same word.
    for (std::uint32_t w = 0; w < 0x8000; ++w) {
        auto word = static_cast<std::uint16_t>(w);
        colour::RgbTriple triple = colour::color555ToRgb(word);
        ASSERT_EQ(colour::rgbToColor555(triple.red, triple.green, triple.blue), word)
            << "word " << w;
        ASSERT_EQ(colour::color555ToRgb(static_cast<std::uint16_t>(word | 0x8000)), triple)
            << "word " << w;
        ASSERT_EQ(triple.red & 7, 0);
        ASSERT_EQ(triple.green & 7, 0);
        ASSERT_EQ(triple.blue & 7, 0);
    }
}

TEST(Colour555, EveryTripleComesBackWithLowBitsCleared) {
    // Mismatches are counted, not asserted one by one, as 16,777,216 triples could flood the log.
    long mismatches = 0;
    std::string first;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const std::uint16_t word = colour::rgbToColor555(static_cast<std::uint8_t>(r),
                                                                 static_cast<std::uint8_t>(g),
                                                                 static_cast<std::uint8_t>(b));
                colour::RgbTriple back = colour::color555ToRgb(word);
                bool ok = (word & 0x8000) == 0 && back.red == (r & 0xF8) &&
                          back.green == (g & 0xF8) && back.blue == (b & 0xF8);
                // The count goes up only on a mismatch, and the old value is compared with 0, so
                // the text keeps the first one.
                if (!ok && mismatches++ == 0)
                    first = std::to_string(r) + ", " + std::to_string(g) + ", " +
                            std::to_string(b) + " -> " + tripleText(back);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

} // namespace
