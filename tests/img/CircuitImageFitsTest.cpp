// Both fits of a picture at once: each is the document the import with that remap would make,
// with the import's own numbers and box, Palette.555 is read once, and a picture the import
// refuses gives its answer and no pixels.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ImgTestSupport.h"
#include "img/CircuitImageFits.h"
#include "img/ImgFile.h"
#include "img/PaletteRemap.h"
#include "support/PaletteFixtures.h"

namespace {

using namespace img_test;
using img::RemapMode;
using test::Bytes;

// Supplies the bytes of Palette.555 to fitCircuitImage and to importCircuitImageRgb and counts how
// often they are asked for. The tests run both over the same raw triples and compare result, box
// and indices, so the import is the reference for the fits. The reader parses file and leaves
// words alone, which is there to compare with the palette that comes back. It holds a pointer to
// its CountedPalette, so that object must stay in place for as long as the reader is used.
struct CountedPalette {
    colour::PaletteWords words{};
    Bytes file;
    int reads = 0;
    img::ImgFile::PaletteReader reader() {
        return [this] {
            ++reads;
            return colour::palette555FromBytes(file, static_cast<std::int64_t>(file.size()));
        };
    }
};

CountedPalette countedPalette(const colour::PaletteWords& words) {
    return {words, paletteFile(words), 0};
}

// The coarse palette's entries: 0 black, 13 grey (128, 128, 128), 18 red (248, 0, 0).
constexpr std::uint8_t Black = 0;
constexpr std::uint8_t Grey = 13;
constexpr std::uint8_t Red = 18;

TEST(CircuitImageFits, EachFitIsWhatTheImportWithThatRemapMakes) {
    // Grey, with a dark grey band (40, 40, 40) that the palette does not have, and a red that is
    // not quite its red in the first pixel.
    Bytes raw;
    // Rows 100 to 139 are the band: 40 rows of 288, or 11,520 pixels. Level 40 packs to 5 in five
    // bits, the grey's 128 to 16.
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 288; ++x) {
            const std::uint8_t level = y >= 100 && y < 140 ? 40 : 128;
            appendTriple(raw, {level, level, level});
        }
    }
    // 240 and 10 pack to 30 and 1, but the palette's red has 31 and 0, so dropping the low bits
    // does not make this pixel match and it has to be remapped.
    raw[0] = 240;
    raw[1] = 10;
    raw[2] = 10;
    CountedPalette palette = countedPalette(test::coarsePalette());

    const img::CircuitImageFits fits =
        img::fitCircuitImage(raw, static_cast<std::int64_t>(raw.size()), palette.reader());

    ASSERT_EQ(img::ImageImportResult::Imported, fits.result);
    // This has to be checked before the loop below, because the imports there share the counter
    // and raise it.
    EXPECT_EQ(1, palette.reads);
    EXPECT_EQ(img::imageImportedMessage(), fits.box);
    EXPECT_EQ(168, fits.height);
    EXPECT_EQ(raw, fits.painted);
    EXPECT_EQ(palette.words, fits.palette);
    // Entries 0 to 26, and entry 27, the first zero after entry 0.
    EXPECT_EQ(28, fits.paletteCount);
    EXPECT_EQ(RemapMode::Nearest, fits.fit(RemapMode::Nearest).mode);
    EXPECT_EQ(RemapMode::Dither, fits.fit(RemapMode::Dither).mode);

    for (const RemapMode mode : {RemapMode::Nearest, RemapMode::Dither}) {
        SCOPED_TRACE(mode == RemapMode::Dither ? "dither" : "nearest");
        const img::CircuitImageFit& fit = fits.fit(mode);
        auto imported = newDocument();
        img::initComposerHeader(*imported);
        const img::ImageImportOutcome outcome = imported->importCircuitImageRgb(
            raw, static_cast<std::int64_t>(raw.size()), palette.reader(), mode);
        ASSERT_EQ(img::ImageImportResult::Imported, outcome.result);
        // The three-iterator std::equal below reads as many pixels of the import as indices holds;
        // without this size check an empty fit would pass.
        ASSERT_EQ(288u * 168u, fit.indices.size());
        EXPECT_TRUE(std::equal(fit.indices.begin(), fit.indices.end(), imported->pixels().begin()));
        ASSERT_TRUE(outcome.remapped);
        EXPECT_EQ(outcome.remapped->pixels, fit.summary.pixels);
        EXPECT_EQ(outcome.remapped->colours, fit.summary.colours);
        EXPECT_EQ(outcome.remapped->largestDistance, fit.summary.largestDistance);
        EXPECT_EQ(img::remapSummaryText(mode, *outcome.remapped), fit.summaryText());

        // By hand: the red pixel and the band are the pixels changed, in two colours; the
        // grey fits and keeps its entry.
        EXPECT_EQ(1 + 288 * 40, fit.summary.pixels);
        EXPECT_EQ(2, fit.summary.colours);
        EXPECT_EQ(Red, fit.indices[0]);
        // Pixels next to remapped ones keep their entry in both modes: 1 is beside the red pixel,
        // 28,799 ends the row above the band and 40,320 starts the row below it.
        EXPECT_EQ(Grey, fit.indices[1]);
        EXPECT_EQ(Grey, fit.indices[288 * 100 - 1]);
        EXPECT_EQ(Grey, fit.indices[288 * 140]);
    }
    // (40, 40, 40) is nearest to black; dithered, about 40 / 128 of the band is grey.
    const auto band = [&](RemapMode mode, std::uint8_t entry) {
        // Counts one entry from index 28,800 up to, but not including, 40,320, which is exactly
        // the band.
        const auto& indices = fits.fit(mode).indices;
        return std::count(indices.begin() + 288 * 100, indices.begin() + 288 * 140, entry);
    };
    EXPECT_EQ(288 * 40, band(RemapMode::Nearest, Black));
    const double greyShare = static_cast<double>(band(RemapMode::Dither, Grey)) / (288 * 40);
    // The tolerance admits shares from 0.2825 to 0.3425, roughly 3,255 to 3,945 grey pixels out of
    // 11,520.
    EXPECT_NEAR(40.0 / 128.0, greyShare, 0.03);
    // Grey and black together fill the band, so dithering brings in no third entry.
    EXPECT_EQ(288 * 40, band(RemapMode::Dither, Grey) + band(RemapMode::Dither, Black));
}

