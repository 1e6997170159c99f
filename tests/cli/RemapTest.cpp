// img-compose --remap: a picture that fits comes out byte for byte as without it, colours that
// are not in the palette are replaced and counted, and refused values change nothing; with
// --preview, the picture and both fits are drawn side by side instead, and nothing else written.
#include <QImage>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"
#include "colour/Rgb555.h"
#include "support/PaletteFixtures.h"

namespace {

using test::Bytes;
using test::coarsePalette;
using test::runCli;

// The lowest height that the import takes (167 to 170). Raw files, IMG sizes and preview positions
// below are all worked out from it.
constexpr int Height = 167;
constexpr std::size_t Pixels = 288 * Height;

// Pixel i of the picture that fits takes entry IndexOf(i).
std::uint8_t indexOf(std::size_t i) {
    // Entries 0 to 26 only. 7 and 27 have no common factor, so 27 neighbours in a row take 27
    // different entries, and the row number shifts the pattern: pixel 0 takes entry 0, pixel 1
    // entry 7, pixel 288 entry (2016 + 1) % 27 = 19. A pixel put out of place therefore shows.
    return static_cast<std::uint8_t>((i * 7 + i / 288) % 27);
}

// Rows 60 to 69, full width: pixels 17280 to 20159, 2880 in all. The pixel counts in the expected
// messages and the divisor of the dither test's average rest on this size.
bool inBand(std::size_t i) {
    return i / 288 >= 60 && i / 288 < 70;
}

// A folder with the coarse palette as Palette.555, a circuit image in its colours and the same
// with a band of a colour that is not in it and three red pixels of another.
class CliRemap : public ::testing::Test {
protected:
    // gtest runs this on a new CliRemap before each test, so every test starts from the same
    // palette and pictures. The palette comes first, since the pictures' colours are taken from
    // it.
    void SetUp() override {
        m_palette = coarsePalette();
        // 256 words of 2 bytes, entry j at byte 2 * j.
        Bytes paletteFile(512, 0);
        for (std::size_t j = 0; j < 256; ++j)
            test::putU16(paletteFile, 2 * j, m_palette[j]);
        test::writeBytes(m_folder.path("Palette.555"), paletteFile);

        Bytes fits;
        for (std::size_t i = 0; i < Pixels; ++i) {
            const colour::RgbTriple rgb = colour::color555ToRgb(m_palette[indexOf(i)]);
            // Low bits that the match drops: still the entry's colour.
            fits.insert(fits.end(), {static_cast<std::uint8_t>(rgb.red | (i % 8)), rgb.green,
                                     static_cast<std::uint8_t>(rgb.blue | 5)});
        }
        // The edited picture starts as a copy, so outside the band and the strays it must still
        // come out with the entries of indexOf.
        Bytes edited = fits;
        for (std::size_t i = 0; i < Pixels; ++i) {
            if (inBand(i)) {
                edited[3 * i] = Band.red;
                edited[3 * i + 1] = Band.green;
                edited[3 * i + 2] = Band.blue;
            }
        }
        for (std::size_t at : Strays) {
            edited[3 * at] = Stray.red;
            edited[3 * at + 1] = Stray.green;
            edited[3 * at + 2] = Stray.blue;
        }
        // Each picture is written both as raw bytes and as PNG from the same pixels, so a test can
        // run both ways in and expect one result.
        for (const auto& [name, raw] : {std::pair{"fits", fits}, std::pair{"edited", edited}}) {
            test::writeBytes(m_folder.path(std::string(name) + ".raw"), raw);
            test::savePng(test::imageFromRaw(raw, 288, Height),
                          m_folder.path(std::string(name) + ".png"));
        }
        // A black name image: 68 * 17 pixels of 3 bytes are 3468 bytes. It serves as both names,
        // as no test here looks at them apart from whole-file comparisons.
        test::writeBytes(m_folder.path("name.raw"), Bytes(3468, 0));
    }

