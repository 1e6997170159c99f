// PNG in place of raw files: img-extract writes PNGs that decode to exactly the IMG's indices,
// palette and name images; img-compose takes indexed PNGs with their own palette and other PNGs
// through Palette.555; palette-create and palette-extract take 16 x 16 PNGs.
#include <QImage>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"

namespace {

using test::Bytes;
using test::Run_Cli;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliPngExtract, PngsDecodeToTheImgContent) {
    test::Temp_Folder folder;
    const int height = 169;
    const Bytes img = test::Make_Img_Bytes(height, 21);
    test::Write_Bytes(folder.Path("source.img"), img);

    test::Cli_Result result =
        Run_Cli({"img-extract", folder.Path("source.img"), "--image", folder.Path("image.png"),
                 "--palette", folder.Path("palette.PNG"), "--name1", folder.Path("name1.png"),
                 "--name2", folder.Path("name2.png")});
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ("", result.Out + result.Err);

    const QImage image = test::Load_Png(folder.Path("image.png"));
    ASSERT_EQ(QSize(288, height), image.size());
    ASSERT_EQ(QImage::Format_Indexed8, image.format());
    ASSERT_EQ(256, image.colorCount());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(test::Unpack_Rgb(test::Palette_Word(img, i)), image.color(i)) << "entry " << i;
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 288; ++x)
            wrong += image.pixelIndex(x, y) != test::Pixel_Index(img, x, y);
    }
    EXPECT_EQ(0, wrong) << "pixels whose index differs";

    // The palette as a 16 x 16 swatch, entry i at column i % 16, row i / 16.
    const QImage palette = test::Load_Png(folder.Path("palette.PNG"));
    ASSERT_EQ(QSize(16, 16), palette.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(test::Unpack_Rgb(test::Palette_Word(img, i)), palette.pixel(i % 16, i / 16))
            << "entry " << i;

    for (int name = 0; name < 2; ++name) {
        SCOPED_TRACE(name);
        const QImage picture =
            test::Load_Png(folder.Path("name" + std::to_string(name + 1) + ".png"));
        ASSERT_EQ(QSize(68, 17), picture.size());
        EXPECT_FALSE(picture.hasAlphaChannel());
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 68; ++x)
                ASSERT_EQ(test::Unpack_Rgb(test::Name_Word(img, name, x, y)), picture.pixel(x, y))
                    << x << ", " << y;
        }
    }
}

TEST(CliPngCompose, RoundTripRebuildsTheImgByteForByte) {
    test::Temp_Folder folder;
    for (int height : {167, 170}) {
        SCOPED_TRACE(height);
        Bytes img = test::Make_Img_Bytes(height, static_cast<std::uint32_t>(height));
        // Two entries with one colour: the pixels keep whichever index they had.
        test::Put_U16(img, 60 + 2 * 9, test::Palette_Word(img, 4));
        img[572] = 4;
        img[573] = 9;
        test::Write_Bytes(folder.Path("source.img"), img);
        test::Cli_Result extracted =
            Run_Cli({"img-extract", folder.Path("source.img"), "--image", folder.Path("image.png"),
                     "--name1", folder.Path("name1.png"), "--name2", folder.Path("name2.png")});
        ASSERT_EQ(0, extracted.Exit) << Describe(extracted);

        // No Palette.555 exists: an indexed circuit image never needs one.
        test::Cli_Result composed =
            Run_Cli({"img-compose", "--image", folder.Path("image.png"), "--name1",
                     folder.Path("name1.png"), "--name2", folder.Path("name2.png"), "-o",
                     folder.Path("composed.img"), "--palette-file", folder.Path("Palette.555")});
        ASSERT_EQ(0, composed.Exit) << Describe(composed);
        EXPECT_EQ("Circuit Image succesfully loaded\n", composed.Out);
        EXPECT_EQ("", composed.Err);
        EXPECT_TRUE(test::Bytes_Equal(img, test::Read_Bytes(folder.Path("composed.img"))));
        EXPECT_FALSE(test::Exists(folder.Path("Palette.555")));
    }
}

