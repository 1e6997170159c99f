// preview and palette-show: pictures of the expected size whose image areas hold exactly the
// IMG's colours, drawn without a display.
#include <QImage>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"

namespace {

using test::Bytes;
using test::Run_Cli;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliPreview, DrawsEveryPixelAtItsScale) {
    test::Temp_Folder folder;
    const int height = 168;
    const Bytes img = test::Make_Img_Bytes(height, 41);
    test::Write_Bytes(folder.Path("track.img"), img);
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{}, 2}, {{"--scale", "1"}, 1}, {{"--scale", "3"}, 3}};
    for (const auto& [options, scale] : cases) {
        SCOPED_TRACE(scale);
        std::vector<std::string> arguments{"preview", folder.Path("track.img"), "-o",
                                           folder.Path("preview.png")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        test::Cli_Result result = Run_Cli(arguments);
        ASSERT_EQ(0, result.Exit) << Describe(result);
        EXPECT_EQ("", result.Out + result.Err);

        const QImage picture = test::Load_Png(folder.Path("preview.png"));
        ASSERT_EQ(QSize(304 * scale, (height + 73) * scale), picture.size());
        // Each image pixel is a scale x scale block: check its first and last corner.
        int wrong = 0;
        auto check = [&, scale = scale](int left, int top, int x, int y, QRgb expected) {
            const int px = (left + x) * scale;
            const int py = (top + y) * scale;
            wrong += picture.pixel(px, py) != expected;
            wrong += picture.pixel(px + scale - 1, py + scale - 1) != expected;
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < 288; ++x)
                check(8, 24, x, y,
                      test::Unpack_Rgb(test::Palette_Word(img, test::Pixel_Index(img, x, y))));
        }
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 68; ++x) {
                check(8, height + 48, x, y, test::Unpack_Rgb(test::Name_Word(img, 0, x, y)));
                check(152, height + 48, x, y, test::Unpack_Rgb(test::Name_Word(img, 1, x, y)));
            }
        }
        EXPECT_EQ(0, wrong) << "pixels that differ";
        // The label above the circuit image is drawn: its row is not all background.
        const QRgb background = picture.pixel(0, 0);
        bool drawn = false;
        for (int x = 8 * scale; x < 200 * scale && !drawn; ++x) {
            for (int y = 8 * scale; y < 24 * scale && !drawn; ++y)
                drawn = picture.pixel(x, y) != background;
        }
        EXPECT_TRUE(drawn);
    }
}

TEST(CliPreview, RefusesBadFilesAndScales) {
    test::Temp_Folder folder;
    const Bytes img = test::Make_Img_Bytes(167, 2);
    test::Write_Bytes(folder.Path("short.img"), Bytes(img.begin(), img.begin() + 700));
    test::Write_Bytes(folder.Path("track.img"), img);
    const std::string out = folder.Path("out.png");
    struct Case {
        std::vector<std::string> Arguments;
        int Exit;
        std::string Message;
    };
    const Case cases[] = {
        {{"preview", folder.Path("short.img"), "-o", out}, 1, "Error : 2\n"},
        {{"preview", folder.Path("missing.img"), "-o", out}, 1, "Error : 1\n"},
        {{"preview", folder.Path("track.img"), "-o", out, "--scale", "0"}, 2, "--scale"},
        {{"preview", folder.Path("track.img"), "-o", out, "--scale", "17"}, 2, "--scale"},
        {{"preview", folder.Path("track.img")}, 2, "--output is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        test::Cli_Result result = Run_Cli(c.Arguments);
        EXPECT_EQ(c.Exit, result.Exit) << Describe(result);
        EXPECT_TRUE(Contains(result.Err, c.Message)) << result.Err;
        if (c.Exit == 2) {
            EXPECT_TRUE(Contains(result.Err, "Usage: quarnel-cli preview ")) << result.Err;
        }
        EXPECT_FALSE(test::Exists(out));
    }
}

TEST(CliPaletteShow, DrawsAGridOfEveryEntry) {
    test::Temp_Folder folder;
    const Bytes words = test::Make_Distinct_Palette_555();
    test::Write_Bytes(folder.Path("Palette.555"), words);
    test::Cli_Result result = Run_Cli({"palette-show", "--palette-file", folder.Path("Palette.555"),
                                       "--output", folder.Path("grid.png")});
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ("", result.Out + result.Err);
    const QImage picture = test::Load_Png(folder.Path("grid.png"));
    ASSERT_EQ(QSize(592, 612), picture.size());
    for (int i = 0; i < 256; ++i) {
        // A swatch's corners, clear of the index written in its middle.
        const int left = 8 + (i % 16) * 36 + 1;
        const int top = 28 + (i / 16) * 36 + 1;
        const QRgb expected = test::Unpack_Rgb(test::Get_U16(words, 2 * i));
        EXPECT_EQ(expected, picture.pixel(left, top)) << "entry " << i;
        EXPECT_EQ(expected, picture.pixel(left + 33, top + 33)) << "entry " << i;
    }
    // The index is written in the middle of the swatch: not every pixel there is the colour.
    const int middle_left = 8 + 1, middle_top = 28 + 1;
    const QRgb first = picture.pixel(middle_left, middle_top);
    bool labelled = false;
    for (int y = middle_top + 8; y < middle_top + 26; ++y) {
        for (int x = middle_left + 8; x < middle_left + 26; ++x)
            labelled = labelled || picture.pixel(x, y) != first;
    }
    EXPECT_TRUE(labelled);

    test::Write_Bytes(folder.Path("short.555"), Bytes(511, 1));
    test::Cli_Result refused = Run_Cli({"palette-show", "--palette-file", folder.Path("short.555"),
                                        "-o", folder.Path("short.png")});
    EXPECT_EQ(1, refused.Exit) << Describe(refused);
    EXPECT_TRUE(Contains(refused.Err, "is 511 bytes, but a Palette.555 must be exactly 512 bytes"))
        << refused.Err;
    EXPECT_FALSE(test::Exists(folder.Path("short.png")));
}

} // namespace
