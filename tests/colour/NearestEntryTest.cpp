// The nearest palette entry to a colour: CIELAB values against published ones, known nearest
// entries with ties, and the pruned search against a plain scan of every entry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/NearestEntry.h"
#include "support/PaletteFixtures.h"

namespace {

using colour::Distance;
using colour::NearestEntry;
using colour::RgbTriple;

using test::paletteOf;
using test::word;

TEST(LabOf, AgreesWithPublishedValues) {
    // sRGB primaries and white in CIELAB (D65), as colour references list them.
    struct Case {
        RgbTriple rgb;
        // In ordinary CIELAB units, whereas labOf gives whole numbers of 1/64.
        double lightness, a, b;
    };
    const Case cases[] = {
        {{255, 255, 255}, 100.0, 0.0, 0.0},    {{0, 0, 0}, 0.0, 0.0, 0.0},
        {{255, 0, 0}, 53.24, 80.09, 67.20},    {{0, 255, 0}, 87.73, -86.18, 83.18},
        {{0, 0, 255}, 32.30, 79.19, -107.86},  {{128, 128, 128}, 53.59, 0.0, 0.0},
        {{255, 255, 0}, 97.14, -21.55, 94.48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rgb.red) + "," + std::to_string(c.rgb.green) + "," +
                     std::to_string(c.rgb.blue));
        // Red's lightness of 53.24 is 3407.36 in 64ths and can only be stored as a whole number.
        // Half a 64th is about 0.008 and half of the reference's last decimal is 0.005, so 0.02
        // leaves a little room above both.
        const colour::LabColour lab = colour::labOf(c.rgb);
        // Within the rounding to 1/64 and the two decimals of the reference.
        EXPECT_NEAR(c.lightness, lab.lightness / 64.0, 0.02);
        EXPECT_NEAR(c.a, lab.a / 64.0, 0.02);
        EXPECT_NEAR(c.b, lab.b / 64.0, 0.02);
    }
}

TEST(LabOf, GreysHaveNoColourAndRiseWithTheirLevel) {
    // Below the lightness of black, which is 0, so that level 0 passes the same strict comparison
    // as the others.
    std::int32_t previous = -1;
    for (int level = 0; level < 256; ++level) {
        const auto value = static_cast<std::uint8_t>(level);
        const colour::LabColour lab = colour::labOf({value, value, value});
        EXPECT_EQ(0, lab.a) << level;
        EXPECT_EQ(0, lab.b) << level;
        // Strictly greater: no two neighbouring grey levels may fall on the same lightness after
        // rounding to 1/64.
        EXPECT_GT(lab.lightness, previous) << level;
        previous = lab.lightness;
    }
}

TEST(LabOf, EqualsThePlainComputationAcrossTheCube) {
    // Every red and green level with a spread of blue ones: the quick cube root and rounding must
    // never give another value than the library's (checked once for all 2^24 colours too).
    for (int red = 0; red < 256; ++red) {
        for (int green = 0; green < 256; ++green) {
            // Blue goes up in steps of 9 from a start that shifts with red and green, so
            // neighbouring pairs try different blues. Each pair gets 28 or 29 of them, about 1.9
            // million colours in all.
            for (int blue = (red + green) % 9; blue < 256; blue += 9) {
                const RgbTriple rgb{static_cast<std::uint8_t>(red),
                                    static_cast<std::uint8_t>(green),
                                    static_cast<std::uint8_t>(blue)};
                // An assertion, so that a broken cube root stops at the first colour instead of
                // printing a failure for each.
                ASSERT_EQ(colour::labOfPlainly(rgb), colour::labOf(rgb))
                    << red << "," << green << "," << blue;
            }
        }
    }
}

// One row of the table: a palette and a colour, with the index expected under each of the two
// distances, which may differ.
struct NearestCase {
    // Also becomes the test's name, so it must stay unique once spaces and commas are gone and may
    // otherwise hold only letters and digits.
    const char* what;
    colour::PaletteWords palette;
    // Entries from this index on do not take part, even if they are nearer.
    std::int32_t count;
    RgbTriple colour;
    int lab;
    int rgb;
};