TEST(CircuitImageFits, BytesAfterTheLastRowAreCountedAndLeftOut) {
    const colour::PaletteWords words = test::coarsePalette();
    Bytes raw = rawImage(288 * 170, words, [](std::size_t i) { return i % 27; });
    // Taken before the stray bytes are appended, because painted must hold the full rows and
    // nothing else.
    const Bytes picture = raw;
    raw.insert(raw.end(), {1, 2, 3, 4, 5});
    CountedPalette palette = countedPalette(words);
    const img::CircuitImageFits fits =
        img::fitCircuitImage(raw, static_cast<std::int64_t>(raw.size()), palette.reader());
    ASSERT_EQ(img::ImageImportResult::Imported, fits.result);
    // A row takes 864 bytes, so 146,885 bytes give 170 full rows with 5 left over.
    EXPECT_EQ(5u, fits.bytesBeyondRows);
    EXPECT_EQ(170, fits.height);
    EXPECT_EQ(picture, fits.painted);
    for (const RemapMode mode : {RemapMode::Nearest, RemapMode::Dither}) {
        // The colours are palette entries already, so neither mode changes a pixel. The last index
        // checked is 48,959, which expects entry 48,959 % 27 = 8.
        EXPECT_EQ(0, fits.fit(mode).summary.pixels);
        for (std::size_t i : {std::size_t{0}, std::size_t{26}, std::size_t{288 * 170 - 1}})
            EXPECT_EQ(i % 27, fits.fit(mode).indices[i]);
    }
}

TEST(CircuitImageFits, WhatTheImportRefusesGivesItsAnswerAndNoPixels) {
    const colour::PaletteWords words = test::coarsePalette();
    colour::PaletteWords unusable{};
    // The words run from 0x8001 to 0x8100: bit 15 bars each of them from matching, and none is
    // zero.
    for (std::size_t j = 0; j < unusable.size(); ++j)
        unusable[j] = static_cast<std::uint16_t>(0x8000 | (j + 1));
    struct Case {
        const char* what;
        Bytes raw;
        Bytes paletteFile;
        img::ImageImportResult result;
        int reads;
    };
    // The read counts pin the order of the checks: a wrong height is refused before the palette is
    // read, while a bad palette or an unmatched colour takes one read to find out.
    const Case cases[] = {
        {"166 rows", Bytes(288 * 166 * 3, 0), paletteFile(words),
         img::ImageImportResult::HeightOutOfRange, 0},
        {"171 rows", Bytes(288 * 171 * 3, 0), paletteFile(words),
         img::ImageImportResult::HeightOutOfRange, 0},
        {"short Palette.555", Bytes(288 * 167 * 3, 0), Bytes(300, 0),
         img::ImageImportResult::BadPalette, 1},
        {"no usable entry", Bytes(288 * 167 * 3, 7), paletteFile(unusable),
         img::ImageImportResult::ColourNotInPalette, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedPalette palette{{}, c.paletteFile, 0};
        auto document = newDocument();
        img::initComposerHeader(*document);
        const img::ImageImportOutcome expected = document->importCircuitImageRgb(
            c.raw, static_cast<std::int64_t>(c.raw.size()), palette.reader(), RemapMode::Nearest);
        // The reference import used the same counter, so it starts again here to count the reads
        // of the fits alone.
        palette.reads = 0;
        const img::CircuitImageFits fits =
            img::fitCircuitImage(c.raw, static_cast<std::int64_t>(c.raw.size()), palette.reader());
        EXPECT_EQ(c.result, fits.result);
        EXPECT_EQ(expected.result, fits.result);
        EXPECT_EQ(expected.box, fits.box);
        EXPECT_EQ(expected.reason.has_value(), fits.reason.has_value());
        EXPECT_EQ(c.reads, palette.reads);
        EXPECT_EQ(0, fits.height);
        EXPECT_TRUE(fits.painted.empty());
        EXPECT_TRUE(fits.fits[0].indices.empty());
        EXPECT_TRUE(fits.fits[1].indices.empty());
    }
}

TEST(CircuitImageFits, FewerBytesThanTheSizePromisedIsAnIoError) {
    // The promised 144,288 bytes would make 167 rows, a height the import takes, but the data ends
    // 10 bytes early. That throws instead of returning a result.
    const Bytes raw(288 * 167 * 3 - 10, 0);
    CountedPalette palette = countedPalette(test::coarsePalette());
    EXPECT_THROW(img::fitCircuitImage(raw, 288 * 167 * 3, palette.reader()), platform::IoError);
}

} // namespace