    // Runs img-compose on files of the test's folder, with further options put last. It checks
    // nothing itself, because some tests expect the run to fail; the caller looks at the exit
    // code. It already gives --palette-file, so a test that needs another palette builds its own
    // command line.
    test::CliResult compose(const std::string& image, const std::string& output,
                            const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments = {"img-compose",
                                              "--image",
                                              m_folder.path(image),
                                              "--name1",
                                              m_folder.path("name.raw"),
                                              "--name2",
                                              m_folder.path("name.raw"),
                                              "-o",
                                              m_folder.path(output),
                                              "--palette-file",
                                              m_folder.path("Palette.555")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runCli(arguments);
    }

    // The entry of pixel i, counted row after row as in indexOf: the indexes start at byte 572 of
    // the IMG file.
    std::uint8_t indexIn(const Bytes& img, std::size_t i) const { return img[572 + i]; }

    // Its green, 170, lies well away from the palette's 128 and 248, which leaves dithering
    // something to mix.
    static constexpr colour::RgbTriple Band{90, 170, 40};
    // With the low bits dropped this is (240, 8, 8), still one step of red short of entry 18, so
    // it counts as a colour that is not in the palette.
    static constexpr colour::RgbTriple Stray{240, 10, 10};
    // The pixels lie in row 0, row 100 and at the very end, all outside the band. The two sets
    // therefore add up without overlap: 2880 + 3 = 2883 replaced pixels. A stray moved into rows
    // 60 to 69 would change that count and the dither test's average.
    static constexpr std::size_t Strays[] = {3, 288 * 100 + 5, Pixels - 1};
    static constexpr int StrayEntry = 18; // (248, 0, 0)

    test::TempFolder m_folder;
    colour::PaletteWords m_palette{};
};

TEST_F(CliRemap, PictureThatFitsComesOutByteForByteAsWithoutIt) {
    for (const char* source : {"fits.raw", "fits.png"}) {
        SCOPED_TRACE(source);
        test::CliResult plain = compose(source, "plain.img");
        ASSERT_EQ(0, plain.exit) << describe(plain);
        // The reference is the tool's own output for the same source without --remap; plain.img is
        // overwritten on the second pass, so it is read within the loop.
        const Bytes expected = test::readBytes(m_folder.path("plain.img"));
        for (const char* mode : {"nearest", "dither"}) {
            SCOPED_TRACE(mode);
            test::CliResult remapped = compose(source, "remapped.img", {"--remap", mode});
            ASSERT_EQ(0, remapped.exit) << describe(remapped);
            // The count must be 0 although SetUp changed low bits: a red of 128 stored as 131
            // still belongs to its entry and is no replacement.
            EXPECT_EQ(std::string("Remapped (") + mode +
                          "): 0 pixels in 0 colours that are not in the palette; largest "
                          "distance 0.0 (CIELAB delta E).\nCircuit Image succesfully loaded\n",
                      remapped.out);
            EXPECT_EQ("", remapped.err);
            EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(m_folder.path("remapped.img"))));
        }
    }
}

