// The PNG reader on bytes in memory: each kind of picture it takes, the sizes it refuses from the
// header alone, and the files it cannot decode. The PNGs are built chunk by chunk by the fixtures
// library, so that any colour type, bit depth and broken file can be made.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "pictures/PngFiles.h"

namespace {

using fixtures::Bytes;

pictures::PngPicture decode(const Bytes& png, const pictures::PngSize& accepted) {
    return pictures::decodePng(png.data(), png.size(), accepted, "x.png");
}

// Row y of a picture `width` wide, `channels` bytes a pixel: byte k is (y * 31 + k * 7) % 256.
Bytes patternRow(int width, int channels, int y) {
    Bytes row(static_cast<std::size_t>(width * channels));
    for (std::size_t k = 0; k < row.size(); ++k)
        row[k] = static_cast<std::uint8_t>((static_cast<std::size_t>(y) * 31 + k * 7) % 256);
    return row;
}

std::vector<Bytes> patternRows(int width, int height, int channels) {
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(patternRow(width, channels, y));
    return rows;
}

TEST(PngRead, RgbPixelsComeOutAsTheyWereWritten) {
    const struct {
        const char* what;
        int width;
        int height;
        const pictures::PngSize* accepted;
    } cases[] = {
        {"circuit image, 167 rows", 288, 167, &pictures::CircuitImagePngSize},
        {"circuit image, 170 rows", 288, 170, &pictures::CircuitImagePngSize},
        {"name image", 68, 17, &pictures::NameImagePngSize},
        {"palette", 16, 16, &pictures::PalettePngSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Bytes> rows = patternRows(c.width, c.height, 3);
        const pictures::PngPicture picture =
            decode(fixtures::makePng(c.width, c.height, 8, 2, rows), *c.accepted);
        EXPECT_EQ(c.width, picture.width);
        EXPECT_EQ(c.height, picture.height);
        EXPECT_FALSE(picture.indexed);
        Bytes expected;
        for (const Bytes& row : rows)
            expected.insert(expected.end(), row.begin(), row.end());
        EXPECT_EQ(expected, picture.triples);
    }
}

TEST(PngRead, OneBitGreyBecomesBlackAndWhite) {
    // Bit 7 of each byte is the leftmost pixel: 0xA0 is white, black, white, then black.
    const std::vector<Bytes> rows(17, Bytes{0xA0, 0, 0, 0, 0, 0, 0, 0, 0});
    const pictures::PngPicture picture =
        decode(fixtures::makePng(68, 17, 1, 0, rows), pictures::NameImagePngSize);
    ASSERT_EQ(std::size_t{68 * 17 * 3}, picture.triples.size());
    const Bytes firstFour(picture.triples.begin(), picture.triples.begin() + 12);
    EXPECT_EQ((Bytes{255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}), firstFour);
}

TEST(PngRead, IndexedPictureKeepsItsIndicesAndColourTable) {
    const Bytes table = {8, 16, 24, 255, 0, 0, 0, 255, 0};
    std::vector<Bytes> rows;
    for (int y = 0; y < 16; ++y) {
        Bytes row;
        for (int x = 0; x < 16; ++x)
            row.push_back(static_cast<std::uint8_t>((x + y) % 3));
        rows.push_back(row);
    }
    const Bytes png = fixtures::pngFile(
        16, 16, 8, 3, fixtures::storedZlib(fixtures::pngScanlines(rows)), {{"PLTE", table}});
    const pictures::PngPicture picture = decode(png, pictures::PalettePngSize);
    ASSERT_TRUE(picture.indexed);
    EXPECT_EQ((std::vector<std::uint16_t>{fixtures::word(8, 16, 24), fixtures::word(255, 0, 0),
                                          fixtures::word(0, 255, 0)}),
              picture.palette);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * 16 + x);
            const std::size_t index = static_cast<std::size_t>((x + y) % 3);
            ASSERT_EQ(index, picture.indices[at]) << x << ", " << y;
            ASSERT_EQ(table[3 * index + 1], picture.triples[3 * at + 1]) << x << ", " << y;
        }
    }
}

// A size that the kind does not take is refused from the header, with the size found; the
// header of a 5500 x 5500 picture with the data of one row shows that nothing is decoded first
// (decoded, it would be found cut short).
TEST(PngRead, WrongSizesAreRefusedFromTheHeader) {
    const pictures::PngSize* const kinds[] = {
        &pictures::CircuitImagePngSize, &pictures::NameImagePngSize, &pictures::PalettePngSize};
    const std::pair<int, int> sizes[] = {{288, 166}, {288, 171}, {287, 167}, {68, 18},
                                         {69, 17},   {16, 15},   {1, 1}};
    for (const pictures::PngSize* kind : kinds) {
        SCOPED_TRACE(kind->rule);
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            try {
                decode(fixtures::makePng(width, height, 8, 2, patternRows(width, height, 3)),
                       *kind);
                ADD_FAILURE() << "accepted";
            } catch (const pictures::PngSizeError& error) {
                EXPECT_EQ(width, error.width());
                EXPECT_EQ(height, error.height());
            }
        }
        try {
            decode(fixtures::hugePngHeader(5500), *kind);
            ADD_FAILURE() << "accepted";
        } catch (const pictures::PngSizeError& error) {
            EXPECT_EQ(5500, error.width());
            EXPECT_EQ(5500, error.height());
            EXPECT_EQ(std::string("'x.png' is 5500 x 5500 pixels, but ") + kind->rule,
                      error.what());
        }
    }
}

TEST(PngRead, WhatCannotBeDecodedIsRefusedAsSuch) {
    Bytes cut = fixtures::makePng(68, 17, 8, 2, patternRows(68, 17, 3));
    cut.resize(cut.size() - 200); // the pixel data cut short
    const Bytes noPng = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'};
    // The right size in the header, the data of one row.
    const Bytes oneRow = fixtures::pngFile(
        68, 17, 8, 2, fixtures::storedZlib(fixtures::pngScanlines({patternRow(68, 3, 0)})));
    for (const Bytes* png : std::vector<const Bytes*>{&cut, &noPng, &oneRow}) {
        try {
            decode(*png, pictures::NameImagePngSize);
            ADD_FAILURE() << "accepted";
        } catch (const pictures::PngSizeError& error) {
            ADD_FAILURE() << "refused for its size: " << error.what();
        } catch (const pictures::PngError&) {
        }
    }
}

} // namespace
