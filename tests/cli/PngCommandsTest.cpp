// PNG in place of raw files: img-extract writes PNGs that decode to exactly the IMG's indices,
// palette and name images; img-compose takes indexed PNGs with their own palette and other PNGs
// through Palette.555; palette-create and palette-extract take 16 x 16 PNGs.
#include <QImage>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"

namespace {

using test::Bytes;
using test::runCli;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliPngExtract, PngsDecodeToTheImgContent) {
    test::TempFolder folder;
    const int height = 169;
    const Bytes img = test::makeImgBytes(height, 21);
    test::writeBytes(folder.path("source.img"), img);

    // The upper-case .PNG must choose the PNG form just as .png does: the file is read back as a
    // picture below.
    test::CliResult result =
        runCli({"img-extract", folder.path("source.img"), "--image", folder.path("image.png"),
                "--palette", folder.path("palette.PNG"), "--name1", folder.path("name1.png"),
                "--name2", folder.path("name2.png")});
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ("", result.out + result.err);

    const QImage image = test::loadPng(folder.path("image.png"));
    ASSERT_EQ(QSize(288, height), image.size());
    // pixelIndex() works only on a picture with a colour table, and color(i) only for entries the
    // table has, so the format and the table's size are settled before either is read.
    ASSERT_EQ(QImage::Format_Indexed8, image.format());
    ASSERT_EQ(256, image.colorCount());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(test::unpackRgb(test::paletteWord(img, i)), image.color(i)) << "entry " << i;
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 288; ++x)
            wrong += image.pixelIndex(x, y) != test::pixelIndex(img, x, y);
    }
    EXPECT_EQ(0, wrong) << "pixels whose index differs";

    // The palette as a 16 x 16 swatch, entry i at column i % 16, row i / 16.
    const QImage palette = test::loadPng(folder.path("palette.PNG"));
    ASSERT_EQ(QSize(16, 16), palette.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(test::unpackRgb(test::paletteWord(img, i)), palette.pixel(i % 16, i / 16))
            << "entry " << i;

    for (int name = 0; name < 2; ++name) {
        SCOPED_TRACE(name);
        const QImage picture =
            test::loadPng(folder.path("name" + std::to_string(name + 1) + ".png"));
        ASSERT_EQ(QSize(68, 17), picture.size());
        EXPECT_FALSE(picture.hasAlphaChannel());
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 68; ++x)
                ASSERT_EQ(test::unpackRgb(test::nameWord(img, name, x, y)), picture.pixel(x, y))
                    << x << ", " << y;
        }
    }
}

TEST(CliPngCompose, RoundTripRebuildsTheImgByteForByte) {
    test::TempFolder folder;
    // The least and the greatest height that img-compose accepts, giving IMGs of 53292 and 54156
    // bytes.
    for (int height : {167, 170}) {
        SCOPED_TRACE(height);
        Bytes img = test::makeImgBytes(height, static_cast<std::uint32_t>(height));
        // Two entries with one colour: the pixels keep whichever index they had.
        test::putU16(img, 60 + 2 * 9, test::paletteWord(img, 4));
        // Palette entries are two bytes each from byte 60, so the write above put entry 4's word
        // into entry 9, at byte 78. Pixels start at byte 572 = 60 + 512, one index byte each: the
        // first two now show the same colour through indices 4 and 9. Composing by colour would
        // merge them and fail the byte comparison below.
        img[572] = 4;
        img[573] = 9;
        test::writeBytes(folder.path("source.img"), img);
        test::CliResult extracted =
            runCli({"img-extract", folder.path("source.img"), "--image", folder.path("image.png"),
                    "--name1", folder.path("name1.png"), "--name2", folder.path("name2.png")});
        ASSERT_EQ(0, extracted.exit) << describe(extracted);

        // No Palette.555 exists: an indexed circuit image never needs one.
        test::CliResult composed =
            runCli({"img-compose", "--image", folder.path("image.png"), "--name1",
                    folder.path("name1.png"), "--name2", folder.path("name2.png"), "-o",
                    folder.path("composed.img"), "--palette-file", folder.path("Palette.555")});
        ASSERT_EQ(0, composed.exit) << describe(composed);
        EXPECT_EQ("Circuit Image succesfully loaded\n", composed.out);
        EXPECT_EQ("", composed.err);
        // The comparison covers the 60 bytes before the palette too, which img-compose has to
        // rebuild from the pictures alone. It can hold only while the palette and name words have
        // no bit 15, as the next test shows.
        EXPECT_TRUE(test::bytesEqual(img, test::readBytes(folder.path("composed.img"))));
        EXPECT_FALSE(test::exists(folder.path("Palette.555")));
    }
}