TEST_F(CliRemap, IndexedPngIsFittedToPalette555) {
    // An indexed PNG of the IMG made from the picture that fits: its table is Palette.555 itself,
    // so the fit changes nothing.
    test::CliResult plain = compose("fits.raw", "plain.img");
    ASSERT_EQ(0, plain.exit) << describe(plain);
    test::CliResult extracted = runCli(
        {"img-extract", m_folder.path("plain.img"), "--image", m_folder.path("indexed.png")});
    ASSERT_EQ(0, extracted.exit) << describe(extracted);
    test::CliResult remapped = compose("indexed.png", "remapped.img", {"--remap", "dither"});
    ASSERT_EQ(0, remapped.exit) << describe(remapped);
    EXPECT_EQ("Remapped (dither): 0 pixels in 0 colours that are not in the palette; largest "
              "distance 0.0 (CIELAB delta E).\nCircuit Image succesfully loaded\n",
              remapped.out);
    EXPECT_TRUE(test::bytesEqual(test::readBytes(m_folder.path("plain.img")),
                                 test::readBytes(m_folder.path("remapped.img"))));

    // An indexed PNG with a table of its own, some of whose colours are not in Palette.555: it is
    // fitted exactly as the same picture in RGB, its own palette set aside.
    QImage indexed(288, Height, QImage::Format_Indexed8);
    // Thirty colours: 0 to 26 are the palette's first 27 entries, 27 is the band's green, 28 the
    // stray red and 29 a third colour, (33, 200, 120).
    QList<QRgb> table;
    for (int j = 0; j < 27; ++j)
        table.append(test::unpackRgb(m_palette[static_cast<std::size_t>(j)]));
    table.append({qRgb(Band.red, Band.green, Band.blue), qRgb(Stray.red, Stray.green, Stray.blue),
                  qRgb(33, 200, 120)});
    // The table has to be set before the pixels, since setPixel refuses an index that lies beyond
    // the table.
    indexed.setColorTable(table);
    // 5 and 3 have no common factor, so all 30 entries turn up: the green (27) at x 0, y 9, the
    // red (28) at x 5, y 1, and the third colour (29) at x 4, y 3.
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < 288; ++x)
            indexed.setPixel(x, y, static_cast<uint>((x * 5 + y * 3) % table.size()));
    }
    test::savePng(indexed, m_folder.path("own.png"));
    test::savePng(indexed.convertToFormat(QImage::Format_RGB32), m_folder.path("own-rgb.png"));
    test::CliResult kept = compose("own.png", "kept.img");
    ASSERT_EQ(0, kept.exit) << describe(kept);
    // Without --remap the picture's own palette is kept, the stray red at entry 28.
    EXPECT_EQ(fixtures::word(Stray.red, Stray.green, Stray.blue),
              test::paletteWord(test::readBytes(m_folder.path("kept.img")), 28));
    for (const char* mode : {"nearest", "dither"}) {
        SCOPED_TRACE(mode);
        test::CliResult own = compose("own.png", "own.img", {"--remap", mode});
        ASSERT_EQ(0, own.exit) << describe(own);
        test::CliResult rgb = compose("own-rgb.png", "rgb.img", {"--remap", mode});
        ASSERT_EQ(0, rgb.exit) << describe(rgb);
        // Equal messages mean equal counts and distances, whichever way the picture was stored.
        EXPECT_EQ(rgb.out, own.out);
        EXPECT_EQ(0u, own.out.find(std::string("Remapped (") + mode + "): "));
        // Without this check the comparison could pass with nothing replaced in either run. The
        // leading colon and space tie the 0 to the whole count, so 10 pixels would not match.
        EXPECT_EQ(std::string::npos, own.out.find(": 0 pixels")) << own.out;
        const Bytes ownImg = test::readBytes(m_folder.path("own.img"));
        EXPECT_TRUE(test::bytesEqual(test::readBytes(m_folder.path("rgb.img")), ownImg));
        // All 256 words must be those of Palette.555; an IMG that kept the PNG's own table would
        // already differ at entry 27 or later, or in the order of its colours.
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ(m_palette[static_cast<std::size_t>(j)], test::paletteWord(ownImg, j)) << j;
    }
}

// The message names the red, not the green: pixel 3 is a stray, while the band starts only at
// pixel 60 * 288 = 17280. The picture is read in order and the first colour without an entry ends
// the import.
TEST_F(CliRemap, WithoutItTheFirstColourNotInThePaletteStillStops) {
    test::CliResult result = compose("edited.raw", "out.img");
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ("", result.out);
    const std::string edited = m_folder.path("edited.raw");
    EXPECT_EQ(edited + ": Color (R:240 G:10 B:10) not in Palette\n" + edited +
                  ": Error : 2\nNothing was written: the import of --image '" + edited +
                  "' failed.\n",
              result.err);
    EXPECT_FALSE(test::exists(m_folder.path("out.img")));
}

