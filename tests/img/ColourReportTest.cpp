// reportUnmatchedColours: the same matching rule as the circuit-image import, every stray
// colour once with its count, first position and nearest usable entry.
#include <gtest/gtest.h>

#include "img/ColourReport.h"
#include "img/PaletteRemap.h"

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

// The texts as quarnel-cli prints them and the window lists them, spelled out.
TEST(ColourReport, HeadingSaysHowManyColoursAndWhichEntriesMayMatch) {
    const struct {
        std::size_t colours;
        std::int32_t paletteCount;
        const char* text;
    } cases[] = {
        {1, 256,
         "1 colour is not in the palette, which may match entries 0 to 255; most frequent first:"},
        {3, 6,
         "3 colours are not in the palette, which may match entries 0 to 5; most frequent first:"},
        {12, 1000,
         "12 colours are not in the palette, which may match entries 0 to 255; most frequent "
         "first:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, img::colourReportHeading(c.colours, c.paletteCount));
    }
}

TEST(ColourReport, EachLineNamesTheColourWhereItIsAndItsNearestEntry) {
    auto withEnds = makePalette({0x0000, 0x7FFF});
    withEnds[7] = 0x7C00;
    withEnds[255] = 0x03E0;
    const struct {
        img::UnmatchedColour colour;
        const char* text;
    } cases[] = {
        {{{250, 3, 4}, 0x7C00, 12, 5, 0, 7, 5.0},
         "R:250 G:3 B:4: 12 pixels, first at (5, 0), nearest entry 7 (R:248 G:0 B:0) at distance "
         "5.0"},
        {{{1, 250, 2}, 0x03E0, 1, 287, 169, 255, 12.345},
         "R:1 G:250 B:2: 1 pixel, first at (287, 169), nearest entry 255 (R:0 G:248 B:0) at "
         "distance 12.3"},
        {{{0, 0, 1}, 0x0000, 3, 0, 1, 0, 0.04},
         "R:0 G:0 B:1: 3 pixels, first at (0, 1), nearest entry 0 (R:0 G:0 B:0) at distance 0.0"},
        {{{9, 9, 9}, 0x0421, 2, 4, 2, -1, 0},
         "R:9 G:9 B:9: 2 pixels, first at (4, 2), no palette entry can match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, img::unmatchedColourText(c.colour, withEnds));
    }
}

// The last entry is an entry like any other: the report finds it and names it.
TEST(ColourReport, TheLastEntryCanBeTheNearest) {
    auto palette = makePalette({});
    palette[255] = 0x7FFF;
    const Triples pixels = {240, 240, 240};
    const auto report = img::reportUnmatchedColours(pixels.data(), 1, 288, palette, 256);
    ASSERT_EQ(1u, report.size());
    EXPECT_EQ(255, report[0].nearest);
    // Straight-line distance in RGB from (240, 240, 240) to (248, 248, 248): 8 x sqrt(3).
    EXPECT_EQ("R:240 G:240 B:240: 1 pixel, first at (0, 0), nearest entry 255 (R:248 G:248 B:248) "
              "at distance 13.9",
              img::unmatchedColourText(report[0], palette));
}

TEST(RemapSummary, SaysWhatTheRemapChangedInOneLine) {
    const struct {
        img::RemapMode mode;
        img::RemapSummary summary;
        const char* text;
    } cases[] = {
        {img::RemapMode::Nearest,
         {12, 3, 4.2},
         "Remapped (nearest): 12 pixels in 3 colours that are not in the palette; largest "
         "distance 4.2 (CIELAB delta E)."},
        {img::RemapMode::Dither,
         {1, 1, 26.78},
         "Remapped (dither): 1 pixel in 1 colour that are not in the palette; largest distance "
         "26.8 (CIELAB delta E)."},
        {img::RemapMode::Dither,
         {0, 0, 0},
         "Remapped (dither): 0 pixels in 0 colours that are not in the palette; largest distance "
         "0.0 (CIELAB delta E)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, img::remapSummaryText(c.mode, c.summary));
    }
}

} // namespace
