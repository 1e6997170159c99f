// preview and palette-show: pictures of the expected size whose image areas hold exactly the
// IMG's colours, drawn without a display.
#include <QImage>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"

namespace {

using test::Bytes;
using test::runCli;

// An empty part is found in any text, so a message passed here has to be non-empty for the check
// to mean anything.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliPreview, DrawsEveryPixelAtItsScale) {
    test::TempFolder folder;
    const int height = 168;
    const Bytes img = test::makeImgBytes(height, 41);
    test::writeBytes(folder.path("track.img"), img);
    // The first case gives no option and so pins the default scale, 2. Each run writes the same
    // preview.png, so a later scale must replace the earlier picture: with a height of 168 the
    // sizes are 608 x 482, 304 x 241 and 912 x 723.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{}, 2}, {{"--scale", "1"}, 1}, {{"--scale", "3"}, 3}};
    for (const auto& [options, scale] : cases) {
        SCOPED_TRACE(scale);
        std::vector<std::string> arguments{"preview", folder.path("track.img"), "-o",
                                           folder.path("preview.png")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        test::CliResult result = runCli(arguments);
        ASSERT_EQ(0, result.exit) << describe(result);
        EXPECT_EQ("", result.out + result.err);

        const QImage picture = test::loadPng(folder.path("preview.png"));
        // The unscaled page is 8 + 288 + 8 = 304 wide. Its height is 24 above the circuit image,
        // the image itself, 24 between it and the names, 17 for the names and 8 below: height +
        // 73. A wrong size ends the test here, before a pixel outside the picture is asked for.
        ASSERT_EQ(QSize(304 * scale, (height + 73) * scale), picture.size());
        // Each image pixel is a scale x scale block: check its first and last corner.
        int wrong = 0;
        // scale is a structured binding, which C++17 does not let a lambda capture through [&], so
        // it is copied under the same name.
        auto check = [&, scale = scale](int left, int top, int x, int y, QRgb expected) {
            // At scale 3 the circuit image's pixel (0, 0), placed at (8, 24), fills columns 24 to
            // 26 and rows 72 to 74: the corners read are (24, 72) and (26, 74). At scale 1 both
            // reads hit one pixel, so a wrong one counts twice.
            const int px = (left + x) * scale;
            const int py = (top + y) * scale;
            wrong += picture.pixel(px, py) != expected;
            wrong += picture.pixel(px + scale - 1, py + scale - 1) != expected;
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < 288; ++x)
                check(8, 24, x, y,
                      test::unpackRgb(test::paletteWord(img, test::pixelIndex(img, x, y))));
        }
        // The names stand side by side, 24 unscaled rows below the circuit image: the first covers
        // columns 8 to 75, the second 152 to 219. Their words are colours themselves, so no
        // palette lookup is made.
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 68; ++x) {
                check(8, height + 48, x, y, test::unpackRgb(test::nameWord(img, 0, x, y)));
                check(152, height + 48, x, y, test::unpackRgb(test::nameWord(img, 1, x, y)));
            }
        }
        EXPECT_EQ(0, wrong) << "pixels that differ";
        // The label above the circuit image is drawn: its row is not all background.
        const QRgb background = picture.pixel(0, 0);
        bool drawn = false;
        // One differing pixel is enough. The area ends before row 24, where the circuit image
        // starts, so the image itself cannot count as the label.
        for (int x = 8 * scale; x < 200 * scale && !drawn; ++x) {
            for (int y = 8 * scale; y < 24 * scale && !drawn; ++y)
                drawn = picture.pixel(x, y) != background;
        }
        EXPECT_TRUE(drawn);
    }
}

TEST(CliPreview, RefusesBadFilesAndScales) {
    test::TempFolder folder;
    const Bytes img = test::makeImgBytes(167, 2);
    // 700 bytes hold the 60 before the palette, the 512 of the palette and only 128 of the 288 x
    // 167 pixels.
    test::writeBytes(folder.path("short.img"), Bytes(img.begin(), img.begin() + 700));
    test::writeBytes(folder.path("track.img"), img);
    const std::string out = folder.path("out.png");
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string message;
    };
    // Exit 1 goes with a file that cannot be used, exit 2 with arguments that are refused. The
    // exit 2 cases name the whole track.img, so only the arguments can be at fault.
    const Case cases[] = {
        {{"preview", folder.path("short.img"), "-o", out},
         1,
         folder.path("short.img") + ": Error : 2\n"},
        {{"preview", folder.path("missing.img"), "-o", out},
         1,
         folder.path("missing.img") + ": Error : 1\n"},
        {{"preview", folder.path("track.img"), "-o", out, "--scale", "0"}, 2, "--scale"},
        {{"preview", folder.path("track.img"), "-o", out, "--scale", "17"}, 2, "--scale"},
        {{"preview", folder.path("track.img")}, 2, "--output is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        test::CliResult result = runCli(c.arguments);
        EXPECT_EQ(c.exit, result.exit) << describe(result);
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
        if (c.exit == 2) {
            EXPECT_TRUE(contains(result.err, "Usage: quarnel-cli preview ")) << result.err;
        }
        // The cases share out.png, so a file made by one would also fail every later case.
        EXPECT_FALSE(test::exists(out));
    }
}

