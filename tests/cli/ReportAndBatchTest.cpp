// img-compose --report-colours, and img-info and img-extract over several files.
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

// A palette whose usable part ends at its first zero entry after entry 0 (entry 5), with an
// entry that has bit 15 set; and a circuit image of black with a few stray colours.
class CliColourReport : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes palette(512, 0);
        const std::uint16_t words[] = {0x0000, 0x7FFF, 0x7C00, 0x03E0, 0x801F, 0x0000, 0x4210};
        for (std::size_t i = 0; i < std::size(words); ++i)
            test::Put_U16(palette, 2 * i, words[i]);
        test::Write_Bytes(folder.Path("Palette.555"), palette);

        image = Bytes(288 * 167 * 3, 0);
        auto put = [this](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * 288 + x);
            image[at] = r;
            image[at + 1] = g;
            image[at + 2] = b;
        };
        put(5, 0, 128, 128, 128); // entry 6 holds it, but lies past the usable part
        put(6, 0, 128, 128, 128);
        put(0, 1, 128, 128, 128);
        put(0, 2, 200, 200, 0); // as far from red as from green: the lower entry wins
        put(1, 2, 200, 200, 0);
        put(3, 2, 0, 0, 255); // only entry 4 has it, with bit 15 set
        put(100, 166, 0, 0, 255);
        put(287, 166, 250, 100, 0);
        put(9, 9, 7, 7, 7);        // packs to 0: matches entry 0
        put(10, 9, 255, 255, 255); // matches entry 1
        test::Write_Bytes(folder.Path("image.raw"), image);
        test::Save_Png(test::Image_From_Raw(image, 288, 167), folder.Path("image.png"));
        test::Write_Bytes(folder.Path("name.raw"), Bytes(3468, 0));
    }

    test::Cli_Result Compose(const std::string& image_file) {
        return Run_Cli({"img-compose", "--image", folder.Path(image_file), "--name1",
                        folder.Path("name.raw"), "--name2", folder.Path("name.raw"), "-o",
                        folder.Path("out.img"), "--palette-file", folder.Path("Palette.555"),
                        "--report-colours"});
    }

    test::Temp_Folder folder;
    Bytes image;
};

TEST_F(CliColourReport, ListsEveryStrayColourOnceMostFrequentFirst) {
    const std::string expected =
        "4 colours are not in the palette, which may match entries 0 to 5; most frequent first:\n"
        "R:128 G:128 B:128: 3 pixels, first at (5, 0), nearest entry 1 (R:248 G:248 B:248) at "
        "distance 207.8\n"
        "R:200 G:200 B:0: 2 pixels, first at (0, 2), nearest entry 2 (R:248 G:0 B:0) at "
        "distance 205.7\n"
        "R:0 G:0 B:255: 2 pixels, first at (3, 2), nearest entry 0 (R:0 G:0 B:0) at "
        "distance 255.0\n"
        "R:250 G:100 B:0: 1 pixel, first at (287, 166), nearest entry 2 (R:248 G:0 B:0) at "
        "distance 100.0\n";
    for (const char* source : {"image.raw", "image.png"}) {
        SCOPED_TRACE(source);
        test::Cli_Result result = Compose(source);
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_EQ(expected, result.Out);
        // The full list replaces the message about the first colour alone.
        EXPECT_FALSE(Contains(result.Err, "not in Palette")) << result.Err;
        EXPECT_TRUE(Contains(result.Err, "Error : 2\nNothing was written")) << result.Err;
        EXPECT_FALSE(test::Exists(folder.Path("out.img")));
    }
}

TEST_F(CliColourReport, ImageWhoseColoursAllMatchIsComposed) {
    const Bytes black(288 * 167 * 3, 0);
    test::Write_Bytes(folder.Path("image.raw"), black);
    test::Cli_Result result = Compose("image.raw");
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ("Circuit Image succesfully loaded\n", result.Out);
    EXPECT_EQ(std::size_t{288 * 167 + 5196}, test::Read_Bytes(folder.Path("out.img")).size());
}

TEST_F(CliColourReport, OtherFailuresAreReportedAsWithoutTheOption) {
    test::Write_Bytes(folder.Path("Palette.555"), Bytes(100, 1));
    test::Cli_Result result = Compose("image.raw");
    EXPECT_EQ(1, result.Exit) << Describe(result);
    EXPECT_EQ("", result.Out);
    EXPECT_TRUE(Contains(result.Err, "Bad Palette.555 file\nError : 1\n")) << result.Err;
}