// Palette entries and name pixels go out as the colours they show, which have no bit 15: a word
// with that bit comes back with it cleared, and nothing else changes.
TEST(CliPngCompose, RoundTripClearsBit15OfPaletteAndNameWords) {
    test::TempFolder folder;
    const int height = 168;
    Bytes img = test::makeImgBytes(height, 31);
    // The two name images follow the pixels: with 168 rows they start at byte 48956 and take 2312
    // bytes (68 x 17 words) each.
    const std::size_t names = 572 + 288 * height;
    // Palette entries 7 and 255, the word at row 3, column 5 of the first name and the last word
    // of the second. That last one is at byte 53578 of a 53580-byte file, so clearing that stopped
    // short of the end would show.
    const std::size_t words[] = {60 + 2 * 7, 60 + 2 * 255, names + 2 * (3 * 68 + 5),
                                 names + 2312 + 2 * (16 * 68 + 67)};
    Bytes expected = img;
    for (std::size_t at : words) {
        // img has to be changed first: the expected word is read back from it, with bit 15 taken
        // off and the other 15 bits kept.
        test::putU16(img, at, static_cast<std::uint16_t>(test::getU16(img, at) | 0x8000));
        test::putU16(expected, at, static_cast<std::uint16_t>(test::getU16(img, at) & 0x7FFF));
    }
    test::writeBytes(folder.path("source.img"), img);
    // One name goes through a PNG and the other through a raw file, so the loss of the bit is
    // checked on both paths.
    test::CliResult extracted =
        runCli({"img-extract", folder.path("source.img"), "--image", folder.path("image.png"),
                "--name1", folder.path("name1.png"), "--name2", folder.path("name2.raw")});
    ASSERT_EQ(0, extracted.exit) << describe(extracted);
    test::CliResult composed = runCli(
        {"img-compose", "--image", folder.path("image.png"), "--name1", folder.path("name1.png"),
         "--name2", folder.path("name2.raw"), "-o", folder.path("composed.img")});
    ASSERT_EQ(0, composed.exit) << describe(composed);
    // Guards the test itself: if the source had no bit 15 set, the equality below would prove
    // nothing.
    ASSERT_FALSE(test::bytesEqual(img, expected));
    EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(folder.path("composed.img"))));
}

// An indexed PNG made elsewhere: a short colour table whose entries 1 and 3 pack to one word.
TEST(CliPngCompose, IndexedPngKeepsItsIndicesAndBringsItsPalette) {
    test::TempFolder folder;
    QImage image(288, 168, QImage::Format_Indexed8);
    // A word keeps the top five bits of each channel: 16, 32, 48 and 23, 39, 55 both give 2, 4, 6,
    // that is 2 << 10 | 4 << 5 | 6 = 0x0886. Matching by packed colour could not tell entries 1
    // and 3 apart.
    image.setColorTable({qRgb(0, 0, 0), qRgb(16, 32, 48), qRgb(255, 255, 255), qRgb(23, 39, 55)});
    // setPixel() takes an index here, not a colour. Each row starts three indices on from the one
    // above, and all four entries are used.
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 288; ++x)
            image.setPixel(x, y, static_cast<uint>((x + 3 * y) % 4));
    }
    test::savePng(image, folder.path("image.png"));
    // The names as raw files: the two kinds of input mix freely.
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0x80));
    // If saving had turned the picture into RGB, the run would test matching through Palette.555
    // instead of the kept indices.
    ASSERT_EQ(QImage::Format_Indexed8, test::loadPng(folder.path("image.png")).format());

    test::CliResult result = runCli({"img-compose", "--image", folder.path("image.png"), "--name1",
                                     folder.path("name.raw"), "--name2", folder.path("name.raw"),
                                     "--output", folder.path("out.img")});
    ASSERT_EQ(0, result.exit) << describe(result);

    const Bytes img = test::readBytes(folder.path("out.img"));
    ASSERT_EQ(std::size_t{288 * 168 + 5196}, img.size());
    test::CliResult info = runCli({"img-info", folder.path("out.img")});
    EXPECT_EQ("result: 0\nwidth: 288\nheight: 168\n", info.out);
    // Entries 1 and 3 stay separate though their words are equal, and the 252 entries that the
    // table lacks are filled with 0.
    const std::uint16_t expectedPalette[] = {0x0000, 0x0886, 0x7FFF, 0x0886};
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(i < 4 ? expectedPalette[i] : 0, test::paletteWord(img, i)) << "entry " << i;
    int wrong = 0;
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 288; ++x)
            wrong += test::pixelIndex(img, x, y) != (x + 3 * y) % 4;
    }
    EXPECT_EQ(0, wrong) << "pixels whose index differs";
    // The raw name has 68 x 17 x 3 = 3468 bytes, three to a pixel. Each channel of 0x80 packs to
    // 16, and 16 << 10 | 16 << 5 | 16 is 0x4210; the last pixel of the second name is the one
    // read.
    EXPECT_EQ(0x4210, test::nameWord(img, 1, 67, 16));
}

