// The PNG codec on bytes in memory: each kind of picture it reads, the sizes it refuses from the
// header alone, the files it cannot decode, and the files its encoders make. The PNGs read are
// built chunk by chunk by the fixtures library, so that any colour type, bit depth and broken
// file can be made.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "pictures/Png.h"
#include "platform/Errors.h"

namespace {

using fixtures::Bytes;

pictures::PngPicture decode(const Bytes& png, const pictures::PngSize& accepted) {
    return pictures::decodePng(png, accepted, "x.png");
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
            } catch (const platform::BadContent& error) {
                EXPECT_EQ("x.png", error.file());
                EXPECT_EQ("is " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels",
                          error.found());
                EXPECT_EQ(kind->rule, error.expected());
            }
        }
        try {
            decode(fixtures::hugePngHeader(5500), *kind);
            ADD_FAILURE() << "accepted";
        } catch (const platform::BadContent& error) {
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
        } catch (const platform::BadContent& error) {
            EXPECT_TRUE(error.expected().empty()) << "refused for its size: " << error.what();
            EXPECT_EQ(0u, error.found().find("is not a PNG image that can be read ("))
                << error.what();
        }
    }
}

// The header of an encoded file, read by hand: the signature, then IHDR's width, height, bit
// depth and colour type.
void expectHeader(const Bytes& png, std::uint32_t width, std::uint32_t height,
                  std::uint8_t colourType) {
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ((Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}),
              Bytes(png.begin(), png.begin() + 16));
    EXPECT_EQ(width, fixtures::getU32BigEndian(png, 16));
    EXPECT_EQ(height, fixtures::getU32BigEndian(png, 20));
    EXPECT_EQ(8, png[24]);
    EXPECT_EQ(colourType, png[25]);
}

// Each encoder gives a whole PNG file: the header by hand, and the pixels as the reader takes
// them back.
TEST(PngWrite, EncodersGiveWholeFilesOfTheirPixels) {
    std::vector<colour::RgbTriple> table;
    for (int i = 0; i < 256; ++i)
        table.push_back({static_cast<std::uint8_t>(i / 16 * 16),
                         static_cast<std::uint8_t>(i % 16 * 16),
                         static_cast<std::uint8_t>(255 - i)});
    Bytes indices(288 * 168);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>((i * 7 + i / 288) % 256);
    const Bytes indexed = pictures::encodeIndexedPng(288, 168, indices, table);
    expectHeader(indexed, 288, 168, 3);
    const pictures::PngPicture picture = decode(indexed, pictures::CircuitImagePngSize);
    ASSERT_TRUE(picture.indexed);
    EXPECT_EQ(indices, picture.indices);
    ASSERT_EQ(256u, picture.palette.size());
    for (std::size_t i = 0; i < 256; ++i)
        ASSERT_EQ(fixtures::word(table[i].red, table[i].green, table[i].blue), picture.palette[i]);

    Bytes triples;
    for (const Bytes& row : patternRows(68, 17, 3))
        triples.insert(triples.end(), row.begin(), row.end());
    const Bytes rgb = pictures::encodeRgbPng(68, 17, triples);
    expectHeader(rgb, 68, 17, 2);
    EXPECT_EQ(triples, decode(rgb, pictures::NameImagePngSize).triples);

    EXPECT_THROW(pictures::encodeRgbPng(68, 17, Bytes(10)), std::runtime_error);
}

} // namespace
