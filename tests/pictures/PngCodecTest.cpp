// The PNG codec on libspng, on bytes in memory: every kind of PNG it reads against the pixels
// the format defines, the sizes it refuses from the header alone, the refusals of broken files
// (a damaged critical chunk, an index past the colour table), and the files it writes, read back
// both by the codec and by a reader written here from the format (chunks, CRCs, zlib, filters).
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngKinds.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pictures.h"
#include "pictures/Png.h"
#include "platform/Errors.h"

namespace {

using fixtures::Bytes;

pictures::PngPicture decode(const Bytes& png, const pictures::PngSize& accepted) {
    return pictures::decodePng(png, accepted, "x.png");
}

// The text of the refusal that decoding throws, or what happened instead.
std::string refusal(const Bytes& png, const pictures::PngSize& accepted) {
    try {
        decode(png, accepted);
        return "accepted";
    } catch (const platform::BadContent& error) {
        if (!error.expected().empty())
            return std::string("refused for its size: ") + error.what();
        return error.what();
    }
}

std::string unreadable(const std::string& reason) {
    return "'x.png' is not a PNG image that can be read (" + reason + ")";
}

// Where the chunk of `type` starts (its length field); the test fails without one.
std::size_t chunkAt(const Bytes& png, const char* type) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4)))
            return at;
        at += 12 + fixtures::getU32BigEndian(png, at);
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// A 68 x 17 picture (a name image's size) of 8-bit RGB.
Bytes rgbNamePng() {
    return fixtures::makePng(68, 17, 8, 2, std::vector<Bytes>(17, Bytes(68 * 3, 0x40)));
}

// An indexed 68 x 17 picture with the colour table `table` and every index 0 or 1.
Bytes indexedNamePng(const Bytes& table) {
    std::vector<Bytes> rows;
    for (int y = 0; y < 17; ++y) {
        Bytes row;
        for (int x = 0; x < 68; ++x)
            row.push_back(static_cast<std::uint8_t>((x + y) % 2));
        rows.push_back(row);
    }
    return fixtures::pngFile(68, 17, 8, 3, fixtures::storedZlib(fixtures::pngScanlines(rows)),
                             {{"PLTE", table}});
}

TEST(PngCodec, EveryKindDecodesToThePixelsTheFormatDefines) {
    for (const test::PngKind& kind : test::everyPngKind()) {
        SCOPED_TRACE(kind.what);
        const test::PngSample sample = test::makePngSample(kind, 68, 17);
        const pictures::PngPicture picture = decode(sample.png, pictures::NameImagePngSize);
        EXPECT_EQ(68, picture.width);
        EXPECT_EQ(17, picture.height);
        EXPECT_EQ(sample.expected.indexed, picture.indexed);
        EXPECT_EQ(sample.expected.indices, picture.indices);
        EXPECT_EQ(sample.expected.palette, picture.palette);
        EXPECT_EQ(sample.expected.triples, picture.triples);
        EXPECT_EQ(sample.expected.notOpaque, picture.notOpaque);
    }
}

// A short colour table is judged by the entries the file holds, whatever the bit depth lets an
// index say: pixel (5, 3) is the only one that may lie past it.
TEST(PngCodec, AnIndexPastTheColourTableIsRefusedNamingThePixel) {
    struct Case {
        std::uint8_t bitDepth;
        int entries;
        unsigned stray; // the index of pixel (5, 3); the others are 0 or 1 (0 with one entry)
        bool refused;
    };
    const Case cases[] = {{8, 2, 5, true},   {8, 2, 2, true},  {8, 2, 1, false},
                          {8, 2, 255, true}, {4, 2, 15, true}, {2, 2, 3, true},
                          {2, 2, 1, false},  {1, 1, 1, true},  {4, 16, 15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitDepth) + " bits, " + std::to_string(c.entries) +
                     " entries, index " + std::to_string(c.stray));
        std::vector<Bytes> rows;
        for (int y = 0; y < 167; ++y) {
            std::vector<unsigned> indices;
            for (int x = 0; x < 288; ++x)
                indices.push_back(x == 5 && y == 3 ? c.stray
                                                   : static_cast<unsigned>((x + y) % c.entries));
            rows.push_back(test::packSamples(indices, c.bitDepth));
        }
        Bytes table;
        for (int i = 0; i < c.entries; ++i)
            table.insert(table.end(), {static_cast<std::uint8_t>(8 + i * 240), 16, 24});
        const Bytes png = fixtures::pngFile(288, 167, c.bitDepth, 3,
                                            fixtures::storedZlib(fixtures::pngScanlines(rows)),
                                            {{"PLTE", table}});
        if (c.refused) {
            EXPECT_EQ("'x.png' has a pixel at (5, 3) whose index " + std::to_string(c.stray) +
                          " lies past its " + std::to_string(c.entries) + "-colour palette",
                      refusal(png, pictures::CircuitImagePngSize));
            continue;
        }
        const pictures::PngPicture picture = decode(png, pictures::CircuitImagePngSize);
        EXPECT_EQ(static_cast<std::size_t>(c.entries), picture.palette.size());
        EXPECT_EQ(c.stray, picture.indices[3 * 288 + 5]);
        EXPECT_EQ(0, picture.indices[0]);
    }
}