// An indexed PNG whose colour table is shorter than its bit depth allows: a pixel whose index
// lies past the table is refused, whatever the decoder would make of it, at every bit depth;
// one whose pixels all lie within it is taken with the table it has.
TEST(CliPngCompose, IndexPastAShortColourTableIsRefused) {
    test::TempFolder folder;
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0));
    struct Case {
        std::uint8_t bitDepth;
        int stray; // the index of pixel (5, 3); the others are 0 or 1
        bool refused;
    };
    // The table has two entries, so index 2 is the first that is refused and index 1 the last that
    // is taken; 15 and 3 are the greatest values that 4 and 2 bits can hold.
    const Case cases[] = {{8, 5, true},  {8, 2, true}, {8, 1, false},
                          {4, 15, true}, {2, 3, true}, {2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitDepth) + " bits, index " + std::to_string(c.stray));
        const int perByte = 8 / c.bitDepth;
        std::vector<Bytes> rows;
        for (int y = 0; y < 167; ++y) {
            Bytes row((288 + perByte - 1) / perByte, 0);
            for (int x = 0; x < 288; ++x) {
                // At (5, 3) the pattern would give (5 + 3) % 2 = 0, so in the accepted cases a
                // stray index of 1 still stands out from it.
                const int index = x == 5 && y == 3 ? c.stray : (x + y) % 2;
                // PNG packs the leftmost pixel into the highest bits. At 2 bits, x = 5 is the
                // second pixel of byte 1: the shift is 8 - 2 * 2 = 4, and index 3 becomes 0x30.
                const int shift = 8 - c.bitDepth * (x % perByte + 1);
                row[static_cast<std::size_t>(x / perByte)] |=
                    static_cast<std::uint8_t>(index << shift);
            }
            rows.push_back(row);
        }
        // Two entries: (8, 16, 24) and (248, 0, 0).
        const Bytes png = fixtures::pngFile(288, 167, c.bitDepth, 3,
                                            fixtures::storedZlib(fixtures::pngScanlines(rows)),
                                            {{"PLTE", {8, 16, 24, 248, 0, 0}}});
        // Colour type 3 is the paletted kind. The six PLTE bytes make a table of two whatever the
        // bit depth, while the rows carry their indices just as they were packed above.
        test::writeBytes(folder.path("short.png"), png);
        // An accepted case leaves out.img behind, and a later refused one checks that the file
        // does not exist. The result is ignored, since at first there is nothing to remove.
        std::remove(folder.path("out.img").c_str());
        // An empty remap leaves the option out. With "nearest" a refused picture must give the
        // same text although none.555 does not exist, so the bad index has to be reported ahead of
        // the missing palette file.
        for (const char* remap : {"", "nearest"}) {
            SCOPED_TRACE(remap);
            std::vector<std::string> arguments = {
                "img-compose",           "--image",        folder.path("short.png"), "--name1",
                folder.path("name.raw"), "--name2",        folder.path("name.raw"),  "-o",
                folder.path("out.img"),  "--palette-file", folder.path("none.555")};
            if (*remap)
                arguments.insert(arguments.end(), {"--remap", remap});
            test::CliResult result = runCli(arguments);
            if (c.refused) {
                EXPECT_EQ(1, result.exit) << describe(result);
                EXPECT_EQ("'" + folder.path("short.png") + "' has a pixel at (5, 3) whose index " +
                              std::to_string(c.stray) +
                              " lies past its 2-colour palette.\nNothing was written: the "
                              "import of --image '" +
                              folder.path("short.png") + "' failed.\n",
                          result.err);
                EXPECT_FALSE(test::exists(folder.path("out.img")));
            } else if (!*remap) {
                // Without Palette.555 (none.555 does not exist): the table is the palette.
                ASSERT_EQ(0, result.exit) << describe(result);
                const Bytes img = test::readBytes(folder.path("out.img"));
                EXPECT_EQ(fixtures::word(8, 16, 24), test::paletteWord(img, 0));
                EXPECT_EQ(fixtures::word(248, 0, 0), test::paletteWord(img, 1));
                EXPECT_EQ(0, test::paletteWord(img, 2));
                EXPECT_EQ(c.stray, test::pixelIndex(img, 5, 3));
                EXPECT_EQ(1, test::pixelIndex(img, 6, 3));
            }
        }
    }
}