// Nearest by eye, worked out from the CIELAB formulas apart from the tool: the band's green,
// (90, 170, 40), is entry 3, (0, 128, 0), at 18.0; the stray red, (240, 10, 10), is entry 18,
// (248, 0, 0), at 5.1.
TEST_F(CliRemap, NearestReplacesEachColourByItsNearestEntry) {
    constexpr int BandEntry = 3;
    for (const char* source : {"edited.raw", "edited.png"}) {
        SCOPED_TRACE(source);
        test::CliResult result = compose(source, "out.img", {"--remap", "nearest"});
        ASSERT_EQ(0, result.exit) << describe(result);
        // 10 rows of 288 and 3 strays make 2883 pixels. The largest distance is the band's 18.0,
        // as the red lies only 5.1 from its entry.
        EXPECT_EQ("Remapped (nearest): 2883 pixels in 2 colours that are not in the palette; "
                  "largest distance 18.0 (CIELAB delta E).\nCircuit Image succesfully loaded\n",
                  result.out);
        const Bytes img = test::readBytes(m_folder.path("out.img"));
        // 5196 bytes are not circuit pixels: 572 before them and two names of 2312 after. The size
        // is checked before the loop below indexes into the file.
        ASSERT_EQ(288 * Height + 5196u, img.size());
        for (std::size_t i = 0; i < Pixels; ++i) {
            const bool stray = i == Strays[0] || i == Strays[1] || i == Strays[2];
            // Pixel 3 must be 18, pixel 17280 must be 3, and pixel 4, which was left alone, 28 %
            // 27 = 1.
            const int expected = stray ? StrayEntry : inBand(i) ? BandEntry : indexOf(i);
            ASSERT_EQ(expected, indexIn(img, i)) << i;
        }
    }
}

TEST_F(CliRemap, DitherSpreadsTheBandOverSeveralEntriesAndLeavesTheRest) {
    test::CliResult result = compose("edited.png", "out.img", {"--remap", "dither"});
    ASSERT_EQ(0, result.exit) << describe(result);
    // The match stops before the distance, which is not worked out here for dithering.
    EXPECT_EQ(0u, result.out.find("Remapped (dither): 2883 pixels in 2 colours that are not in "
                                  "the palette; largest distance "))
        << result.out;
    const Bytes img = test::readBytes(m_folder.path("out.img"));
    std::set<int> bandEntries;
    double green = 0;
    for (std::size_t i = 0; i < Pixels; ++i) {
        const bool stray = i == Strays[0] || i == Strays[1] || i == Strays[2];
        // Strays are left out of both branches: no single entry is expected of a dithered pixel
        // whose colour is not in the palette.
        if (inBand(i) && !stray) {
            bandEntries.insert(indexIn(img, i));
            green += colour::color555ToRgb(m_palette[indexIn(img, i)]).green;
        } else if (!stray) {
            // Pixels whose colour is in the palette keep their entry even right beside the band,
            // so the error spread by dithering must not reach them.
            ASSERT_EQ(indexOf(i), indexIn(img, i)) << i;
        }
    }
    // Nearest alone would give entry 3 throughout, a green of 128. An average of 170 needs a
    // mixture, such as 35 % at 248 and 65 % at 128: 128 + 0.35 * 120 = 170.
    EXPECT_GT(bandEntries.size(), 1u);
    // The band's green, 170, lies between the palette's 128 and 248; its average stays close.
    EXPECT_NEAR(Band.green, green / (288 * 10), 3.0);
}

TEST_F(CliRemap, RefusedCommandLinesWriteNothing) {
    // Only the start of the error output is compared. For the option given twice that is just the
    // program's name, which leaves the rest of the wording open.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--remap", "blend"},
         "quarnel-cli: --remap: 'blend' is not a way of remapping: give nearest or dither\n"},
        {{"--remap", "Nearest"},
         "quarnel-cli: --remap: 'Nearest' is not a way of remapping: give nearest or dither\n"},
        {{"--remap", "dither", "--report-colours"},
         "quarnel-cli: --remap places every colour, so --report-colours would have nothing to "
         "list: give one of them\n"},
        {{"--remap", "nearest", "--remap", "dither"}, "quarnel-cli: "},
    };
    for (const auto& [more, message] : cases) {
        SCOPED_TRACE(more[1]);
        test::CliResult result = compose("edited.raw", "out.img", more);
        // A refused command line ends with 2, unlike a failed import, which ends with 1.
        EXPECT_EQ(2, result.exit) << describe(result);
        EXPECT_EQ(0u, result.err.find(message)) << result.err;
        EXPECT_FALSE(test::exists(m_folder.path("out.img")));
    }
}