// A size that the kind does not take is refused from the header, with the size found; the
// header of a 5500 x 5500 picture with the data of one row shows that nothing is decoded first
// (decoded, it would be found cut short).
TEST(PngCodec, SizesAreJudgedFromTheHeaderBeforeAnythingIsDecoded) {
    const pictures::PngSize* const kinds[] = {
        &pictures::CircuitImagePngSize, &pictures::NameImagePngSize, &pictures::PalettePngSize};
    const std::pair<int, int> sizes[] = {{288, 166}, {288, 171}, {287, 167}, {68, 18},
                                         {69, 17},   {16, 15},   {1, 1}};
    for (const pictures::PngSize* kind : kinds) {
        SCOPED_TRACE(kind->rule);
        for (const auto& [width, height] : sizes) {
            if (kind->accepts(width, height))
                continue;
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            // Grey and RGB pixels alike: the size alone decides.
            for (const int channels : {1, 3}) {
                const Bytes png = fixtures::makePng(
                    width, height, 8, channels == 1 ? 0 : 2,
                    std::vector<Bytes>(static_cast<std::size_t>(height),
                                       Bytes(static_cast<std::size_t>(width * channels), 7)));
                try {
                    decode(png, *kind);
                    ADD_FAILURE() << "accepted";
                } catch (const platform::BadContent& error) {
                    EXPECT_EQ("x.png", error.file());
                    EXPECT_EQ("is " + std::to_string(width) + " x " + std::to_string(height) +
                                  " pixels",
                              error.found());
                    EXPECT_EQ(kind->rule, error.expected());
                }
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

// Every critical chunk's CRC is checked: a changed byte in the header, the colour table (whole
// or short), the image data or the end refuses the file. A damaged header is not trusted for
// its size either. (A changed pixel byte is found by the image data's own checksum first.)
TEST(PngCodec, ADamagedCriticalChunkIsRefused) {
    const Bytes shortTable = {8, 16, 24, 248, 0, 0};
    Bytes wholeTable;
    for (int i = 0; i < 256; ++i)
        wholeTable.insert(wholeTable.end(), {static_cast<std::uint8_t>(i), 0, 0});
    constexpr std::size_t Crc = SIZE_MAX;
    const std::string damagedChunk = "a chunk is damaged: its checksum does not match its bytes";
    struct Case {
        const char* what;
        Bytes png;
        const char* chunk;
        std::size_t offset; // of the changed byte in the chunk's data, or its CRC's first
        std::string reason;
    };
    const Case cases[] = {
        {"IHDR's width", rgbNamePng(), "IHDR", 3, damagedChunk},
        {"IHDR's interlace method", rgbNamePng(), "IHDR", 12, damagedChunk},
        {"IHDR's CRC", rgbNamePng(), "IHDR", Crc, damagedChunk},
        {"IHDR of a picture too large", fixtures::hugePngHeader(5500), "IHDR", 1, damagedChunk},
        {"a short PLTE", indexedNamePng(shortTable), "PLTE", 4, damagedChunk},
        {"a whole PLTE", indexedNamePng(wholeTable), "PLTE", 700, damagedChunk},
        {"a PLTE's CRC", indexedNamePng(shortTable), "PLTE", Crc, damagedChunk},
        {"IDAT's CRC", rgbNamePng(), "IDAT", Crc, damagedChunk},
        {"IEND's CRC", rgbNamePng(), "IEND", Crc, damagedChunk},
        {"IDAT's pixels", rgbNamePng(), "IDAT", 200, "its image data is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes png = c.png;
        const std::size_t at = chunkAt(png, c.chunk);
        const std::size_t length = fixtures::getU32BigEndian(png, at);
        png.at(at + 8 + std::min(c.offset, length)) ^= 0x01;
        EXPECT_EQ(unreadable(c.reason), refusal(png, pictures::NameImagePngSize));
    }
}

// What is not a PNG, or not a whole one, is refused with the reason.
TEST(PngCodec, WhatCannotBeDecodedIsRefusedWithItsReason) {
    const Bytes valid = rgbNamePng();
    const std::vector<Bytes> oneRowOnly = {Bytes(68 * 3, 1)};
    const Bytes noEnd(valid.begin(), valid.end() - 12);
    Bytes unknownCritical = valid;
    {
        Bytes chunk;
        fixtures::appendPngChunk(chunk, "QRST", {1, 2, 3});
        unknownCritical.insert(unknownCritical.begin() + 33, chunk.begin(), chunk.end());
    }
    Bytes badAdler = valid;
    {
        // The last byte of the zlib stream, its Adler-32, with the chunk's CRC made right.
        const std::size_t idat = chunkAt(badAdler, "IDAT");
        badAdler.at(idat + 8 + fixtures::getU32BigEndian(badAdler, idat) - 1) ^= 0x01;
        fixtures::setPngChunkCrcs(badAdler);
    }
    const std::vector<Bytes> indexedRows(17, Bytes(34, 0x11));
    const struct {
        const char* what;
        Bytes png;
        std::string text;
    } cases[] = {
        {"nothing", {}, unreadable("it does not start as a PNG does")},
        {"text",
         {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'},
         unreadable("it does not start as a PNG does")},
        {"the signature alone", Bytes(valid.begin(), valid.begin() + 8),
         unreadable("its header cannot be read")},
        {"a header cut short", Bytes(valid.begin(), valid.begin() + 20),
         unreadable("its header cannot be read")},
        {"no width", fixtures::makePng(0, 17, 8, 2, {}), unreadable("its header cannot be read")},
        {"bit depth 3", fixtures::makePng(68, 17, 3, 0, {}),
         unreadable("its header cannot be read")},
        {"the pixel data cut short", Bytes(valid.begin(), valid.end() - 200),
         unreadable("it ends before its last chunk")},
        {"one row of data",
         fixtures::pngFile(68, 17, 8, 2, fixtures::storedZlib(fixtures::pngScanlines(oneRowOnly))),
         unreadable("its image data is cut short")},
        {"no IEND", noEnd, unreadable("it ends before its last chunk")},
        {"an unknown critical chunk", unknownCritical, unreadable("unknown critical chunk")},
        {"a wrong Adler-32", badAdler, unreadable("its image data is damaged")},
        {"indexed without PLTE",
         fixtures::pngFile(68, 17, 4, 3, fixtures::storedZlib(fixtures::pngScanlines(indexedRows))),
         unreadable("it is indexed but holds no colour table")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, refusal(c.png, pictures::NameImagePngSize));
    }
}

// A damaged ancillary chunk, or one that does not fit the picture, is left out: the picture is
// read without it (here: without the transparency it would have given).
TEST(PngCodec, ADamagedAncillaryChunkIsLeftOut) {
    const test::PngSample rgb = test::makePngSample({"RGB 8 with tRNS", 2, 8, 0, true}, 68, 17);
    const test::PngSample indexed =
        test::makePngSample({"indexed 8 with tRNS", 3, 8, 3, true}, 68, 17);
    ASSERT_GT(rgb.expected.notOpaque, 0);
    ASSERT_GT(indexed.expected.notOpaque, 0);

    Bytes damagedTrns = rgb.png;
    damagedTrns.at(chunkAt(damagedTrns, "tRNS") + 8) ^= 0x01;
    // The table has three entries; a tRNS of four does not fit it.
    Bytes longTrns = indexed.png;
    {
        const std::size_t at = chunkAt(longTrns, "tRNS");
        longTrns.erase(longTrns.begin() + static_cast<std::ptrdiff_t>(at),
                       longTrns.begin() + static_cast<std::ptrdiff_t>(at + 15));
        Bytes chunk;
        fixtures::appendPngChunk(chunk, "tRNS", {0, 0, 0, 0});
        longTrns.insert(longTrns.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(),
                        chunk.end());
    }
    Bytes damagedText = rgb.png;
    {
        Bytes chunk;
        fixtures::appendPngChunk(chunk, "tEXt", {'a', 0, 'b'});
        chunk.back() ^= 0x01;
        damagedText.insert(damagedText.end() - 12, chunk.begin(), chunk.end());
    }
    const struct {
        const char* what;
        const Bytes& png;
        const test::ExpectedPicture& expected;
        std::int64_t notOpaque;
    } cases[] = {
        {"a damaged tRNS", damagedTrns, rgb.expected, 0},
        {"a tRNS longer than the table", longTrns, indexed.expected, 0},
        {"a damaged tEXt after the image data", damagedText, rgb.expected, rgb.expected.notOpaque},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pictures::PngPicture picture = decode(c.png, pictures::NameImagePngSize);
        EXPECT_EQ(c.expected.triples, picture.triples);
        EXPECT_EQ(c.expected.indices, picture.indices);
        EXPECT_EQ(c.notOpaque, picture.notOpaque);
    }
}

// A colour table with more entries than the bit depth can index was always read: no pixel can
// refer to the others, so the picture keeps the first 2^depth entries. A table of more than 256
// entries, or a damaged one, is still refused.
TEST(PngCodec, AColourTableLongerThanTheBitDepthKeepsTheEntriesItCanIndex) {
    // Entry k is (k, 255 - k, 3k mod 256): every entry a colour of its own.
    auto tableOf = [](int entries) {
        Bytes table;
        for (int k = 0; k < entries; ++k) {
            table.push_back(static_cast<std::uint8_t>(k));
            table.push_back(static_cast<std::uint8_t>(255 - k));
            table.push_back(static_cast<std::uint8_t>(3 * k % 256));
        }
        return table;
    };
    // 68 x 17 pixels, pixel x of every row the index x mod 2^depth, packed from the high bits.
    auto indexedPng = [](int depth, const Bytes& table) {
        const int perByte = 8 / depth;
        Bytes row((68 + perByte - 1) / perByte, 0);
        for (int x = 0; x < 68; ++x) {
            const int index = x % (1 << depth);
            row[x / perByte] |= static_cast<std::uint8_t>(index << (8 - depth * (x % perByte + 1)));
        }
        return fixtures::pngFile(
            68, 17, static_cast<std::uint8_t>(depth), 3,
            fixtures::storedZlib(fixtures::pngScanlines(std::vector<Bytes>(17, row))),
            {{"PLTE", table}});
    };
    const struct {
        int depth;
        int entries;
    } cases[] = {{1, 3}, {2, 5}, {4, 17}, {4, 256}, {1, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits, " + std::to_string(c.entries) + " entries");
        const pictures::PngPicture picture =
            decode(indexedPng(c.depth, tableOf(c.entries)), pictures::NameImagePngSize);
        ASSERT_TRUE(picture.indexed);
        const int indexable = 1 << c.depth;
        ASSERT_EQ(static_cast<std::size_t>(indexable), picture.palette.size());
        for (int k = 0; k < indexable; ++k)
            EXPECT_EQ(fixtures::word(k, 255 - k, 3 * k % 256), picture.palette[k]) << "entry " << k;
        for (int x = 0; x < 68; ++x) {
            const int k = x % indexable;
            EXPECT_EQ(k, picture.indices[static_cast<std::size_t>(16 * 68 + x)]);
            const Bytes pixel(picture.triples.begin() + 3 * (16 * 68 + x),
                              picture.triples.begin() + 3 * (16 * 68 + x) + 3);
            EXPECT_EQ((Bytes{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                             static_cast<std::uint8_t>(3 * k % 256)}),
                      pixel);
        }
    }

    Bytes damaged = indexedPng(4, tableOf(17));
    damaged.at(chunkAt(damaged, "PLTE") + 8 + 3 * 16) ^= 0x01; // the seventeenth entry, CRC left
    const struct {
        const char* what;
        Bytes png;
        std::string text;
    } refused[] = {
        {"a damaged entry past the indexable ones", damaged,
         unreadable("a chunk is damaged: its checksum does not match its bytes")},
        {"257 entries", indexedPng(4, tableOf(257)), unreadable("invalid chunk length")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, refusal(c.png, pictures::NameImagePngSize));
    }
}

// ---- Writing --------------------------------------------------------------------------------

// A PNG read back from the format alone: each chunk with its CRC checked, the image data
// inflated with zlib and its filters undone.
struct ReadBack {
    std::vector<std::string> chunks; // the types, in order
    bool crcsRight = true;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    Bytes table;  // PLTE's data
    Bytes pixels; // the scanlines without their filter bytes
};

int paeth(int left, int above, int aboveLeft) {
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return left;
    return toAbove <= toAboveLeft ? above : aboveLeft;
}

ReadBack readBack(const Bytes& png) {
    ReadBack out;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(png.size() >= 8 && std::equal(signature.begin(), signature.end(), png.begin()));
    Bytes compressed;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = fixtures::getU32BigEndian(png, at);
        if (length > png.size() - at - 12) {
            ADD_FAILURE() << "a chunk runs past the end";
            break;
        }
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const Bytes data(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        out.chunks.push_back(type);
        out.crcsRight = out.crcsRight && fixtures::crc32(png.data() + at + 4, length + 4) ==
                                             fixtures::getU32BigEndian(png, at + 8 + length);
        if (type == "IHDR" && length == 13) {
            out.width = fixtures::getU32BigEndian(data, 0);
            out.height = fixtures::getU32BigEndian(data, 4);
            out.bitDepth = data[8];
            out.colourType = data[9];
            out.interlace = data[12];
        } else if (type == "PLTE") {
            out.table = data;
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data.begin(), data.end());
        }
        at += 12 + length;
    }
    EXPECT_EQ(png.size(), at) << "bytes after the last chunk";
    // 8-bit samples: indexed has one a pixel, RGB three.
    const std::size_t pixelBytes = out.colourType == 2 ? 3 : 1;
    const std::size_t rowBytes = pixelBytes * out.width;
    Bytes raw((rowBytes + 1) * out.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, compressed.data(),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        rawSize != raw.size()) {
        ADD_FAILURE() << "the image data does not inflate to " << raw.size() << " bytes";
        return out;
    }
    Bytes previous(rowBytes, 0);
    for (std::size_t y = 0; y < out.height; ++y) {
        const std::uint8_t filter = raw[y * (rowBytes + 1)];
        Bytes row(raw.begin() + static_cast<std::ptrdiff_t>(y * (rowBytes + 1) + 1),
                  raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * (rowBytes + 1)));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int above = previous[i];
            const int aboveLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = above;
                break;
            case 3:
                predicted = (left + above) / 2;
                break;
            case 4:
                predicted = paeth(left, above, aboveLeft);
                break;
            default:
                ADD_FAILURE() << "filter " << int{filter} << " in row " << y;
            }
            row[i] = static_cast<std::uint8_t>(row[i] + predicted);
        }
        out.pixels.insert(out.pixels.end(), row.begin(), row.end());
        previous = row;
    }
    return out;
}

TEST(PngCodecWrite, TheIndexedCircuitImageReadsBackWithItsIndicesAndTable) {
    const int width = 288;
    const int height = 170;
    Bytes indices;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            indices.push_back(
                static_cast<std::uint8_t>((x * 7 + y * 3 + (x / 16) * (y / 10)) % 256));
    }
    std::vector<colour::RgbTriple> table;
    Bytes tableBytes;
    for (std::uint16_t word : fixtures::distinctPaletteWords()) {
        const auto rgb = fixtures::unpack(word);
        table.push_back({rgb[0], rgb[1], rgb[2]});
        tableBytes.insert(tableBytes.end(), rgb.begin(), rgb.end());
    }
    const Bytes png = pictures::encodeIndexedPng(width, height, indices, table);

    const ReadBack back = readBack(png);
    EXPECT_TRUE(back.crcsRight);
    ASSERT_GE(back.chunks.size(), 4u);
    EXPECT_EQ("IHDR", back.chunks.front());
    EXPECT_EQ("IEND", back.chunks.back());
    EXPECT_EQ(288u, back.width);
    EXPECT_EQ(170u, back.height);
    EXPECT_EQ(8, back.bitDepth);
    EXPECT_EQ(3, back.colourType);
    EXPECT_EQ(0, back.interlace);
    EXPECT_EQ(tableBytes, back.table);
    EXPECT_EQ(indices, back.pixels);

    const pictures::PngPicture picture = decode(png, pictures::CircuitImagePngSize);
    ASSERT_TRUE(picture.indexed);
    EXPECT_EQ(indices, picture.indices);
    const auto words = fixtures::distinctPaletteWords();
    EXPECT_EQ(std::vector<std::uint16_t>(words.begin(), words.end()), picture.palette);
    EXPECT_EQ(0, picture.notOpaque);
}

// Each size a kind takes, read back by the reader written here and by the codec with that kind.
TEST(PngCodecWrite, RgbPicturesReadBackPixelForPixel) {
    const struct {
        int width;
        int height;
        const pictures::PngSize* kind;
    } sizes[] = {{68, 17, &pictures::NameImagePngSize},
                 {16, 16, &pictures::PalettePngSize},
                 {288, 167, &pictures::CircuitImagePngSize},
                 {288, 170, &pictures::CircuitImagePngSize}};
    for (const auto& [width, height, kind] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Bytes triples = fixtures::photoLikePicture(width, height, 3);
        const Bytes png = pictures::encodeRgbPng(width, height, triples);
        const ReadBack back = readBack(png);
        EXPECT_TRUE(back.crcsRight);
        EXPECT_EQ(static_cast<std::uint32_t>(width), back.width);
        EXPECT_EQ(static_cast<std::uint32_t>(height), back.height);
        EXPECT_EQ(8, back.bitDepth);
        EXPECT_EQ(2, back.colourType);
        EXPECT_TRUE(back.table.empty());
        EXPECT_EQ(triples, back.pixels);

        const pictures::PngPicture picture = decode(png, *kind);
        EXPECT_EQ(width, picture.width);
        EXPECT_EQ(height, picture.height);
        EXPECT_FALSE(picture.indexed);
        EXPECT_EQ(triples, picture.triples);
    }
}

TEST(PngCodecWrite, ArgumentsThatMakeNoPictureAreRefused) {
    const std::vector<colour::RgbTriple> twoColours = {{0, 0, 0}, {255, 255, 255}};
    const Bytes fourIndices = {0, 1, 1, 0};
    const Bytes pastTable = {0, 1, 2, 0};
    const std::vector<colour::RgbTriple> none;
    const std::vector<colour::RgbTriple> tooMany(257);
    auto indexed = [](int width, int height, const Bytes& indices,
                      const std::vector<colour::RgbTriple>& table) {
        return [=] { pictures::encodeIndexedPng(width, height, indices, table); };
    };
    auto rgb = [](int width, int height, const Bytes& triples) {
        return [=] { pictures::encodeRgbPng(width, height, triples); };
    };
    const struct {
        std::function<void()> encode;
        const char* text;
    } cases[] = {
        {indexed(0, 4, {}, twoColours), "a picture of 0 x 4 pixels holds nothing"},
        {indexed(2, -1, fourIndices, twoColours), "a picture of 2 x -1 pixels holds nothing"},
        {indexed(2, 3, fourIndices, twoColours), "4 indices for a picture of 2 x 3 pixels"},
        {indexed(2, 2, fourIndices, none),
         "a colour table of 0 entries, where a PNG holds 1 to 256"},
        {indexed(2, 2, fourIndices, tooMany),
         "a colour table of 257 entries, where a PNG holds 1 to 256"},
        {indexed(2, 2, pastTable, twoColours),
         "the pixel at (0, 1) has the index 2, past the 2-colour table"},
        {rgb(2, 2, Bytes(11, 0)), "11 bytes of RGB triples for a picture of 2 x 2 pixels"},
        {rgb(0, 0, {}), "a picture of 0 x 0 pixels holds nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.encode();
            ADD_FAILURE() << "encoded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(c.text, error.what());
        }
    }
}

} // namespace