// Palette entries and name pixels go out as the colours they show, which have no bit 15: a word
// with that bit comes back with it cleared, and nothing else changes.
TEST(CliPngCompose, RoundTripClearsBit15OfPaletteAndNameWords) {
    test::Temp_Folder folder;
    const int height = 168;
    Bytes img = test::Make_Img_Bytes(height, 31);
    const std::size_t names = 572 + 288 * height;
    const std::size_t words[] = {60 + 2 * 7, 60 + 2 * 255, names + 2 * (3 * 68 + 5),
                                 names + 2312 + 2 * (16 * 68 + 67)};
    Bytes expected = img;
    for (std::size_t at : words) {
        test::Put_U16(img, at, static_cast<std::uint16_t>(test::Get_U16(img, at) | 0x8000));
        test::Put_U16(expected, at, static_cast<std::uint16_t>(test::Get_U16(img, at) & 0x7FFF));
    }
    test::Write_Bytes(folder.Path("source.img"), img);
    test::Cli_Result extracted =
        Run_Cli({"img-extract", folder.Path("source.img"), "--image", folder.Path("image.png"),
                 "--name1", folder.Path("name1.png"), "--name2", folder.Path("name2.raw")});
    ASSERT_EQ(0, extracted.Exit) << Describe(extracted);
    test::Cli_Result composed = Run_Cli(
        {"img-compose", "--image", folder.Path("image.png"), "--name1", folder.Path("name1.png"),
         "--name2", folder.Path("name2.raw"), "-o", folder.Path("composed.img")});
    ASSERT_EQ(0, composed.Exit) << Describe(composed);
    ASSERT_FALSE(test::Bytes_Equal(img, expected));
    EXPECT_TRUE(test::Bytes_Equal(expected, test::Read_Bytes(folder.Path("composed.img"))));
}

// An indexed PNG made elsewhere: a short colour table whose entries 1 and 3 pack to one word.
TEST(CliPngCompose, IndexedPngKeepsItsIndicesAndBringsItsPalette) {
    test::Temp_Folder folder;
    QImage image(288, 168, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(16, 32, 48), qRgb(255, 255, 255), qRgb(23, 39, 55)});
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 288; ++x)
            image.setPixel(x, y, static_cast<uint>((x + 3 * y) % 4));
    }
    test::Save_Png(image, folder.Path("image.png"));
    // The names as raw files: the two kinds of input mix freely.
    test::Write_Bytes(folder.Path("name.raw"), Bytes(3468, 0x80));
    ASSERT_EQ(QImage::Format_Indexed8, test::Load_Png(folder.Path("image.png")).format());

    test::Cli_Result result = Run_Cli(
        {"img-compose", "--image", folder.Path("image.png"), "--name1", folder.Path("name.raw"),
         "--name2", folder.Path("name.raw"), "--output", folder.Path("out.img")});
    ASSERT_EQ(0, result.Exit) << Describe(result);

    const Bytes img = test::Read_Bytes(folder.Path("out.img"));
    ASSERT_EQ(std::size_t{288 * 168 + 5196}, img.size());
    test::Cli_Result info = Run_Cli({"img-info", folder.Path("out.img")});
    EXPECT_EQ("result: 0\nwidth: 288\nheight: 168\n", info.Out);
    const std::uint16_t expected_palette[] = {0x0000, 0x0886, 0x7FFF, 0x0886};
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(i < 4 ? expected_palette[i] : 0, test::Palette_Word(img, i)) << "entry " << i;
    int wrong = 0;
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 288; ++x)
            wrong += test::Pixel_Index(img, x, y) != (x + 3 * y) % 4;
    }
    EXPECT_EQ(0, wrong) << "pixels whose index differs";
    EXPECT_EQ(0x4210, test::Name_Word(img, 1, 67, 16));
}