// Transparency is not part of an IMG: pixels that are not opaque are taken by their colour, the
// result is that of the opaque picture, and one line says how many there were.
TEST(CliPngCompose, PixelsThatAreNotOpaqueAreCountedAndTakenByTheirColour) {
    test::TempFolder folder;
    test::writeBytes(folder.path("Palette.555"), test::makeDistinctPalette555());
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0));
    const std::array<std::uint16_t, 256> words = fixtures::distinctPaletteWords();
    QImage opaque(288, 167, QImage::Format_ARGB32);
    for (int y = 0; y < 167; ++y) {
        for (int x = 0; x < 288; ++x)
            opaque.setPixel(x, y, test::unpackRgb(words[static_cast<std::size_t>((x + y) % 256)]));
    }
    QImage translucent = opaque;
    // The first and the last pixel become half transparent (alpha 0x80) and (7, 3) fully so (alpha
    // 0), which covers both kinds and both ends of the picture: three in all.
    const QPoint seeThrough[] = {{0, 0}, {7, 3}, {287, 166}};
    // The low 24 bits, the colour, stay as they were. ARGB32 does not multiply colour by alpha, so
    // even the pixel with alpha 0 keeps its colour and can still be matched against Palette.555.
    for (const QPoint& at : seeThrough)
        translucent.setPixel(at, (translucent.pixel(at) & 0xFFFFFFu) |
                                     (at.x() == 7 ? 0u : 0x80u << 24));
    test::savePng(opaque.convertToFormat(QImage::Format_RGB32), folder.path("opaque.png"));
    test::savePng(translucent, folder.path("translucent.png"));
    // An indexed picture whose table has a transparent entry, used by four pixels.
    QImage indexed(288, 167, QImage::Format_Indexed8);
    // Only pixels with x and y below 2 use entry 0, the transparent one, so the count reported
    // must be of pixels, 4, and not of table entries, 1.
    indexed.setColorTable({qRgba(8, 16, 24, 0), qRgb(248, 0, 0)});
    for (int y = 0; y < 167; ++y) {
        for (int x = 0; x < 288; ++x)
            indexed.setPixel(x, y, x < 2 && y < 2 ? 0u : 1u);
    }
    test::savePng(indexed, folder.path("indexed.png"));

    auto compose = [&](const std::string& image, const std::string& output) {
        return runCli({"img-compose", "--image", folder.path(image), "--name1",
                       folder.path("name.raw"), "--name2", folder.path("name.raw"), "-o",
                       folder.path(output), "--palette-file", folder.path("Palette.555")});
    };
    test::CliResult plain = compose("opaque.png", "opaque.img");
    ASSERT_EQ(0, plain.exit) << describe(plain);
    EXPECT_EQ("Circuit Image succesfully loaded\n", plain.out);
    test::CliResult result = compose("translucent.png", "translucent.img");
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ(folder.path("translucent.png") +
                  ": 3 pixels are not opaque: their colour is taken as it is, the transparency "
                  "ignored.\nCircuit Image succesfully loaded\n",
              result.out);
    EXPECT_TRUE(test::bytesEqual(test::readBytes(folder.path("opaque.img")),
                                 test::readBytes(folder.path("translucent.img"))));

    test::CliResult fromTable = compose("indexed.png", "indexed.img");
    ASSERT_EQ(0, fromTable.exit) << describe(fromTable);
    EXPECT_EQ(folder.path("indexed.png") +
                  ": 4 pixels are not opaque: their colour is taken as it is, the transparency "
                  "ignored.\nCircuit Image succesfully loaded\n",
              fromTable.out);
    // The table's own colour is kept for entry 0 and its alpha dropped: (8, 16, 24) packs to 1 <<
    // 10 | 2 << 5 | 3 = 0x0443.
    const Bytes img = test::readBytes(folder.path("indexed.img"));
    EXPECT_EQ(fixtures::word(8, 16, 24), test::paletteWord(img, 0));
    EXPECT_EQ(0, test::pixelIndex(img, 1, 1));
}