// The preview's layout: a margin of 8, panels of 288 x 167 every 296 pixels from the left
// margin, 24 pixels from the top; 896 x (167 + 78) in all.
constexpr int PanelTop = 24;
// Panels 0, 1 and 2 start at 8, 304 and 600. The last one ends at 600 + 288 = 888, and the right
// margin of 8 makes up the width of 896.
int panelLeft(int panel) {
    return 8 + 296 * panel;
}

TEST_F(CliRemap, PreviewDrawsThePictureAndBothFitsSideBySide) {
    const Bytes edited = test::readBytes(m_folder.path("edited.raw"));
    // The dithered IMG, composed as usual, gives the dithered panel's entries.
    test::CliResult dithered = compose("edited.raw", "dithered.img", {"--remap", "dither"});
    ASSERT_EQ(0, dithered.exit) << describe(dithered);
    const Bytes ditheredImg = test::readBytes(m_folder.path("dithered.img"));

    // Whichever mode is given, both fits are drawn; a PNG as a raw file.
    for (const auto& [mode, source] :
         {std::pair{"nearest", "edited.raw"}, std::pair{"dither", "edited.png"}}) {
        SCOPED_TRACE(source);
        // Names and an output given, as a batch's command line has them: neither read (they do
        // not exist) nor written.
        const test::CliResult result = runCli(
            {"img-compose", "--image", m_folder.path(source), "--name1",
             m_folder.path("missing1.raw"), "--name2", m_folder.path("missing2.raw"), "--output",
             m_folder.path("out.img"), "--palette-file", m_folder.path("Palette.555"), "--remap",
             mode, "--preview", m_folder.path("preview.png")});
        ASSERT_EQ(0, result.exit) << describe(result);
        // Both lines are expected in this order on both passes, although the second asks for
        // dither only.
        EXPECT_EQ(0u, result.out.find("Remapped (nearest): 2883 pixels in 2 colours that are not "
                                      "in the palette; largest distance 18.0 (CIELAB delta E).\n"
                                      "Remapped (dither): 2883 pixels in 2 colours that are not "
                                      "in the palette; largest distance "))
            << result.out;
        EXPECT_EQ(std::string::npos, result.out.find("succesfully")) << result.out;
        EXPECT_FALSE(test::exists(m_folder.path("out.img")));

        const QImage page = test::loadPng(m_folder.path("preview.png"));
        ASSERT_EQ(QSize(896, 167 + 78), page.size());
        // Differing pixels are counted for each panel and checked once at the end, so a shifted
        // panel gives one failure instead of up to 48096.
        std::size_t wrong[3] = {0, 0, 0};
        for (std::size_t i = 0; i < Pixels; ++i) {
            const int x = static_cast<int>(i % 288);
            // Pixel 288 is the first of the second row and so lies at y 25. The comparisons
            // include alpha: qRgb sets it to 255, so the page must be opaque.
            const int y = PanelTop + static_cast<int>(i / 288);
            // As painted: its own colour, low bits and all.
            wrong[0] += page.pixel(panelLeft(0) + x, y) !=
                        qRgb(edited[3 * i], edited[3 * i + 1], edited[3 * i + 2]);
            // Nearest, as worked out by hand (NearestReplacesEachColourByItsNearestEntry).
            const bool stray = i == Strays[0] || i == Strays[1] || i == Strays[2];
            const int nearest = stray ? StrayEntry : inBand(i) ? 3 : indexOf(i);
            wrong[1] += page.pixel(panelLeft(1) + x, y) !=
                        test::unpackRgb(m_palette[static_cast<std::size_t>(nearest)]);
            wrong[2] += page.pixel(panelLeft(2) + x, y) !=
                        test::unpackRgb(m_palette[indexIn(ditheredImg, i)]);
        }
        EXPECT_EQ(0u, wrong[0]);
        EXPECT_EQ(0u, wrong[1]);
        EXPECT_EQ(0u, wrong[2]);
        // Between and around the panels, the background.
        for (const int x : {0, 7, 8 + 288, 8 + 296 - 1, 895})
            EXPECT_EQ(page.pixel(0, 0), page.pixel(x, PanelTop + 80)) << x;
    }
    // The whole folder is compared, names in order with the capital P first, so any further file
    // fails the test. The single preview.png was written by both passes, and out.img is absent.
    std::vector<std::string> expected = {"Palette.555", "dithered.img", "edited.png",
                                         "edited.raw",  "fits.png",     "fits.raw",
                                         "name.raw",    "preview.png"};
    EXPECT_EQ(expected, m_folder.entries());
}