// GoogleTest finds this by argument-dependent lookup and shows the description; otherwise it would
// print the struct as raw bytes.
void PrintTo(const NearestCase& c, std::ostream* out) {
    *out << c.what;
}

class NearestEntryKnown : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestEntryKnown, FindsTheExpectedEntry) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(c.lab, NearestEntry(c.palette, c.count, Distance::Lab).find(c.colour).index);
    EXPECT_EQ(c.rgb, NearestEntry(c.palette, c.count, Distance::Rgb).find(c.colour).index);
}

// Black, white, red, green, blue, mid grey.
const colour::PaletteWords Basic =
    paletteOf({word(0, 0, 0), word(248, 248, 248), word(248, 0, 0), word(0, 248, 0),
               word(0, 0, 248), word(128, 128, 128)});

// The rows copy Basic while they are being initialised, so Basic must stay defined above them.
// Worked by hand in RGB, {0, 120, 0} is 120² = 14400 from black and 128² = 16384 from green, hence
// entry 0, though CIELAB prefers green. Grey 115 is 35 levels from grey 80 and 37 from grey 152,
// so RGB follows grey 80 when the entries swap places, while the CIELAB tie stays with index 1.
const NearestCase NearestCases[] = {
    {"dull red goes to red", Basic, 6, {200, 30, 30}, 2, 2},
    {"a bluish grey goes to grey", Basic, 6, {120, 120, 140}, 5, 5},
    {"an exact colour is its own nearest", Basic, 6, {0, 248, 0}, 3, 3},
    {"a mid green is green to the eye, black by the numbers", Basic, 6, {0, 120, 0}, 3, 0},
    {"entries past the count are never chosen", Basic, 2, {200, 30, 30}, 0, 0},
    // Grey 115 lies exactly as far from grey 80 as from grey 152 in CIELAB (both 922/64), and
    // nearer grey 80 in RGB.
    {"a tie goes to the lower entry",
     paletteOf({word(248, 0, 0), word(152, 152, 152), word(80, 80, 80)}),
     3,
     {115, 115, 115},
     1,
     2},
    {"a tie goes to the lower entry, the other way round",
     paletteOf({word(248, 0, 0), word(80, 80, 80), word(152, 152, 152)}),
     3,
     {115, 115, 115},
     1,
     1},
    {"a repeated colour gives its first entry",
     paletteOf({word(0, 0, 0), word(248, 248, 248), word(0, 0, 248), word(248, 248, 248)}),
     4,
     {250, 240, 240},
     1,
     1},
    {"an entry with bit 15 is never chosen, even for its own colour",
     paletteOf({word(0, 0, 0), 0x8000 | word(248, 0, 0), word(248, 248, 248)}),
     3,
     {248, 0, 0},
     2,
     0},
};

// GoogleTest takes only letters, digits and underscores in these names. Spaces and commas are
// dropped and the letter after them is raised, so "dull red goes to red" becomes DullRedGoesToRed.
INSTANTIATE_TEST_SUITE_P(Table, NearestEntryKnown, ::testing::ValuesIn(NearestCases),
                         [](const ::testing::TestParamInfo<NearestCase>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* c = info.param.what; *c; ++c) {
                                 if (*c == ' ' || *c == ',') {
                                     upper = true;
                                 } else {
                                     name += upper ? static_cast<char>(std::toupper(*c)) : *c;
                                     upper = false;
                                 }
                             }
                             return name;
                         });

TEST(NearestEntry, NoEntryWithoutBit15GivesNone) {
    colour::PaletteWords palette{};
    // Every entry has bit 15 set, so none is usable although the count is the full 256.
    palette.fill(0x8000);
    for (const Distance distance : {Distance::Lab, Distance::Rgb}) {
        const NearestEntry nearest(palette, 256, distance);
        EXPECT_TRUE(nearest.empty());
        // With nothing to choose from, the index is -1, and callers must check for it before using
        // it on a palette.
        EXPECT_EQ(-1, nearest.find({1, 2, 3}).index);
    }
    // A negative count means no entries, and one beyond the palette's 256 is accepted too.
    EXPECT_TRUE(NearestEntry(Basic, -3, Distance::Lab).empty());
    EXPECT_FALSE(NearestEntry(Basic, 1000, Distance::Lab).empty());
}

