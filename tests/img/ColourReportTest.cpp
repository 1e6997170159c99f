// reportUnmatchedColours: the same matching rule as the circuit-image import, every stray
// colour once with its count, first position and nearest usable entry.
#include <gtest/gtest.h>

#include "img/ColourReport.h"

namespace {

using Triples = std::vector<std::uint8_t>;

std::array<std::uint16_t, 256> makePalette(std::initializer_list<std::uint16_t> words) {
    std::array<std::uint16_t, 256> palette{};
    std::copy(words.begin(), words.end(), palette.begin());
    return palette;
}

TEST(ColourReport, EveryPixelMatchingGivesNothing) {
    // Low bits are dropped before matching, as the import drops them.
    const Triples pixels = {0, 0, 0, 7, 7, 7, 255, 255, 255, 248, 248, 248};
    EXPECT_TRUE(
        img::reportUnmatchedColours(pixels.data(), 4, 2, makePalette({0, 0x7FFF}), 2).empty());
}

TEST(ColourReport, OnlyEntriesBelowTheCountWithBit15ClearMatch) {
    const auto palette = makePalette({0x0000, 0x7C00, 0x83E0, 0x001F});
    // Red: entry 1, usable. Green: only entry 2, which has bit 15 set. Blue: entry 3, beyond a
    // count of 3.
    const Triples pixels = {248, 0, 0, 0, 248, 0, 0, 0, 248, 0, 248, 0};
    const auto report = img::reportUnmatchedColours(pixels.data(), 4, 2, palette, 3);
    ASSERT_EQ(2u, report.size());
    EXPECT_EQ((colour::RgbTriple{0, 248, 0}), report[0].colour);
    EXPECT_EQ(0x03E0, report[0].word);
    EXPECT_EQ(2, report[0].count);
    EXPECT_EQ(1, report[0].firstX);
    EXPECT_EQ(0, report[0].firstY);
    // Nearest among entries 0 and 1 only (entry 2, the exact colour, can never match).
    EXPECT_EQ(0, report[0].nearest);
    EXPECT_DOUBLE_EQ(248.0, report[0].distance);
    EXPECT_EQ((colour::RgbTriple{0, 0, 248}), report[1].colour);
    EXPECT_EQ(1, report[1].count);
    EXPECT_EQ(0, report[1].firstX);
    EXPECT_EQ(1, report[1].firstY);

    // With a count of 4, blue matches entry 3.
    EXPECT_EQ(1u, img::reportUnmatchedColours(pixels.data(), 4, 2, palette, 4).size());
}

TEST(ColourReport, CountsOutsideTheTableAreClamped) {
    const Triples pixels = {8, 8, 8};
    const auto none = img::reportUnmatchedColours(pixels.data(), 1, 288, makePalette({0x0421}), -5);
    ASSERT_EQ(1u, none.size());
    EXPECT_EQ(-1, none[0].nearest);
    auto palette = makePalette({});
    palette[255] = 0x0421;
    EXPECT_TRUE(img::reportUnmatchedColours(pixels.data(), 1, 288, palette, 1000).empty());
}

TEST(ColourReport, SameWordDifferentTriplesAreListedApart) {
    // (9, 9, 9) and (15, 15, 15) both pack to 0x0421; the artist sees two colours.
    const Triples pixels = {9, 9, 9, 15, 15, 15, 15, 15, 15};
    const auto report =
        img::reportUnmatchedColours(pixels.data(), 3, 288, makePalette({0x7FFF}), 1);
    ASSERT_EQ(2u, report.size());
    EXPECT_EQ((colour::RgbTriple{15, 15, 15}), report[0].colour);
    EXPECT_EQ(2, report[0].count);
    EXPECT_EQ(1, report[0].firstX);
    EXPECT_EQ((colour::RgbTriple{9, 9, 9}), report[1].colour);
    EXPECT_EQ(report[0].word, report[1].word);
}

} // namespace