TEST_F(CliRemap, PreviewOfAPictureTheImportRefusesWritesNothing) {
    // 166 rows, one fewer than the import takes.
    test::writeBytes(m_folder.path("short.raw"), Bytes(288 * 166 * 3, 0));
    const std::string shortPicture = m_folder.path("short.raw");
    const std::string missing = m_folder.path("missing.raw");
    const std::string palette = m_folder.path("Palette.555");
    struct Case {
        std::vector<std::string> more;
        int exit;
        std::string err;
    };
    // Exit 1 stands for files that the import refuses, exit 2 for command lines. No case gives
    // names or an output, and no message may ask for them, as --preview does without.
    const Case cases[] = {
        {{"--image", shortPicture, "--remap", "nearest"},
         1,
         shortPicture + ": Circuit Image must be between 167 and 170 High\n"},
        {{"--image", missing, "--remap", "dither"},
         1,
         missing + ": Error : 4\n" + missing + ": File not found.\n"},
        {{"--image", m_folder.path("edited.raw"), "--remap", "dither", "--palette-file",
          m_folder.path("none.555")},
         1,
         m_folder.path("none.555") + ": File not found.\n"},
        {{"--image", m_folder.path("edited.raw")},
         2,
         "quarnel-cli: --preview draws the fits of --remap: give --remap nearest or dither\n"},
        {{"--image", m_folder.path("edited.raw"), "--report-colours"},
         2,
         "quarnel-cli: --preview draws the fits of --remap: give --remap nearest or dither\n"},
        {{"--image", m_folder.path("edited.raw"), "--remap", "nearest", "--report-colours"},
         2,
         "quarnel-cli: --remap places every colour"},
        {{"--remap", "nearest"}, 2, "quarnel-cli: --image is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.more.size() > 1 ? c.more[1] : c.more[0]);
        std::vector<std::string> arguments = {"img-compose", "--preview",
                                              m_folder.path("preview.png")};
        // One case brings a palette file of its own, which does not exist; the good one is added
        // only to the others, so that each run gives the option once.
        if (std::find(c.more.begin(), c.more.end(), "--palette-file") == c.more.end())
            arguments.insert(arguments.end(), {"--palette-file", palette});
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const test::CliResult result = runCli(arguments);
        EXPECT_EQ(c.exit, result.exit) << describe(result);
        EXPECT_EQ(0u, result.err.find(c.err)) << result.err;
        // A picture that the import refuses says so as img-compose always did.
        if (c.exit == 1 && c.more[1] != m_folder.path("edited.raw")) {
            EXPECT_NE(std::string::npos, result.err.find("Nothing was written")) << result.err;
        }
        EXPECT_FALSE(test::exists(m_folder.path("preview.png")));
    }
}

TEST_F(CliRemap, WithoutPreviewTheNamesAndTheOutputAreStillRequired) {
    // Each pass leaves out one of the three options that --preview makes unnecessary and gives the
    // other two.
    for (const char* option : {"--name1", "--name2", "--output"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> arguments = {"img-compose", "--image", m_folder.path("edited.raw"),
                                              "--remap", "nearest"};
        for (const char* other : {"--name1", "--name2", "--output"}) {
            if (std::string(other) != option)
                arguments.insert(arguments.end(), {other, m_folder.path("x")});
        }
        const test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        // The file x is never created, yet the message is about the option left out, so the
        // command line has to be checked before the names are read.
        EXPECT_EQ(0u, result.err.find("quarnel-cli: " + std::string(option) + " is required"))
            << result.err;
    }
}

} // namespace