TEST(NearestEntry, DistancesInTheirOwnUnits) {
    const colour::PaletteWords black = paletteOf({word(0, 0, 0)});
    const NearestEntry lab(black, 1, Distance::Lab);
    // White and black differ by 6400 in stored lightness and not at all in a and b; the result
    // must be scaled back by 64 to give exactly 100.
    EXPECT_DOUBLE_EQ(100.0, lab.distanceOf(lab.find({255, 255, 255})));
    const NearestEntry rgb(black, 1, Distance::Rgb);
    // The square root of 195075, about 441.67: the RGB distance is in plain channel steps, with no
    // scaling.
    EXPECT_DOUBLE_EQ(std::sqrt(3.0 * 255 * 255), rgb.distanceOf(rgb.find({255, 255, 255})));
    EXPECT_DOUBLE_EQ(0.0, rgb.distanceOf(rgb.find({0, 0, 0})));
}

// A plain scan of every usable entry (bit 15 clear) in index order, keeping the first of the
// smallest `squaredDistanceOf(j)`.
template <typename SquaredDistance>
int firstOfTheNearest(const colour::PaletteWords& palette, int count,
                      SquaredDistance squaredDistanceOf) {
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    // Stays -1 if no entry is usable, the same answer that the searches under test give.
    int found = -1;
    // Limits the count to the 256 words of the palette; a zero or negative count skips the loop.
    for (int j = 0; j < std::min(count, 256); ++j) {
        if (palette[static_cast<std::size_t>(j)] >= 0x8000)
            continue;
        const std::int64_t squared = squaredDistanceOf(j);
        // Strictly less, so a later entry at the same distance does not replace the earlier one.
        // This is the rule for ties that the searches must keep.
        if (squared < best) {
            best = squared;
            found = j;
        }
    }
    return found;
}

// The slow reference for NearestEntry: it converts each entry afresh and compares them all,
// sharing none of the pruning.
int scannedNearest(const colour::PaletteWords& palette, int count, RgbTriple colour,
                   Distance distance) {
    // Both distances become three whole numbers, so one sum of squares serves either. CIELAB stays
    // in its stored 64ths, which keeps the comparison exact and makes ties real ties instead of
    // rounding accidents.
    const auto coordinates = [distance](RgbTriple rgb) {
        if (distance == Distance::Rgb)
            return std::array<std::int64_t, 3>{rgb.red, rgb.green, rgb.blue};
        const colour::LabColour lab = colour::labOf(rgb);
        return std::array<std::int64_t, 3>{lab.lightness, lab.a, lab.b};
    };
    const auto wanted = coordinates(colour);
    return firstOfTheNearest(palette, count, [&](int j) {
        const auto entry = coordinates(colour::color555ToRgb(palette[static_cast<std::size_t>(j)]));
        std::int64_t squared = 0;
        for (int k = 0; k < 3; ++k)
            squared += (entry[k] - wanted[k]) * (entry[k] - wanted[k]);
        return squared;
    });
}

TEST(NearestEntry, AgreesWithAScanOfEveryEntry) {
    // A fixed seed makes each run try the same palettes, so a failing round can be repeated.
    std::mt19937 random(15);
    for (int round = 0; round < 40; ++round) {
        // Some palettes of few distinct words, so that ties and equal first coordinates abound;
        // some with entries that have bit 15 set.
        const int kinds = round % 4 == 0 ? 6 : 256;
        // The palette is drawn from this pool. With only six words for up to 256 entries, most
        // colours occur many times and the lowest index must win.
        std::vector<std::uint16_t> words(static_cast<std::size_t>(kinds));
        // Every third round keeps all 16 bits, so about half of its words have bit 15 and are
        // unusable; the other rounds clear it.
        for (std::uint16_t& w : words)
            w = static_cast<std::uint16_t>(random() & (round % 3 == 0 ? 0xFFFF : 0x7FFF));
        colour::PaletteWords palette{};
        for (std::uint16_t& entry : palette)
            entry = words[random() % words.size()];
        // From 1 to 256, so that entries past the count are present and must be ignored.
        const int count = 1 + static_cast<int>(random() % 256);
        for (const Distance distance : {Distance::Lab, Distance::Rgb}) {
            const NearestEntry nearest(palette, count, distance);
            for (int i = 0; i < 200; ++i) {
                const RgbTriple colour{static_cast<std::uint8_t>(random()),
                                       static_cast<std::uint8_t>(random()),
                                       static_cast<std::uint8_t>(random())};
                ASSERT_EQ(scannedNearest(palette, count, colour, distance),
                          nearest.find(colour).index)
                    << "round " << round << ", colour " << int(colour.red) << ","
                    << int(colour.green) << "," << int(colour.blue);
            }
        }
    }
}

