// Remapping colours that are not in the palette: nearest entries with ties, dithering that keeps
// an area's average colour, pixels that fit left alone, and the import that uses it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImgTestSupport.h"
#include "colour/NearestEntry.h"
#include "fixtures/Pictures.h"
#include "img/ImgFile.h"
#include "img/PaletteMatch.h"
#include "img/PaletteRemap.h"
#include "support/PaletteFixtures.h"

namespace {

using namespace img_test;
using colour::RgbTriple;
using img::RemapMode;
using test::Bytes;

using test::coarsePalette;
using test::paletteOf;
using test::word;

Bytes triplesOf(const std::vector<RgbTriple>& colours) {
    Bytes out;
    for (const RgbTriple& rgb : colours)
        appendTriple(out, rgb);
    return out;
}

// What remapTriples gives for `pixels` (rows of `width`), with the palette's own exact match.
// The colour an entry shows nearest to `rgb`: each channel rounded to a step of 8, 248 at most.
// Dithering chooses its entries for these.
RgbTriple roundedToEntryColour(const RgbTriple& rgb) {
    const auto rounded = [](std::uint8_t value) {
        return static_cast<std::uint8_t>(std::min(8 * ((value + 4) / 8), 248));
    };
    return {rounded(rgb.red), rounded(rgb.green), rounded(rgb.blue)};
}

struct Remapped {
    std::vector<std::uint8_t> indices;
    img::RemapResult result;
};
// With `prefixFirst`, the caller first matches what it can from the start, as the import does,
// and the remap goes on from there.
Remapped remap(const colour::PaletteWords& palette, std::int32_t count, const Bytes& pixels,
               std::size_t width, RemapMode mode, bool prefixFirst = false) {
    const img::PaletteMatch match(palette, count);
    Remapped remapped;
    remapped.indices.assign(pixels.size() / 3, 0xEE);
    const std::size_t matched =
        prefixFirst ? match.matchTriples(pixels.data(), pixels.size() / 3, remapped.indices.data(),
                                         remapped.indices.size())
                    : 0;
    remapped.result =
        img::remapTriples({match, palette, count}, {pixels.data(), pixels.size() / 3, width}, mode,
                          {remapped.indices.data(), remapped.indices.size(), matched});
    return remapped;
}

// Black, white, red, green, blue, mid grey, red again; entry 7 is the first zero after entry 0,
// the last one the import may use.
const colour::PaletteWords Basic =
    paletteOf({word(0, 0, 0), word(248, 248, 248), word(248, 0, 0), word(0, 248, 0),
               word(0, 0, 248), word(128, 128, 128), word(248, 0, 0), 0, word(8, 200, 8)});

struct PictureCase {
    const char* what;
    colour::PaletteWords palette;
    std::int32_t count;
    std::vector<RgbTriple> pixels;
    std::vector<std::uint8_t> indices;
    std::int64_t changedPixels;
    std::int64_t changedColours;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.what;
}

const PictureCase PictureCases[] = {
    {"colours in the palette keep their lowest entry, low bits and all",
     Basic,
     8,
     {{250, 250, 250}, {248, 0, 0}, {0, 0, 0}, {5, 5, 5}, {255, 7, 7}, {128, 133, 135}},
     {1, 2, 0, 0, 2, 5},
     0,
     0},
    {"colours not in the palette go to the nearest entry by eye",
     Basic,
     8,
     // A mid green is nearer black in RGB; it looks green.
     {{200, 30, 30}, {0, 120, 0}, {120, 120, 140}, {200, 30, 30}},
     {2, 3, 5, 2},
     4,
     3},
    {"entries past the usable ones are never chosen",
     Basic,
     8,
     // Entry 8 holds this colour exactly, but lies past entry 7.
     {{8, 200, 8}},
     {3},
     1,
     1},
    {"a tie goes to the lower entry",
     // Grey 115 is exactly as far from grey 152 as from grey 80.
     paletteOf({word(248, 0, 0), word(152, 152, 152), word(80, 80, 80)}),
     3,
     {{115, 115, 115}},
     {1},
     1,
     1},
    {"an entry with bit 15 is never chosen, even for its own colour",
     paletteOf({word(0, 0, 0), 0x8000 | word(248, 0, 0), word(248, 248, 248)}),
     3,
     {{248, 0, 0}},
     {2},
     1,
     1},
    {"two triples of one packed colour are two colours",
     Basic,
     8,
     {{9, 9, 9}, {15, 15, 15}, {15, 15, 15}},
     {0, 0, 0},
     3,
     2},
};

class RemapPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(RemapPicture, NearestGivesTheKnownEntries) {
    const PictureCase& c = GetParam();
    const Bytes pixels = triplesOf(c.pixels);
    // One row, and rows of two: where the rows break changes nothing without dithering.
    for (const std::size_t width : {c.pixels.size(), std::size_t{2}}) {
        SCOPED_TRACE(width);
        const Remapped remapped = remap(c.palette, c.count, pixels, width, RemapMode::Nearest);
        EXPECT_EQ(c.pixels.size(), remapped.result.placed);
        EXPECT_EQ(c.indices, remapped.indices);
        EXPECT_EQ(c.changedPixels, remapped.result.summary.pixels);
        EXPECT_EQ(c.changedColours, remapped.result.summary.colours);
    }
}

TEST_P(RemapPicture, DitherPlacesASinglePixelAsNearestDoesItsRoundedColour) {
    // Alone on its row, a pixel receives nothing from others; dithering chooses for its colour
    // rounded to the nearest step of 8 a channel, 248 at most.
    const PictureCase& c = GetParam();
    for (std::size_t i = 0; i < c.pixels.size(); ++i) {
        SCOPED_TRACE(i);
        const RgbTriple own = c.pixels[i];
        const Remapped dithered = remap(c.palette, c.count, triplesOf({own}), 1, RemapMode::Dither);
        const Remapped alone = remap(c.palette, c.count, triplesOf({own}), 1, RemapMode::Nearest);
        if (alone.result.summary.pixels == 0) {
            // It fits: the exact match's entry.
            EXPECT_EQ(alone.indices, dithered.indices);
            EXPECT_EQ(0, dithered.result.summary.pixels);
            continue;
        }
        const Remapped nearest = remap(c.palette, c.count, triplesOf({roundedToEntryColour(own)}),
                                       1, RemapMode::Nearest);
        EXPECT_EQ(nearest.indices, dithered.indices);
        EXPECT_EQ(1, dithered.result.summary.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RemapPicture, ::testing::ValuesIn(PictureCases));

TEST(PaletteRemap, LargestDistanceIsThatOfTheFurthestPixel) {
    const Bytes pixels = triplesOf({{200, 30, 30}, {0, 120, 0}, {120, 120, 140}});
    const Remapped remapped = remap(Basic, 8, pixels, 3, RemapMode::Nearest);
    const colour::NearestEntry nearest(Basic, 8, colour::Distance::Lab);
    const colour::NearestEntry::Found green = nearest.find({0, 120, 0});
    EXPECT_DOUBLE_EQ(nearest.distanceOf(green), remapped.result.summary.largestDistance);
    // About 64 delta E: between (0, 120, 0) and (0, 248, 0).
    EXPECT_NEAR(64.4, remapped.result.summary.largestDistance, 0.1);
    EXPECT_EQ(0.0, remap(Basic, 8, triplesOf({{0, 0, 0}}), 1, RemapMode::Nearest)
                       .result.summary.largestDistance);
}

// Two pictures of 3 x 2 greys dithered by hand to black and white, from the rules that the
// remap's header gives: rows in serpentine order; a pixel wants its grey plus what it received,
// held to 0..255; a pixel that fits keeps its entry and passes on the difference held to 32
// levels either way; any other takes the entry nearest its wanted grey rounded to a step of 8
// (black up to 112, white from 120: by eye the two meet at 116) and passes on the whole
// difference; 7/16 of it goes ahead in the row, 3/16 behind in the row below, 5/16 below and
// 1/16 ahead below. Every wanted grey of a remapped pixel lies at least 4 levels from 116, so how
// the sixteenths are rounded cannot change an entry.
TEST(PaletteRemap, DitherGivesThePixelsWorkedOutByHand) {
    const colour::PaletteWords blackAndWhite = paletteOf({word(0, 0, 0), word(248, 248, 248)});
    const struct {
        const char* how;
        std::vector<int> greys; // two rows of three
        std::vector<std::uint8_t> indices;
        std::int64_t changedPixels;
        std::int64_t changedColours;
    } cases[] = {
        {"160 takes white and passes -88: 38.5 ahead, 27.5 below, 5.5 ahead below. 248 fits; it "
         "wants 209.5 and passes -32, not -38.5: 14 ahead, 6 behind below, 10 below, 2 ahead "
         "below. 136 wants 122: white, passing -126: 23.6 behind below, 39.4 below. The second "
         "row runs from the right: 0 fits and wants -41.4, held to 0: it passes nothing. 160 "
         "wants 160 - 39.1 = 120.9: white, passing -127.1: 55.6 ahead. 200 wants "
         "200 - 89.1 = 110.9: black.",
         {160, 248, 136, 200, 160, 0},
         {1, 1, 1, 0, 1, 0},
         4,
         3},
        {"The first row fits exactly and passes nothing. The second runs from the right: 136 "
         "takes white and passes -112: 49 ahead. 248 fits; it wants 199 and passes -32, not -49: "
         "14 ahead. 136 wants 122: white (with -21.4 it would want 114.6: black).",
         {0, 248, 0, 136, 248, 136},
         {0, 1, 0, 1, 1, 1},
         2,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<RgbTriple> pixels;
        for (const int grey : c.greys)
            pixels.push_back({static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                              static_cast<std::uint8_t>(grey)});
        const Remapped remapped = remap(blackAndWhite, 2, triplesOf(pixels), 3, RemapMode::Dither);
        EXPECT_EQ(c.indices, remapped.indices);
        EXPECT_EQ(6u, remapped.result.placed);
        EXPECT_EQ(c.changedPixels, remapped.result.summary.pixels);
        EXPECT_EQ(c.changedColours, remapped.result.summary.colours);
    }
}

TEST(PaletteRemap, DitherKeepsTheAverageColourOfAFlatArea) {
    const colour::PaletteWords palette = coarsePalette();
    // Colours well inside the palette's range: near its edge, what a pixel wants with what it
    // received is held within 0 to 255, and what passes beyond is lost, as in every
    // error diffusion that clamps.
    const RgbTriple flats[] = {
        {100, 150, 200}, {60, 60, 60}, {200, 40, 90}, {180, 200, 70}, {40, 90, 170}};
    for (const RgbTriple& flat : flats) {
        SCOPED_TRACE(std::to_string(flat.red) + "," + std::to_string(flat.green) + "," +
                     std::to_string(flat.blue));
        const Bytes pixels = triplesOf(std::vector<RgbTriple>(288 * 40, flat));
        const auto averageError = [&](RemapMode mode) {
            const Remapped remapped = remap(palette, 27, pixels, 288, mode);
            std::array<double, 3> sum{};
            for (std::uint8_t index : remapped.indices) {
                const RgbTriple given = colour::color555ToRgb(palette[index]);
                sum[0] += given.red;
                sum[1] += given.green;
                sum[2] += given.blue;
            }
            const double count = static_cast<double>(remapped.indices.size());
            return std::max({std::abs(sum[0] / count - flat.red),
                             std::abs(sum[1] / count - flat.green),
                             std::abs(sum[2] / count - flat.blue)});
        };
        // Without dithering the whole area takes one entry, far from its colour.
        ASSERT_GT(averageError(RemapMode::Nearest), 10.0);
        EXPECT_LT(averageError(RemapMode::Dither), 2.0);
    }
}

// A photo-like picture of which about three fifths fit a palette made from its own colours: every
// pixel that fits keeps its entry, and yet the picture's average stays within 1.5 levels a
// channel. The pixels that fit show their colour without its low bits, darker by 3.5 levels on
// average; the others make up for it.
TEST(PaletteRemap, DitherKeepsAPhotosAverageWhereMostPixelsFit) {
    const Bytes photo = fixtures::photoLikePicture(288, 170);
    const colour::PaletteWords palette = fixtures::partlyFittingPalette(photo);
    const Remapped remapped = remap(palette, 256, photo, 288, RemapMode::Dither);
    const std::size_t count = photo.size() / 3;
    ASSERT_EQ(count, remapped.result.placed);
    const img::PaletteMatch match(palette, 256);
    std::size_t fits = 0;
    std::array<double, 3> error{};
    for (std::size_t i = 0; i < count; ++i) {
        const int exact = match.indexOf(fixtures::wordAt(&photo[3 * i]));
        if (exact != img::PaletteMatch::None) {
            ++fits;
            ASSERT_EQ(exact, remapped.indices[i]) << i;
        }
        const auto shown = fixtures::unpack(palette[remapped.indices[i]]);
        for (std::size_t c = 0; c < 3; ++c)
            error[c] += static_cast<double>(shown[c]) - photo[3 * i + c];
    }
    EXPECT_GT(fits, count / 2);
    EXPECT_EQ(static_cast<std::int64_t>(count - fits), remapped.result.summary.pixels);
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_LT(std::abs(error[c] / static_cast<double>(count)), 1.5) << "channel " << c;
}

TEST(PaletteRemap, DitherLeavesEveryPixelThatFitsAlone) {
    // A picture in the palette's colours with a band of a colour that is not in it, as a line
    // drawn over an extracted picture.
    const colour::PaletteWords palette = coarsePalette();
    const std::size_t width = 288;
    const std::size_t height = 20;
    Bytes pixels;
    std::vector<std::uint8_t> exact;
    for (std::size_t i = 0; i < width * height; ++i) {
        const std::size_t y = i / width;
        if (y >= 8 && y < 12 && i % width > 20) {
            appendTriple(pixels, {90, 170, 40});
            exact.push_back(0xEE);
        } else {
            const auto index = static_cast<std::uint8_t>((i * 7 + y) % 27);
            appendTriple(pixels, tripleOf(palette[index]));
            exact.push_back(index);
        }
    }
    const Remapped remapped = remap(palette, 27, pixels, width, RemapMode::Dither);
    std::size_t changed = 0;
    std::vector<int> used(27, 0);
    for (std::size_t i = 0; i < exact.size(); ++i) {
        if (exact[i] == 0xEE) {
            ++changed;
            ++used[remapped.indices[i]];
        } else {
            ASSERT_EQ(exact[i], remapped.indices[i]) << i;
        }
    }
    EXPECT_EQ(static_cast<std::int64_t>(changed), remapped.result.summary.pixels);
    EXPECT_EQ(1, remapped.result.summary.colours);
    // The band is dithered: more than one entry stands for its colour.
    EXPECT_GT(std::count_if(used.begin(), used.end(), [](int n) { return n > 0; }), 1);
}

TEST(PaletteRemap, NearestAgreesWithTheSearchForEveryPixel) {
    // More distinct colours than the remap keeps found entries for, with some exact ones among
    // them.
    const colour::PaletteWords palette = distinctPaletteWords();
    const img::PaletteMatch match(palette, 256);
    const colour::NearestEntry nearest(palette, 256, colour::Distance::Lab);
    std::mt19937 random(288);
    Bytes pixels;
    for (std::size_t i = 0; i < 288 * 60; ++i) {
        const RgbTriple rgb = i % 5 == 0 ? tripleOf(palette[random() % 256])
                                         : RgbTriple{static_cast<std::uint8_t>(random()),
                                                     static_cast<std::uint8_t>(random()),
                                                     static_cast<std::uint8_t>(random())};
        appendTriple(pixels, rgb);
    }
    const Remapped remapped = remap(palette, 256, pixels, 288, RemapMode::Nearest);
    for (std::size_t i = 0; i < remapped.indices.size(); ++i) {
        const RgbTriple rgb{pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]};
        const int exact = match.indexOf(colour::rgbToColor555(rgb.red, rgb.green, rgb.blue));
        const int expected = exact != img::PaletteMatch::None ? exact : nearest.find(rgb).index;
        ASSERT_EQ(expected, remapped.indices[i]) << i;
    }
}

TEST(PaletteRemap, WithNoEntryToChooseNothingIsRemapped) {
    colour::PaletteWords palette{};
    for (std::size_t j = 0; j < palette.size(); ++j)
        palette[j] = static_cast<std::uint16_t>(0x8000 | j);
    for (const RemapMode mode : {RemapMode::Nearest, RemapMode::Dither}) {
        const Remapped remapped = remap(palette, 256, triplesOf({{1, 2, 3}, {4, 5, 6}}), 2, mode);
        EXPECT_EQ(0u, remapped.result.placed);
        EXPECT_EQ(0, remapped.result.summary.pixels);
    }
}

TEST(PaletteRemap, WritesNoIndexPastTheCapacity) {
    const Bytes pixels = triplesOf(std::vector<RgbTriple>(10, RgbTriple{100, 150, 200}));
    for (const RemapMode mode : {RemapMode::Nearest, RemapMode::Dither}) {
        const colour::PaletteWords palette = coarsePalette();
        const img::PaletteMatch match(palette, 27);
        std::vector<std::uint8_t> indices(10, 0xEE);
        const img::RemapResult result = img::remapTriples(
            {match, palette, 27}, {pixels.data(), 10, 4}, mode, {indices.data(), 6});
        EXPECT_EQ(10u, result.placed);
        EXPECT_EQ(10, result.summary.pixels);
        EXPECT_EQ((std::vector<std::uint8_t>(4, 0xEE)),
                  std::vector<std::uint8_t>(indices.begin() + 6, indices.end()));
        EXPECT_NE(0xEE, indices[5]);
    }
}

// ---- The remap against a plain one ----------------------------------------------------------

// The remap done the plain way: every usable entry scanned in index order for each pixel that the
// exact match cannot place, the same error diffusion over every pixel, and the summary from a
// set of the colours.
// The fast remap must agree with it index for index and in every figure of the summary.
img::RemapResult plainRemap(const colour::PaletteWords& palette, std::int32_t count,
                            const Bytes& pixels, std::size_t width, RemapMode mode,
                            std::vector<std::uint8_t>& indices) {
    const img::PaletteMatch match(palette, count);
    std::array<colour::LabColour, 256> entryLab{};
    for (std::size_t j = 0; j < entryLab.size(); ++j)
        entryLab[j] = colour::labOf(colour::color555ToRgb(palette[j]));
    const auto labOfEntry = [&](int j) { return entryLab[static_cast<std::size_t>(j)]; };
    const auto squaredBetween = [](const colour::LabColour& x, const colour::LabColour& y) {
        const auto square = [](std::int64_t v) { return v * v; };
        return square(x.lightness - y.lightness) + square(x.a - y.a) + square(x.b - y.b);
    };
    const auto nearestOf = [&](const RgbTriple& rgb) {
        const colour::LabColour lab = colour::labOf(rgb);
        int best = -1;
        std::int64_t bestSquared = 0;
        for (int j = 0; j < std::min<std::int32_t>(count, 256); ++j) {
            if (palette[static_cast<std::size_t>(j)] >= 0x8000)
                continue;
            const std::int64_t squared = squaredBetween(lab, labOfEntry(j));
            if (best < 0 || squared < bestSquared) {
                best = j;
                bestSquared = squared;
            }
        }
        return best;
    };
    img::RemapResult result;
    const std::size_t total = pixels.size() / 3;
    indices.assign(total, 0xEE);
    if (nearestOf({0, 0, 0}) < 0) {
        result.placed = match.matchTriples(pixels.data(), total, indices.data(), total);
        return result;
    }
    const bool dither = mode == RemapMode::Dither;
    std::vector<std::array<int, 3>> received(total, std::array<int, 3>{});
    std::set<std::uint32_t> colours;
    std::int64_t largest = 0;
    const std::size_t rows = (total + width - 1) / width;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t length = std::min(width, total - y * width);
        const bool rightwards = !dither || y % 2 == 0;
        for (std::size_t k = 0; k < length; ++k) {
            const std::size_t x = rightwards ? k : length - 1 - k;
            const std::size_t i = y * width + x;
            const RgbTriple own{pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]};
            int index = match.indexOf(colour::rgbToColor555(own.red, own.green, own.blue));
            const bool fits = index != img::PaletteMatch::None;
            RgbTriple wanted = own;
            if (dither) {
                const auto level = [&](int value, int c) {
                    return static_cast<std::uint8_t>(
                        std::clamp(value + ((received[i][c] + 8) >> 4), 0, 255));
                };
                wanted = {level(own.red, 0), level(own.green, 1), level(own.blue, 2)};
            }
            if (!fits) {
                index = nearestOf(dither ? roundedToEntryColour(wanted) : wanted);
                ++result.summary.pixels;
                colours.insert((std::uint32_t{own.red} << 16) | (own.green << 8) | own.blue);
                largest = std::max(largest, squaredBetween(colour::labOf(own), labOfEntry(index)));
            }
            if (dither) {
                // A pixel that fits passes on at most 32 levels a channel either way.
                const RgbTriple given =
                    colour::color555ToRgb(palette[static_cast<std::size_t>(index)]);
                const auto bounded = [fits](int value) {
                    return fits ? std::clamp(value, -32, 32) : value;
                };
                const int difference[3] = {bounded(wanted.red - given.red),
                                           bounded(wanted.green - given.green),
                                           bounded(wanted.blue - given.blue)};
                // Ahead in the row, then behind, below and ahead in the next row.
                const auto pass = [&](std::ptrdiff_t dx, std::size_t dy, int weight) {
                    const std::ptrdiff_t to =
                        static_cast<std::ptrdiff_t>(x) + (rightwards ? dx : -dx);
                    const std::size_t toRow = y + dy;
                    if (to < 0 || to >= static_cast<std::ptrdiff_t>(width) ||
                        toRow * width + static_cast<std::size_t>(to) >= total)
                        return;
                    for (int c = 0; c < 3; ++c)
                        received[toRow * width + static_cast<std::size_t>(to)][c] +=
                            weight * difference[c];
                };
                if (k + 1 < length)
                    pass(1, 0, 7);
                pass(-1, 1, 3);
                pass(0, 1, 5);
                pass(1, 1, 1);
            }
            indices[i] = static_cast<std::uint8_t>(index);
        }
    }
    result.placed = total;
    result.summary.colours = static_cast<std::int64_t>(colours.size());
    result.summary.largestDistance =
        std::sqrt(static_cast<double>(largest)) / colour::LabUnitsPerDeltaE;
    return result;
}

// Palettes that make a search go wrong if it can: random ones, few distinct colours (ties and
// duplicates everywhere), many entries with bit 15, a first zero early, a single usable entry.
std::vector<std::pair<colour::PaletteWords, std::int32_t>> awkwardPalettes(std::mt19937& random) {
    std::vector<std::pair<colour::PaletteWords, std::int32_t>> palettes;
    for (int round = 0; round < 12; ++round) {
        colour::PaletteWords palette{};
        const int kinds = round % 3 == 0 ? 5 : 256;
        std::vector<std::uint16_t> words(static_cast<std::size_t>(kinds));
        for (std::uint16_t& w : words)
            w = static_cast<std::uint16_t>(random() & (round % 4 == 1 ? 0xFFFF : 0x7FFF));
        for (std::uint16_t& entry : palette)
            entry = words[random() % words.size()];
        const std::int32_t count =
            round % 2 == 0 ? 256 : 1 + static_cast<std::int32_t>(random() % 40);
        palettes.emplace_back(palette, count);
    }
    // Greys 80 and 152, and grey 115 between them: exact ties in CIELAB.
    palettes.emplace_back(paletteOf({word(152, 152, 152), word(80, 80, 80), word(152, 152, 152)}),
                          3);
    palettes.emplace_back(coarsePalette(), 27);
    palettes.emplace_back(distinctPaletteWords(), 256);
    colour::PaletteWords lone{};
    lone.fill(0x8000);
    lone[200] = word(40, 160, 96);
    palettes.emplace_back(lone, 256);
    return palettes;
}

TEST(PaletteRemap, AgreesWithThePlainRemap) {
    std::mt19937 random(170);
    for (const auto& [palette, count] : awkwardPalettes(random)) {
        // Pictures: random colours, colours near the palette's own, smooth gradients (nearly every
        // pixel a colour of its own) and a few colours repeated (the found ones remembered).
        for (int kind = 0; kind < 4; ++kind) {
            const std::size_t width = kind == 2 ? 97 : 31 + random() % 60;
            const std::size_t total = width * (10 + random() % 20) - random() % width;
            Bytes pixels;
            for (std::size_t i = 0; i < total; ++i) {
                const auto channel = [&](int base) {
                    return static_cast<std::uint8_t>(std::clamp(base, 0, 255));
                };
                RgbTriple rgb{};
                if (kind == 0) {
                    rgb = {channel(static_cast<int>(random() % 256)),
                           channel(static_cast<int>(random() % 256)),
                           channel(static_cast<int>(random() % 256))};
                } else if (kind == 1) {
                    const RgbTriple entry = tripleOf(palette[random() % 256]);
                    const auto near = [&](int v) {
                        return channel(v + static_cast<int>(random() % 17) - 8);
                    };
                    rgb = {near(entry.red), near(entry.green), near(entry.blue)};
                } else if (kind == 2) {
                    const int x = static_cast<int>(i % width);
                    const int y = static_cast<int>(i / width);
                    rgb = {channel(x * 255 / 96), channel(y * 9), channel((x + y * 3) * 2)};
                } else {
                    const int pick = static_cast<int>(random() % 6);
                    rgb = {channel(pick * 47 + 3), channel(255 - pick * 31), channel(pick * 13)};
                }
                appendTriple(pixels, rgb);
            }
            for (const RemapMode mode : {RemapMode::Nearest, RemapMode::Dither}) {
                SCOPED_TRACE(::testing::Message()
                             << "palette of " << count << " entries, picture " << kind << ", "
                             << (mode == RemapMode::Dither ? "dither" : "nearest"));
                std::vector<std::uint8_t> expected;
                const img::RemapResult plain =
                    plainRemap(palette, count, pixels, width, mode, expected);
                for (const bool prefixFirst : {false, true}) {
                    const Remapped fast = remap(palette, count, pixels, width, mode, prefixFirst);
                    EXPECT_EQ(plain.placed, fast.result.placed);
                    EXPECT_EQ(plain.summary.pixels, fast.result.summary.pixels);
                    EXPECT_EQ(plain.summary.colours, fast.result.summary.colours);
                    EXPECT_EQ(plain.summary.largestDistance, fast.result.summary.largestDistance);
                    if (plain.placed == total) {
                        EXPECT_EQ(expected, fast.indices);
                    }
                }
            }
        }
    }
}

// ---- The import with a remap ----------------------------------------------------------------

img::ImgFile::PaletteReader readerOf(const colour::PaletteWords& palette) {
    return [palette] {
        const Bytes file = paletteFile(palette);
        return colour::palette555FromBytes(file, static_cast<std::int64_t>(file.size()));
    };
}

TEST(RemapImport, PictureThatFitsGivesTheSameDocument) {
    const colour::PaletteWords palette = distinctPaletteWords();
    const Bytes raw = rawImage(288 * 170, palette, [](std::size_t i) { return (i * 13) % 256; });
    auto exact = newDocument();
    const img::ImageImportOutcome expected =
        exact->importCircuitImageRgb(raw, static_cast<std::int64_t>(raw.size()), readerOf(palette));
    ASSERT_EQ(img::ImageImportResult::Imported, expected.result);
    for (const RemapMode mode : {RemapMode::Nearest, RemapMode::Dither}) {
        SCOPED_TRACE(mode == RemapMode::Dither ? "dither" : "nearest");
        auto remapped = newDocument();
        const img::ImageImportOutcome outcome = remapped->importCircuitImageRgb(
            raw, static_cast<std::int64_t>(raw.size()), readerOf(palette), mode);
        EXPECT_EQ(expected.result, outcome.result);
        EXPECT_EQ(expected.box, outcome.box);
        EXPECT_TRUE(sameDocument(*exact, *remapped));
        ASSERT_TRUE(outcome.remapped);
        EXPECT_EQ(0, outcome.remapped->pixels);
        EXPECT_EQ(0, outcome.remapped->colours);
    }
}

TEST(RemapImport, ColoursNotInThePaletteNoLongerStopIt) {
    const colour::PaletteWords palette = coarsePalette();
    Bytes raw = rawImage(288 * 167, palette, [](std::size_t i) { return i % 27; });
    const std::size_t strays[] = {0, 5000, 288 * 167 - 1};
    for (std::size_t at : strays) {
        raw[3 * at] = 240;
        raw[3 * at + 1] = 10;
        raw[3 * at + 2] = 10;
    }
    auto stopped = newDocument();
    EXPECT_EQ(
        img::ImageImportResult::ColourNotInPalette,
        stopped
            ->importCircuitImageRgb(raw, static_cast<std::int64_t>(raw.size()), readerOf(palette))
            .result);

    auto document = newDocument();
    const img::ImageImportOutcome outcome = document->importCircuitImageRgb(
        raw, static_cast<std::int64_t>(raw.size()), readerOf(palette), RemapMode::Nearest);
    ASSERT_TRUE(outcome.remapped);
    const img::RemapSummary& summary = *outcome.remapped;
    EXPECT_EQ(img::ImageImportResult::Imported, outcome.result);
    EXPECT_EQ(img::imageImportedMessage(), outcome.box);
    // The coarse palette's red, (248, 0, 0), is entry 18; every other pixel keeps its own.
    for (std::size_t i = 0; i < 288 * 167; ++i) {
        const bool stray = i == strays[0] || i == strays[1] || i == strays[2];
        ASSERT_EQ(stray ? 18 : i % 27, document->pixels()[i]) << i;
    }
    EXPECT_EQ(3, summary.pixels);
    EXPECT_EQ(1, summary.colours);
    EXPECT_EQ(167, document->height());
}

TEST(RemapImport, OtherFailuresAreAsWithoutIt) {
    // A palette with no entry that a colour can take stops at the first colour in file order,
    // as the exact match does; a short palette is refused before anything is matched.
    colour::PaletteWords unusable{};
    for (std::size_t j = 0; j < unusable.size(); ++j)
        unusable[j] = static_cast<std::uint16_t>(0x8000 | (j + 1));
    Bytes raw(288 * 167 * 3, 0);
    raw[3 * 7] = 13;
    auto document = newDocument();
    img::ImageImportOutcome outcome = document->importCircuitImageRgb(
        raw, static_cast<std::int64_t>(raw.size()), readerOf(unusable), RemapMode::Dither);
    EXPECT_EQ(img::ImageImportResult::ColourNotInPalette, outcome.result);
    EXPECT_EQ(img::colourNotInPaletteMessage(0, 0, 0), outcome.box);

    const auto shortPalette = [] {
        const Bytes file(300, 1);
        return colour::palette555FromBytes(file, 300);
    };
    outcome = document->importCircuitImageRgb(raw, static_cast<std::int64_t>(raw.size()),
                                              shortPalette, RemapMode::Nearest);
    EXPECT_EQ(img::ImageImportResult::BadPalette, outcome.result);
    EXPECT_EQ(img::badPaletteMessage(), outcome.box);
}

} // namespace