class CliPngMatch : public ::testing::Test {
protected:
    void SetUp() override {
        img = test::Img_With_Distinct_Palette(167, 5);
        test::Write_Bytes(folder.Path("source.img"), img);
        test::Write_Bytes(folder.Path("Palette.555"), test::Make_Distinct_Palette_555());
        test::Cli_Result extracted =
            Run_Cli({"img-extract", folder.Path("source.img"), "--image", folder.Path("image.raw"),
                     "--name1", folder.Path("name1.raw"), "--name2", folder.Path("name2.raw")});
        ASSERT_EQ(0, extracted.Exit) << Describe(extracted);
        rgb = test::Image_From_Raw(test::Read_Bytes(folder.Path("image.raw")), 288, 167);
    }

    test::Cli_Result Compose(const std::string& image, const std::string& name1 = "name1.raw",
                             const std::string& name2 = "name2.raw") {
        return Run_Cli({"img-compose", "--image", folder.Path(image), "--name1", folder.Path(name1),
                        "--name2", folder.Path(name2), "--output", folder.Path("out.img"),
                        "--palette-file", folder.Path("Palette.555")});
    }

    test::Temp_Folder folder;
    Bytes img;
    QImage rgb;
};

TEST_F(CliPngMatch, RgbPngIsMatchedAgainstPalette555) {
    test::Save_Png(rgb.convertToFormat(QImage::Format_RGB888), folder.Path("image.png"));
    ASSERT_NE(QImage::Format_Indexed8, test::Load_Png(folder.Path("image.png")).format());
    test::Cli_Result result = Compose("image.png");
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ("Circuit Image succesfully loaded\n", result.Out);
    EXPECT_TRUE(test::Bytes_Equal(img, test::Read_Bytes(folder.Path("out.img"))));
}

TEST_F(CliPngMatch, RgbPngColourNotInPaletteIsRefusedAsARawOne) {
    QImage wrong = rgb.convertToFormat(QImage::Format_RGB888);
    wrong.setPixel(40, 2, qRgb(255, 0, 0)); // 0x7C00: not among the distinct words
    test::Save_Png(wrong, folder.Path("image.png"));
    test::Cli_Result result = Compose("image.png");
    EXPECT_EQ(1, result.Exit) << Describe(result);
    EXPECT_EQ("", result.Out);
    EXPECT_TRUE(Contains(result.Err, "Color (R:255 G:0 B:0) not in Palette\nError : 2\n"))
        << result.Err;
    EXPECT_FALSE(test::Exists(folder.Path("out.img")));
}

TEST_F(CliPngMatch, NamePngsArePackedLikeRawOnes) {
    for (int name = 1; name <= 2; ++name) {
        const std::string stem = "name" + std::to_string(name);
        test::Save_Png(test::Image_From_Raw(test::Read_Bytes(folder.Path(stem + ".raw")), 68, 17),
                       folder.Path(stem + ".png"));
    }
    test::Cli_Result result = Compose("image.raw", "name1.png", "name2.png");
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_TRUE(test::Bytes_Equal(img, test::Read_Bytes(folder.Path("out.img"))));
}