// The first of the usable entries nearest to `lab` in CIELAB, from their values in `entryLab`.
int scannedNearestLab(const colour::PaletteWords& palette, int count,
                      const std::array<colour::LabColour, 256>& entryLab,
                      const colour::LabColour& lab) {
    // Taking 64-bit values widens each difference before it is multiplied.
    const auto square = [](std::int64_t v) { return v * v; };
    // Reads the entries' CIELAB values from the caller's table instead of converting them again,
    // because the test below runs this scan 3000 times for each palette.
    return firstOfTheNearest(palette, count, [&](int j) {
        const colour::LabColour& entry = entryLab[static_cast<std::size_t>(j)];
        return square(entry.lightness - lab.lightness) + square(entry.a - lab.a) +
               square(entry.b - lab.b);
    });
}

TEST(NearestLabEntry, AgreesWithAScanOfEveryEntry) {
    // Palettes: random; few distinct colours (duplicates and ties everywhere); many entries with
    // bit 15; a first zero early (a short count); one usable entry; greys whose midpoints tie.
    std::mt19937 random(64);
    struct PaletteCase {
        colour::PaletteWords palette;
        int count;
    };
    std::vector<PaletteCase> palettes;
    for (int round = 0; round < 16; ++round) {
        // Rounds 0, 4, 8 and 12 draw from 4 words, the rounds after them from 24, and the rest
        // from 256.
        const int kinds = round % 4 == 0 ? 4 : round % 4 == 1 ? 24 : 256;
        std::vector<std::uint16_t> words(static_cast<std::size_t>(kinds));
        for (std::uint16_t& w : words)
            w = static_cast<std::uint16_t>(random() & (round % 3 == 0 ? 0xFFFF : 0x7FFF));
        // Even rounds use the whole palette, odd ones only the first 1 to 30 entries.
        PaletteCase c{{}, round % 2 == 0 ? 256 : 1 + static_cast<int>(random() % 30)};
        for (std::uint16_t& entry : c.palette)
            entry = words[random() % words.size()];
        palettes.push_back(c);
    }
    PaletteCase lone{{}, 256};
    lone.palette.fill(0x8000);
    // The only usable entry, far from the start, so every search must end at 77 however distant
    // the colour is.
    lone.palette[77] = word(200, 16, 120);
    palettes.push_back(lone);
    PaletteCase greys{{}, 256};
    // 32 greys from 0 to 248, each filling eight entries in a row. The first of a run must win, so
    // only multiples of 8 are right answers.
    for (std::size_t j = 0; j < 256; ++j)
        greys.palette[j] = word(static_cast<int>(j / 8 * 8), static_cast<int>(j / 8 * 8),
                                static_cast<int>(j / 8 * 8));
    palettes.push_back(greys);

    for (const PaletteCase& c : palettes) {
        std::array<colour::LabColour, 256> entryLab{};
        // Filled for all 256 entries, unusable ones included; the scan skips those by their
        // palette word.
        for (std::size_t j = 0; j < entryLab.size(); ++j)
            entryLab[j] = colour::labOf(colour::color555ToRgb(c.palette[j]));
        colour::NearestLabEntry nearest(c.palette, c.count);
        // Whether the scan finds anything depends only on the usable entries, so the colour passed
        // here does not matter.
        EXPECT_EQ(scannedNearestLab(c.palette, c.count, entryLab, {}) < 0, nearest.empty());
        for (int i = 0; i < 3000; ++i) {
            // Mostly colours of 8-bit RGB; some anywhere in and around CIELAB's range, on and
            // beside the edges of cubes of 4 delta E, and outside them.
            colour::LabColour lab;
            // The order of the branches sets the shares: one colour in seven is a grey, four in
            // seven are random RGB, and the edge cases and the wide range get one in seven each.
            if (i % 7 == 0) {
                // Greys: in line with the grey entries, so that an entry across a cut of the
                // search can be exactly as near as the best so far.
                const auto level = static_cast<std::uint8_t>(random());
                lab = colour::labOf({level, level, level});
            } else if (i % 3 != 0) {
                lab = colour::labOf({static_cast<std::uint8_t>(random()),
                                     static_cast<std::uint8_t>(random()),
                                     static_cast<std::uint8_t>(random())});
            } else if (i % 2 == 0) {
                // Gives a multiple of 256 less the offset, or the value just below or above it: 4
                // delta E are 4 * 64 = 256 units. Cube 3 with no offset gives 767, 768 or 769.
                const auto edge = [&](int cubes, int offset) {
                    // The remainder is made signed before the offset is taken away; subtracting
                    // 8192 from the generator's unsigned value would wrap round.
                    return static_cast<std::int32_t>(random() % cubes) * 256 - offset +
                           static_cast<std::int32_t>(random() % 3) - 1;
                };
                // Lightness reaches 26 * 256 = 6656, or 104, just past white. For a and b the
                // offset of 8192 centres the edges on zero, from -128 to 128.
                lab = {edge(27, 0), edge(65, 8192), edge(65, 8192)};
            } else {
                // Lightness from about -16 to 125, and a and b to about 156 either way, well
                // outside what 8-bit RGB can give, so the search must also cope with colours
                // beyond its cubes.
                lab = {static_cast<std::int32_t>(random() % 9000) - 1000,
                       static_cast<std::int32_t>(random() % 20000) - 10000,
                       static_cast<std::int32_t>(random() % 20000) - 10000};
            }
            const colour::NearestEntry::Found found = nearest.find(lab);
            ASSERT_EQ(scannedNearestLab(c.palette, c.count, entryLab, lab), found.index)
                << "count " << c.count << ", L " << lab.lightness << " a " << lab.a << " b "
                << lab.b;
            // A short count over words with bit 15 can leave no usable entry; then the index is -1
            // and there is no entry to measure.
            if (found.index >= 0) {
                const colour::LabColour entry = nearest.labOfEntry(found.index);
                const auto square = [](std::int64_t v) { return v * v; };
                // The reported distance must be the exact square in 64ths, not merely good enough
                // to pick the right entry.
                EXPECT_EQ(square(entry.lightness - lab.lightness) + square(entry.a - lab.a) +
                              square(entry.b - lab.b),
                          found.squared);
            }
        }
    }
}