// Three IMG files, the middle one cut short.
class CliBatch : public ::testing::Test {
protected:
    void SetUp() override {
        first = test::Make_Img_Bytes(167, 31);
        last = test::Make_Img_Bytes(170, 32);
        test::Write_Bytes(folder.Path("alder.img"), first);
        test::Write_Bytes(folder.Path("broken.img"), Bytes(first.begin(), first.end() - 1));
        test::Write_Bytes(folder.Path("ridge.v2.img"), last);
    }
    std::vector<std::string> Files() const {
        return {folder.Path("alder.img"), folder.Path("broken.img"), folder.Path("ridge.v2.img")};
    }

    test::Temp_Folder folder;
    Bytes first;
    Bytes last;
};

TEST_F(CliBatch, InfoReportsEveryFile) {
    std::vector<std::string> arguments{"img-info"};
    for (const std::string& file : Files())
        arguments.push_back(file);
    test::Cli_Result result = Run_Cli(arguments);
    EXPECT_EQ(1, result.Exit) << Describe(result);
    EXPECT_EQ("file: " + folder.Path("alder.img") + "\nresult: 0\nwidth: 288\nheight: 167\n" +
                  "file: " + folder.Path("broken.img") + "\nresult: 2\nwidth: 288\nheight: 167\n" +
                  "file: " + folder.Path("ridge.v2.img") + "\nresult: 0\nwidth: 288\nheight: 170\n",
              result.Out);
    EXPECT_EQ(folder.Path("broken.img") + ": Error : 2\n", result.Err);

    test::Cli_Result good =
        Run_Cli({"img-info", folder.Path("alder.img"), folder.Path("ridge.v2.img")});
    EXPECT_EQ(0, good.Exit) << Describe(good);
}

TEST_F(CliBatch, ExtractGoesOnPastABadFile) {
    const std::string out = folder.Path("parts");
    std::vector<std::string> arguments{"img-extract", "--output-dir", out};
    for (const std::string& file : Files())
        arguments.push_back(file);
    test::Cli_Result result = Run_Cli(arguments);
    EXPECT_EQ(1, result.Exit) << Describe(result);
    auto parts = [&out](const std::string& name, const std::string& extension) {
        return out + "/" + name + "_image" + extension + ", " + out + "/" + name + "_palette" +
               extension + ", " + out + "/" + name + "_name1" + extension + ", " + out + "/" +
               name + "_name2" + extension;
    };
    EXPECT_EQ(folder.Path("alder.img") + ": 288 x 167, wrote " + parts("alder", ".png") + "\n" +
                  folder.Path("ridge.v2.img") + ": 288 x 170, wrote " + parts("ridge.v2", ".png") +
                  "\n2 of 3 files extracted.\n",
              result.Out);
    EXPECT_EQ(folder.Path("broken.img") + ": Error : 2\n", result.Err);
    const std::vector<std::string> expected = {
        "alder_image.png",    "alder_name1.png",    "alder_name2.png",    "alder_palette.png",
        "ridge.v2_image.png", "ridge.v2_name1.png", "ridge.v2_name2.png", "ridge.v2_palette.png"};
    std::vector<std::string> written;
    for (const std::string& name : expected) {
        if (test::Exists(out + "/" + name))
            written.push_back(name);
    }
    EXPECT_EQ(expected, written);
    EXPECT_FALSE(test::Exists(out + "/broken_image.png"));

    // The last file's parts hold its own content.
    const QImage image = test::Load_Png(out + "/ridge.v2_image.png");
    ASSERT_EQ(QSize(288, 170), image.size());
    EXPECT_EQ(test::Pixel_Index(last, 287, 169), image.pixelIndex(287, 169));
    EXPECT_EQ(test::Unpack_Rgb(test::Palette_Word(last, 255)), image.color(255));
    const QImage name2 = test::Load_Png(out + "/ridge.v2_name2.png");
    EXPECT_EQ(test::Unpack_Rgb(test::Name_Word(last, 1, 5, 7)), name2.pixel(5, 7));
}