TEST_F(CliPngMatch, WrongSizeNamesTheSizeFoundAndExpected) {
    struct Case {
        const char* Image;
        const char* Name1;
        QSize Size;
        bool Indexed;
        std::string Message;
    };
    const std::string circuit = " pixels, but a circuit image must be 288 wide and 167 to 170 high";
    const std::string name = " pixels, but a name image must be 68 x 17";
    const Case cases[] = {
        {"small.png", "name1.raw", QSize(288, 166), true, "is 288 x 166" + circuit},
        {"tall.png", "name1.raw", QSize(288, 171), false, "is 288 x 171" + circuit},
        {"narrow.png", "name1.raw", QSize(287, 170), true, "is 287 x 170" + circuit},
        {"image.raw", "name.png", QSize(68, 18), false, "is 68 x 18" + name},
        {"image.raw", "name.png", QSize(69, 17), true, "is 69 x 17" + name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        QImage picture(c.Size, c.Indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        if (c.Indexed)
            picture.setColorTable({qRgb(8, 8, 8)});
        picture.fill(0);
        const std::string png = std::string(c.Image) == "image.raw" ? c.Name1 : c.Image;
        test::Save_Png(picture, folder.Path(png));
        test::Cli_Result result = Compose(c.Image, c.Name1);
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_TRUE(
            Contains(result.Err, std::string("'") + folder.Path(png) + "' " + c.Message + "."))
            << result.Err;
        EXPECT_TRUE(Contains(result.Err, "Nothing was written")) << result.Err;
        EXPECT_FALSE(test::Exists(folder.Path("out.img")));
    }
}

TEST_F(CliPngMatch, MissingOrUndecodablePng) {
    test::Write_Bytes(folder.Path("text.png"), test::To_Bytes("not a picture"));
    // A header cut short, and one that gives no size: refused before any pixel is decoded.
    const Bytes valid = test::Make_Png(288, 167, 8, 2, std::vector<Bytes>(167, Bytes(864, 0)));
    test::Write_Bytes(folder.Path("cut.png"), Bytes(valid.begin(), valid.begin() + 20));
    test::Write_Bytes(folder.Path("zero-wide.png"), test::Make_Png(0, 167, 8, 2, {}));
    // A whole header of an accepted size, then pixels cut short.
    test::Write_Bytes(folder.Path("no-pixels.png"), Bytes(valid.begin(), valid.begin() + 60));
    const std::pair<const char*, const char*> cases[] = {
        {"missing.png", "Error : 4\n"},
        {"text.png", "is not a PNG image that can be read (it does not start as a PNG does)"},
        {"cut.png", "is not a PNG image that can be read (its header cannot be read)"},
        {"zero-wide.png", "is not a PNG image that can be read (its header cannot be read)"},
        {"no-pixels.png", "is not a PNG image that can be read"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        test::Cli_Result result = Compose(file);
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_TRUE(Contains(result.Err, message)) << result.Err;
        EXPECT_FALSE(test::Exists(folder.Path("out.img")));
    }
}

TEST(CliPngPalette, ExtractAndCreateThroughA16By16Png) {
    test::Temp_Folder folder;
    const Bytes words = test::Make_Distinct_Palette_555();
    test::Write_Bytes(folder.Path("Palette.555"), words);
    test::Cli_Result extracted = Run_Cli({"palette-extract", folder.Path("palette.png"),
                                          "--palette-file", folder.Path("Palette.555")});
    ASSERT_EQ(0, extracted.Exit) << Describe(extracted);
    const QImage palette = test::Load_Png(folder.Path("palette.png"));
    ASSERT_EQ(QSize(16, 16), palette.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(test::Unpack_Rgb(test::Get_U16(words, 2 * i)), palette.pixel(i % 16, i / 16));

    test::Cli_Result created = Run_Cli(
        {"palette-create", folder.Path("palette.png"), "--palette-file", folder.Path("again.555")});
    ASSERT_EQ(0, created.Exit) << Describe(created);
    EXPECT_TRUE(test::Bytes_Equal(words, test::Read_Bytes(folder.Path("again.555"))));

    // A picture of any other size converts nothing.
    test::Save_Png(palette.copy(0, 0, 16, 15), folder.Path("short.png"));
    test::Cli_Result refused = Run_Cli(
        {"palette-create", folder.Path("short.png"), "--palette-file", folder.Path("again.555")});
    EXPECT_EQ(1, refused.Exit) << Describe(refused);
    EXPECT_TRUE(Contains(refused.Err, "is 16 x 15 pixels, but a palette picture must be 16 x 16"))
        << refused.Err;
    EXPECT_TRUE(test::Bytes_Equal(words, test::Read_Bytes(folder.Path("again.555"))));
}

} // namespace

namespace {

// Two colours: a paletted picture keeps its indices; a 1-bit grey one, which QImage also hands
// over with a colour table, is matched against Palette.555 like any picture without a palette.
TEST(CliPngCompose, TwoColourPicturesByTheirColourType) {
    test::Temp_Folder folder;
    Bytes palette(512, 0);
    test::Put_U16(palette, 0, 0x1234);
    test::Put_U16(palette, 2, 0x7FFF); // white is entry 1; entry 2 (zero, black) ends the palette
    test::Write_Bytes(folder.Path("Palette.555"), palette);
    test::Write_Bytes(folder.Path("name.raw"), Bytes(3468, 0));

    auto bit = [](int x, int y) { return (x / 3 + y) % 2; };
    QImage paletted(288, 170, QImage::Format_Indexed8);
    paletted.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    std::vector<Bytes> rows;
    for (int y = 0; y < 170; ++y) {
        Bytes row(36, 0);
        for (int x = 0; x < 288; ++x) {
            paletted.setPixel(x, y, static_cast<uint>(bit(x, y)));
            if (bit(x, y))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        rows.push_back(row);
    }
    test::Save_Png(paletted, folder.Path("paletted.png"));
    test::Write_Bytes(folder.Path("grey.png"), test::Make_Png(288, 170, 1, 0, rows));
    ASSERT_EQ(3, test::Read_Bytes(folder.Path("paletted.png")).at(25));
    const QImage grey = test::Load_Png(folder.Path("grey.png"));
    ASSERT_EQ(QSize(288, 170), grey.size());
    ASSERT_EQ(qRgb(255, 255, 255), grey.pixel(3, 0));

    struct Case {
        const char* Name;
        std::uint8_t Index_Of_0; // what the pixels of colour 0 and of colour 1 become
        std::uint8_t Index_Of_1;
        std::uint16_t First_Entry;
    };
    const Case cases[] = {{"paletted.png", 0, 1, 0x7C00}, {"grey.png", 2, 1, 0x1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::Cli_Result result =
            Run_Cli({"img-compose", "--image", folder.Path(c.Name), "--name1",
                     folder.Path("name.raw"), "--name2", folder.Path("name.raw"), "-o",
                     folder.Path("out.img"), "--palette-file", folder.Path("Palette.555")});
        ASSERT_EQ(0, result.Exit) << Describe(result);
        const Bytes img = test::Read_Bytes(folder.Path("out.img"));
        int wrong = 0;
        for (int y = 0; y < 170; ++y) {
            for (int x = 0; x < 288; ++x)
                wrong += test::Pixel_Index(img, x, y) != (bit(x, y) ? c.Index_Of_1 : c.Index_Of_0);
        }
        EXPECT_EQ(0, wrong) << "pixels whose index differs";
        EXPECT_EQ(c.First_Entry, test::Palette_Word(img, 0));
    }
}

} // namespace

namespace {

// quarnel-cli loads its PNG module only when a command needs it: without the module beside it,
// raw conversions still work and a PNG command says what is missing.
TEST(CliPngModule, MissingModuleFailsOnlyThePngCommands) {
    test::Temp_Folder folder;
    const std::string alone = folder.Path("quarnel-cli");
    test::Write_Bytes(alone, test::Read_Bytes(QUARNEL_CLI_PATH));
    ASSERT_EQ(0, ::chmod(alone.c_str(), 0755));
    test::Write_Bytes(folder.Path("track.img"), test::Make_Img_Bytes(167, 8));

    test::Cli_Result raw = test::Run_Program(
        alone, {"img-extract", folder.Path("track.img"), "--image", folder.Path("a.raw")});
    EXPECT_EQ(0, raw.Exit) << Describe(raw);
    EXPECT_TRUE(test::Exists(folder.Path("a.raw")));
    test::Cli_Result png = test::Run_Program(
        alone, {"img-extract", folder.Path("track.img"), "--image", folder.Path("a.png")});
    EXPECT_EQ(1, png.Exit) << Describe(png);
    EXPECT_TRUE(Contains(png.Err, "PNG files and pictures need '" +
                                      folder.Path("libquarnel-cli-qt.so") +
                                      "', which could not be loaded"))
        << png.Err;
    EXPECT_FALSE(test::Exists(folder.Path("a.png")));
}

} // namespace