TEST(NearestLabEntry, AgreesWithTheSearchThatTheReportUses) {
    // Every 15-bit colour's own 8-bit colour against a palette with duplicates and bit 15.
    std::mt19937 random(555);
    colour::PaletteWords palette{};
    for (std::uint16_t& entry : palette)
        entry = static_cast<std::uint16_t>(random() & (random() % 8 == 0 ? 0xFFFF : 0x7FFF));
    // Both searches get the same count of 200, so the 56 entries after it must be ignored by both.
    const NearestEntry plain(palette, 200, Distance::Lab);
    colour::NearestLabEntry fast(palette, 200);
    // A step of 3 takes 10,923 of the 32,768 packed colours. As 3 has no factor in common with 32,
    // the lowest five bits still run through all their values.
    for (int packed = 0; packed < 0x8000; packed += 3) {
        const RgbTriple rgb = colour::color555ToRgb(static_cast<std::uint16_t>(packed));
        const NearestEntry::Found expected = plain.find(rgb);
        // This search takes a CIELAB colour, so the conversion is done here, while the other one
        // is given RGB.
        const NearestEntry::Found found = fast.find(colour::labOf(rgb));
        ASSERT_EQ(expected.index, found.index) << packed;
        // Both squares are in the same units, so they must be equal and not just lead to the same
        // entry.
        ASSERT_EQ(expected.squared, found.squared) << packed;
    }
}

} // namespace