TEST_F(CliBatch, RawPartsEqualTheSingleFileExports) {
    const std::string out = folder.Path("raw");
    test::Cli_Result result = Run_Cli({"img-extract", folder.Path("alder.img"),
                                       folder.Path("ridge.v2.img"), "--output-dir", out, "--raw"});
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_TRUE(Contains(result.Out, "2 of 2 files extracted.\n")) << result.Out;
    for (const char* name : {"alder", "ridge.v2"}) {
        SCOPED_TRACE(name);
        test::Cli_Result single =
            Run_Cli({"img-extract", folder.Path(std::string(name) + ".img"), "--image",
                     folder.Path("image.raw"), "--palette", folder.Path("palette.raw"), "--name1",
                     folder.Path("name1.raw"), "--name2", folder.Path("name2.raw")});
        ASSERT_EQ(0, single.Exit) << Describe(single);
        for (const char* part : {"image", "palette", "name1", "name2"}) {
            SCOPED_TRACE(part);
            EXPECT_TRUE(
                test::Bytes_Equal(test::Read_Bytes(folder.Path(std::string(part) + ".raw")),
                                  test::Read_Bytes(out + "/" + name + "_" + part + ".raw")));
        }
    }
}

TEST_F(CliBatch, SameNameTwiceIsNotOverwritten) {
    test::Temp_Folder other;
    test::Write_Bytes(other.Path("alder.img"), last);
    const std::string out = folder.Path("parts");
    test::Cli_Result result = Run_Cli({"img-extract", folder.Path("alder.img"),
                                       other.Path("alder.img"), "--output-dir", out, "--raw"});
    EXPECT_EQ(1, result.Exit) << Describe(result);
    EXPECT_TRUE(Contains(result.Err, other.Path("alder.img") + ": skipped")) << result.Err;
    EXPECT_TRUE(Contains(result.Out, "1 of 2 files extracted.")) << result.Out;
    // The first file's parts stay: 167 rows.
    EXPECT_EQ(std::size_t{288 * 167 * 3}, test::Read_Bytes(out + "/alder_image.raw").size());
}

TEST_F(CliBatch, RefusedCombinations) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"img-extract", folder.Path("alder.img"), folder.Path("ridge.v2.img"), "--image",
          folder.Path("x.raw")},
         "several IMG files need --output-dir"},
        {{"img-extract", folder.Path("alder.img"), "--output-dir", folder.Path("p"), "--image",
          folder.Path("x.raw")},
         "--output-dir names every part itself"},
        {{"img-extract", folder.Path("alder.img"), "--image", folder.Path("x.raw"), "--raw"},
         "--raw goes with --output-dir"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        test::Cli_Result result = Run_Cli(arguments);
        EXPECT_EQ(2, result.Exit) << Describe(result);
        EXPECT_TRUE(Contains(result.Err, message)) << result.Err;
        EXPECT_FALSE(test::Exists(folder.Path("x.raw")));
        EXPECT_FALSE(test::Exists(folder.Path("p")));
    }
}

} // namespace

namespace {

TEST(CliBatchProgress, ShownOnATerminalForMoreThanFiveFiles) {
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("track.img"), test::Make_Img_Bytes(167, 3));
    for (std::size_t count : {5u, 6u}) {
        SCOPED_TRACE(count);
        std::vector<std::string> arguments{"img-info"};
        for (std::size_t i = 0; i < count; ++i)
            arguments.push_back(folder.Path("track.img"));
        test::Cli_Result terminal = test::Run_Cli_On_Terminal(arguments);
        EXPECT_EQ(0, terminal.Exit) << Describe(terminal);
        const std::string last = "[" + std::to_string(count) + "/" + std::to_string(count) + "] ";
        if (count > 5) {
            EXPECT_TRUE(Contains(terminal.Err, "\r\x1b[K[1/6] " + folder.Path("track.img")))
                << terminal.Err;
            EXPECT_TRUE(Contains(terminal.Err, last)) << terminal.Err;
            // The line is cleared at the end: nothing is left standing on the terminal.
            EXPECT_EQ("\r\x1b[K", terminal.Err.substr(terminal.Err.size() - 4));
        } else {
            EXPECT_EQ("", terminal.Err);
        }
        // Not on a file, however many.
        test::Cli_Result file = Run_Cli(arguments);
        EXPECT_EQ("", file.Err);
        EXPECT_EQ(terminal.Out, file.Out);
    }
}

} // namespace