// Prepares an IMG, its extracted raw parts and a Palette.555, so that a test can turn a part into
// a PNG, compose it back and compare the result with m_img. With a picture that brings no indices,
// this comes out equal only if each colour leads back to the index it came from, hence the palette
// of distinct words. GoogleTest builds a new fixture for each test, so out.img is absent when a
// test starts.
class CliPngMatch : public ::testing::Test {
protected:
    // A failed assertion here keeps GoogleTest from running the test body, so no test works on
    // parts that were not extracted.
    void SetUp() override {
        m_img = test::imgWithDistinctPalette(167, 5);
        test::writeBytes(m_folder.path("source.img"), m_img);
        test::writeBytes(m_folder.path("Palette.555"), test::makeDistinctPalette555());
        test::CliResult extracted = runCli(
            {"img-extract", m_folder.path("source.img"), "--image", m_folder.path("image.raw"),
             "--name1", m_folder.path("name1.raw"), "--name2", m_folder.path("name2.raw")});
        ASSERT_EQ(0, extracted.exit) << describe(extracted);
        m_rgb = test::imageFromRaw(test::readBytes(m_folder.path("image.raw")), 288, 167);
    }

    // The arguments are file names inside m_folder, not paths. The names default to the extracted
    // raw files, so a test replaces only the part it is about; the output is out.img whatever the
    // input.
    test::CliResult compose(const std::string& image, const std::string& name1 = "name1.raw",
                            const std::string& name2 = "name2.raw") {
        return runCli({"img-compose", "--image", m_folder.path(image), "--name1",
                       m_folder.path(name1), "--name2", m_folder.path(name2), "--output",
                       m_folder.path("out.img"), "--palette-file", m_folder.path("Palette.555")});
    }

    test::TempFolder m_folder;
    // The IMG as written to source.img, which a faithful composition has to reproduce.
    Bytes m_img;
    QImage m_rgb;
};

TEST_F(CliPngMatch, RgbPngIsMatchedAgainstPalette555) {
    test::savePng(m_rgb.convertToFormat(QImage::Format_RGB888), m_folder.path("image.png"));
    // Guards the test: an indexed picture would bring its own palette and not be matched against
    // Palette.555.
    ASSERT_NE(QImage::Format_Indexed8, test::loadPng(m_folder.path("image.png")).format());
    test::CliResult result = compose("image.png");
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ("Circuit Image succesfully loaded\n", result.out);
    EXPECT_TRUE(test::bytesEqual(m_img, test::readBytes(m_folder.path("out.img"))));
}

TEST_F(CliPngMatch, RgbPngColourNotInPaletteIsRefusedAsARawOne) {
    QImage wrong = m_rgb.convertToFormat(QImage::Format_RGB888);
    wrong.setPixel(40, 2, qRgb(255, 0, 0)); // 0x7C00: not among the distinct words
    test::savePng(wrong, m_folder.path("image.png"));
    test::CliResult result = compose("image.png");
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ("", result.out);
    const std::string image = m_folder.path("image.png");
    EXPECT_TRUE(contains(result.err, image + ": Color (R:255 G:0 B:0) not in Palette\n" + image +
                                         ": Error : 2\n"))
        << result.err;
    EXPECT_FALSE(test::exists(m_folder.path("out.img")));
}

TEST_F(CliPngMatch, NamePngsArePackedLikeRawOnes) {
    for (int name = 1; name <= 2; ++name) {
        const std::string stem = "name" + std::to_string(name);
        test::savePng(test::imageFromRaw(test::readBytes(m_folder.path(stem + ".raw")), 68, 17),
                      m_folder.path(stem + ".png"));
    }
    test::CliResult result = compose("image.raw", "name1.png", "name2.png");
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_TRUE(test::bytesEqual(m_img, test::readBytes(m_folder.path("out.img"))));
}