TEST(CliPaletteShow, DrawsAGridOfEveryEntry) {
    test::TempFolder folder;
    const Bytes words = test::makeDistinctPalette555();
    test::writeBytes(folder.path("Palette.555"), words);
    test::CliResult result = runCli({"palette-show", "--palette-file", folder.path("Palette.555"),
                                     "--output", folder.path("grid.png")});
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ("A picture can use all 256 entries: none after entry 0 is black (0).\n", result.out);
    EXPECT_EQ("", result.err);
    const QImage picture = test::loadPng(folder.path("grid.png"));
    // 16 cells of 36 pixels plus 8 on each side give 592; 28 rows above the grid and 8 below it
    // give 612.
    ASSERT_EQ(QSize(592, 612), picture.size());
    // Swatches are 34 pixels square on a pitch of 36. Entry 17 is in column 1, row 1: its swatch
    // starts at (45, 65) and its last corner is (78, 98).
    for (int i = 0; i < 256; ++i) {
        // A swatch's corners, clear of the index written in its middle.
        const int left = 8 + (i % 16) * 36 + 1;
        const int top = 28 + (i / 16) * 36 + 1;
        const QRgb expected = test::unpackRgb(test::getU16(words, 2 * i));
        EXPECT_EQ(expected, picture.pixel(left, top)) << "entry " << i;
        EXPECT_EQ(expected, picture.pixel(left + 33, top + 33)) << "entry " << i;
    }
    // The index is written in the middle of the swatch: not every pixel there is the colour.
    const int middleLeft = 8 + 1, middleTop = 28 + 1;
    const QRgb first = picture.pixel(middleLeft, middleTop);
    bool labelled = false;
    for (int y = middleTop + 8; y < middleTop + 26; ++y) {
        for (int x = middleLeft + 8; x < middleLeft + 26; ++x)
            labelled = labelled || picture.pixel(x, y) != first;
    }
    EXPECT_TRUE(labelled);

    test::writeBytes(folder.path("short.555"), Bytes(511, 1));
    test::CliResult refused = runCli({"palette-show", "--palette-file", folder.path("short.555"),
                                      "-o", folder.path("short.png")});
    EXPECT_EQ(1, refused.exit) << describe(refused);
    EXPECT_TRUE(contains(refused.err, "is 511 bytes, but a Palette.555 must be exactly 512 bytes"))
        << refused.err;
    EXPECT_FALSE(test::exists(folder.path("short.png")));
}

// On a system with no font at all (here an empty font folder, for fontconfig and for Qt's own
// font folder), both pictures are drawn without their labels, never with empty boxes for
// letters, and a warning says why.
TEST(CliPictures, WithoutAFontTheLabelsAreLeftOutWithAWarning) {
    test::TempFolder folder;
    ASSERT_TRUE(test::makeFolder(folder.path("fonts")));
    const std::string config = folder.path("fonts.conf");
    // The cache folder also lies in the temporary folder, so a font cache kept elsewhere is
    // neither read nor changed.
    test::writeBytes(config, test::toBytes("<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                           folder.path("fonts") + "</dir><cachedir>" +
                                           folder.path("cache") + "</cachedir></fontconfig>\n"));
    test::writeBytes(folder.path("track.img"), test::makeImgBytes(167, 6));
    test::writeBytes(folder.path("Palette.555"), Bytes(512, 0)); // every swatch black
    // Both runs below have to start while this object lives, or they could find the system's
    // fonts; it lasts to the end of the test.
    const test::ScopedEnvironment noFonts{{"FONTCONFIG_FILE", config},
                                          {"QT_QPA_FONTDIR", folder.path("fonts")}};
    const std::string warning =
        "No font was found, so the labels were left out (install fonts-dejavu-core).\n";

    const test::CliResult preview =
        runCli({"preview", folder.path("track.img"), "-o", folder.path("preview.png")});
    ASSERT_EQ(0, preview.exit) << describe(preview);
    EXPECT_EQ("", preview.out);
    EXPECT_EQ(warning, preview.err);
    const QImage page = test::loadPng(folder.path("preview.png"));
    ASSERT_EQ(QSize(304 * 2, (167 + 73) * 2), page.size());
    // The label's place above the circuit image is left as background.
    const QRgb background = page.pixel(0, 0);
    int drawn = 0;
    for (int y = 8 * 2; y < 24 * 2; ++y) {
        for (int x = 8 * 2; x < 200 * 2; ++x)
            drawn += page.pixel(x, y) != background;
    }
    EXPECT_EQ(0, drawn) << "pixels drawn where the label would be";

    const test::CliResult show =
        runCli({"palette-show", "--palette-file", folder.path("Palette.555"), "-o",
                folder.path("grid.png")});
    ASSERT_EQ(0, show.exit) << describe(show);
    EXPECT_EQ(warning, show.err);
    const QImage grid = test::loadPng(folder.path("grid.png"));
    ASSERT_EQ(QSize(592, 612), grid.size());
    // Every swatch is black throughout: no index, and no box in its place.
    int marked = 0;
    for (int i = 0; i < 256; ++i) {
        const int left = 8 + (i % 16) * 36 + 1;
        const int top = 28 + (i / 16) * 36 + 1;
        // The whole 34 x 34 swatch is read, not only its corners, since a box in place of the
        // index would stand away from them.
        for (int y = top; y < top + 34; ++y) {
            for (int x = left; x < left + 34; ++x)
                marked += grid.pixel(x, y) != qRgb(0, 0, 0);
        }
    }
    EXPECT_EQ(0, marked) << "pixels drawn over the swatches";
}

} // namespace