TEST_F(CliPngMatch, WrongSizeNamesTheSizeFoundAndExpected) {
    struct Case {
        const char* image;
        const char* name1;
        QSize size;
        bool indexed;
        std::string message;
    };
    const std::string circuit = " pixels, but a circuit image must be 288 wide and 167 to 170 high";
    const std::string name = " pixels, but a name image must be 68 x 17";
    // Each size misses a limit by one: 166 and 171 rows or 287 columns for a circuit image, 18
    // rows or 69 columns for a name. Indexed and RGB pictures are mixed, as both kinds have to be
    // measured.
    const Case cases[] = {
        {"small.png", "name1.raw", QSize(288, 166), true, "is 288 x 166" + circuit},
        {"tall.png", "name1.raw", QSize(288, 171), false, "is 288 x 171" + circuit},
        {"narrow.png", "name1.raw", QSize(287, 170), true, "is 287 x 170" + circuit},
        {"image.raw", "name.png", QSize(68, 18), false, "is 68 x 18" + name},
        {"image.raw", "name.png", QSize(69, 17), true, "is 69 x 17" + name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QImage picture(c.size, c.indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        // fill(0) sets index 0 in an indexed picture, so the table needs an entry for it; in an
        // RGB32 one it makes black.
        if (c.indexed)
            picture.setColorTable({qRgb(8, 8, 8)});
        picture.fill(0);
        // A case puts either the circuit image or the first name under test; the PNG is written
        // for whichever is not an extracted raw file.
        const std::string png = std::string(c.image) == "image.raw" ? c.name1 : c.image;
        test::savePng(picture, m_folder.path(png));
        test::CliResult result = compose(c.image, c.name1);
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_TRUE(
            contains(result.err, std::string("'") + m_folder.path(png) + "' " + c.message + "."))
            << result.err;
        EXPECT_TRUE(contains(result.err, "Nothing was written")) << result.err;
        EXPECT_FALSE(test::exists(m_folder.path("out.img")));
    }
}

TEST_F(CliPngMatch, MissingOrUndecodablePng) {
    test::writeBytes(m_folder.path("text.png"), test::toBytes("not a picture"));
    // A header cut short, and one that gives no size: refused before any pixel is decoded.
    const Bytes valid = test::makePng(288, 167, 8, 2, std::vector<Bytes>(167, Bytes(864, 0)));
    // A PNG starts with 8 signature bytes, then 4 of length, 4 of type and 4 of width for its
    // header chunk, so 20 bytes end just before the height. The picture cut here is plain 8-bit
    // RGB, colour type 2, whose 288 pixels make rows of 864 bytes.
    test::writeBytes(m_folder.path("cut.png"), Bytes(valid.begin(), valid.begin() + 20));
    test::writeBytes(m_folder.path("zero-wide.png"), test::makePng(0, 167, 8, 2, {}));
    // A whole header of an accepted size, then pixels cut short.
    test::writeBytes(m_folder.path("no-pixels.png"), Bytes(valid.begin(), valid.begin() + 60));
    // no-pixels.png is cut at 60 bytes: the signature and the header chunk take 33, so the size
    // can be read and only what follows is incomplete. Its case does not ask for the reason in
    // brackets, which speaks of the header.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.png", "Error : 4\n"},
        // Bytes that do not start as a PNG does are a raw file, whatever the name: 13 bytes make
        // no circuit image.
        {"text.png", "text.png: Circuit Image must be between 167 and 170 High\n"},
        {"cut.png", "is not a PNG image that can be read (its header cannot be read)"},
        {"zero-wide.png", "is not a PNG image that can be read (its header cannot be read)"},
        {"no-pixels.png", "is not a PNG image that can be read"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        test::CliResult result = compose(file);
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_TRUE(contains(result.err, message)) << result.err;
        EXPECT_FALSE(test::exists(m_folder.path("out.img")));
    }
}

TEST(CliPngPalette, ExtractAndCreateThroughA16By16Png) {
    test::TempFolder folder;
    const Bytes words = test::makeDistinctPalette555();
    test::writeBytes(folder.path("Palette.555"), words);
    test::CliResult extracted = runCli({"palette-extract", folder.path("palette.png"),
                                        "--palette-file", folder.path("Palette.555")});
    ASSERT_EQ(0, extracted.exit) << describe(extracted);
    const QImage palette = test::loadPng(folder.path("palette.png"));
    ASSERT_EQ(QSize(16, 16), palette.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(test::unpackRgb(test::getU16(words, 2 * i)), palette.pixel(i % 16, i / 16));

    test::CliResult created = runCli(
        {"palette-create", folder.path("palette.png"), "--palette-file", folder.path("again.555")});
    ASSERT_EQ(0, created.exit) << describe(created);
    EXPECT_TRUE(test::bytesEqual(words, test::readBytes(folder.path("again.555"))));

    // A picture of any other size converts nothing.
    test::savePng(palette.copy(0, 0, 16, 15), folder.path("short.png"));
    // The picture lost its last row, leaving 16 x 15. The destination is the again.555 made just
    // above, so the final comparison shows that a refusal leaves an existing palette file as it
    // was.
    test::CliResult refused = runCli(
        {"palette-create", folder.path("short.png"), "--palette-file", folder.path("again.555")});
    EXPECT_EQ(1, refused.exit) << describe(refused);
    EXPECT_TRUE(contains(refused.err, "is 16 x 15 pixels, but a palette picture must be 16 x 16"))
        << refused.err;
    EXPECT_TRUE(test::bytesEqual(words, test::readBytes(folder.path("again.555"))));
}

} // namespace

namespace {

// Two colours: a paletted picture keeps its indices; a 1-bit grey one, which QImage also hands
// over with a colour table, is matched against Palette.555 like any picture without a palette.
TEST(CliPngCompose, TwoColourPicturesByTheirColourType) {
    test::TempFolder folder;
    Bytes palette(512, 0);
    // No pixel of either picture has this colour, so nothing may be matched to entry 0. It also
    // tells afterwards which palette went into the IMG: 0x1234 comes from Palette.555, 0x7C00
    // (red) from the picture's own table.
    test::putU16(palette, 0, 0x1234);
    test::putU16(palette, 2, 0x7FFF); // white is entry 1; entry 2 (zero, black) ends the palette
    test::writeBytes(folder.path("Palette.555"), palette);
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0));

    // Runs of three pixels that swap from row to row: in row 0, pixels 0 to 2 give 0 and pixels 3
    // to 5 give 1. The runs do not line up with bytes, so bits read in the wrong order would show.
    auto bit = [](int x, int y) { return (x / 3 + y) % 2; };
    QImage paletted(288, 170, QImage::Format_Indexed8);
    paletted.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    std::vector<Bytes> rows;
    for (int y = 0; y < 170; ++y) {
        // One bit a pixel, the leftmost highest: 288 pixels fill 36 bytes, and x = 3 sets 0x10 in
        // byte 0.
        Bytes row(36, 0);
        for (int x = 0; x < 288; ++x) {
            paletted.setPixel(x, y, static_cast<uint>(bit(x, y)));
            if (bit(x, y))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        rows.push_back(row);
    }
    test::savePng(paletted, folder.path("paletted.png"));
    test::writeBytes(folder.path("grey.png"), test::makePng(288, 170, 1, 0, rows));
    // Byte 25 of a PNG is the header's colour type, after 8 signature bytes, 8 of chunk length and
    // type, 4 of width, 4 of height and 1 of bit depth; 3 means paletted.
    ASSERT_EQ(3, test::readBytes(folder.path("paletted.png")).at(25));
    const QImage grey = test::loadPng(folder.path("grey.png"));
    ASSERT_EQ(QSize(288, 170), grey.size());
    ASSERT_EQ(qRgb(255, 255, 255), grey.pixel(3, 0));

    struct Case {
        const char* name;
        std::uint8_t indexOf0; // what the pixels of colour 0 and of colour 1 become
        std::uint8_t indexOf1;
        std::uint16_t firstEntry;
    };
    // In the grey picture colour 0 is black, word 0, which Palette.555 first has at entry 2, and
    // colour 1 is white, entry 1: hence indices 2 and 1. The paletted one keeps 0 and 1, with red
    // as its first entry.
    const Case cases[] = {{"paletted.png", 0, 1, 0x7C00}, {"grey.png", 2, 1, 0x1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CliResult result =
            runCli({"img-compose", "--image", folder.path(c.name), "--name1",
                    folder.path("name.raw"), "--name2", folder.path("name.raw"), "-o",
                    folder.path("out.img"), "--palette-file", folder.path("Palette.555")});
        ASSERT_EQ(0, result.exit) << describe(result);
        const Bytes img = test::readBytes(folder.path("out.img"));
        int wrong = 0;
        for (int y = 0; y < 170; ++y) {
            for (int x = 0; x < 288; ++x)
                wrong += test::pixelIndex(img, x, y) != (bit(x, y) ? c.indexOf1 : c.indexOf0);
        }
        EXPECT_EQ(0, wrong) << "pixels whose index differs";
        EXPECT_EQ(c.firstEntry, test::paletteWord(img, 0));
    }
}

} // namespace

namespace {

// A copy of quarnel-cli alone in `folder`, without its picture module; and the module's path
// there.
struct CliAlone {
    std::string program;
    std::string module;
};

CliAlone copyCliAlone(const test::TempFolder& folder) {
#ifdef _WIN32
    // The copy takes the runtime DLLs that it shares with Qt, and nothing of Qt.
    const CliAlone alone{folder.path("quarnel-cli.exe"), folder.path("libquarnel-cli-qt.dll")};
    // Keeps the separator at the end. With no separator in the path, npos + 1 wraps to 0 and the
    // result is empty, so the DLLs are looked for in the current folder.
    const std::string cliFolder =
        test::cliPath().substr(0, test::cliPath().find_last_of("/\\") + 1);
    for (const char* dll : {"libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"})
        test::writeBytes(folder.path(dll), test::readBytes(cliFolder + dll));
    test::writeBytes(alone.program, test::readBytes(test::cliPath()));
#else
    const CliAlone alone{folder.path("quarnel-cli"), folder.path("libquarnel-cli-qt.so")};
    test::writeBytes(alone.program, test::readBytes(test::cliPath()));
    // The copy is written as plain bytes, so the right to run it is set separately. ASSERT_EQ can
    // be used only in a function returning void, hence EXPECT_EQ: a failed chmod is reported and
    // the paths are still returned.
    EXPECT_EQ(0, ::chmod(alone.program.c_str(), 0755));
#endif
    return alone;
}

// quarnel-cli loads its picture module only when a command draws a picture: without the module
// beside it, PNG files are written and read all the same (the IMG comes back byte for byte, a
// batch of PNG parts is extracted), and each command that draws says what is missing, once,
// writing nothing.
TEST(CliPictureModule, MissingModuleFailsOnlyTheCommandsThatDraw) {
    test::TempFolder folder;
    const auto [alone, module] = copyCliAlone(folder);
    const Bytes img = test::makeImgBytes(168, 8);
    test::writeBytes(folder.path("track.img"), img);
    test::writeBytes(folder.path("Palette.555"), test::makeDistinctPalette555());

    test::CliResult extracted = test::runProgram(
        alone, {"img-extract", folder.path("track.img"), "--image", folder.path("image.png"),
                "--name1", folder.path("name1.png"), "--name2", folder.path("name2.png")});
    ASSERT_EQ(0, extracted.exit) << describe(extracted);
    test::CliResult composed = test::runProgram(
        alone, {"img-compose", "--image", folder.path("image.png"), "--name1",
                folder.path("name1.png"), "--name2", folder.path("name2.png"), "-o",
                folder.path("composed.img"), "--palette-file", folder.path("Palette.555")});
    ASSERT_EQ(0, composed.exit) << describe(composed);
    EXPECT_TRUE(test::bytesEqual(img, test::readBytes(folder.path("composed.img"))));

    test::CliResult palette =
        test::runProgram(alone, {"palette-extract", folder.path("palette.png"), "--palette-file",
                                 folder.path("Palette.555")});
    ASSERT_EQ(0, palette.exit) << describe(palette);
    test::CliResult created = test::runProgram(alone, {"palette-create", folder.path("palette.png"),
                                                       "--palette-file", folder.path("again.555")});
    ASSERT_EQ(0, created.exit) << describe(created);
    EXPECT_TRUE(test::bytesEqual(test::makeDistinctPalette555(),
                                 test::readBytes(folder.path("again.555"))));

    // composed.img was written by the copy a few lines above, so this run depends on img-compose
    // having worked. Parts are named after their IMG, and they are PNG files although no format is
    // given.
    test::CliResult batch =
        test::runProgram(alone, {"img-extract", "--output-dir", folder.path("parts"),
                                 folder.path("track.img"), folder.path("composed.img")});
    EXPECT_EQ(0, batch.exit) << describe(batch);
    EXPECT_TRUE(contains(batch.out, "2 of 2 files extracted.")) << batch.out;
    EXPECT_TRUE(test::exists(folder.path("parts/composed_name2.png")));

    const struct {
        std::vector<std::string> arguments;
        std::string destination;
    } drawing[] = {
        {{"preview", folder.path("track.img"), "-o", folder.path("preview.png")},
         folder.path("preview.png")},
        {{"palette-show", "-o", folder.path("swatches.png"), "--palette-file",
          folder.path("Palette.555")},
         folder.path("swatches.png")},
    };
    const std::string message = "Drawn pictures need '" + module + "', which could not be loaded";
    for (const auto& command : drawing) {
        SCOPED_TRACE(command.arguments.front());
        test::CliResult result = test::runProgram(alone, command.arguments);
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ("", result.out);
        // Position 0 puts the message at the very start of the error output, and a count of one
        // newline leaves no room for it to be repeated on a further finished line.
        EXPECT_EQ(0u, result.err.find(message)) << result.err;
        EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
        EXPECT_FALSE(test::exists(command.destination));
    }
    // The fits are made and their lines shown before they are drawn: then the same one failure.
    test::CliResult fits =
        test::runProgram(alone, {"img-compose", "--image", folder.path("image.png"),
                                 "--palette-file", folder.path("Palette.555"), "--remap", "nearest",
                                 "--preview", folder.path("fits.png")});
    // The run has no --name1, --name2 or -o, only --preview. Its standard output is left unchecked
    // because the lines about the fits come before the drawing fails; the error output must still
    // hold nothing ahead of the message.
    EXPECT_EQ(1, fits.exit) << describe(fits);
    EXPECT_EQ(0u, fits.err.find(message)) << fits.err;
    EXPECT_EQ(1, std::count(fits.err.begin(), fits.err.end(), '\n')) << fits.err;
    EXPECT_FALSE(test::exists(folder.path("fits.png")));
}

} // namespace
