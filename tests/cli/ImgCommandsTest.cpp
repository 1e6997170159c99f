// img-info, img-extract and img-compose, run through the real executable on IMG files and raw
// RGB files made here.
#include <algorithm>
#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "img/ImgFile.h"

namespace {

using test::Bytes;
using test::Run_Cli;

std::array<std::uint8_t, 3> Unpack(std::uint16_t word) {
    return {static_cast<std::uint8_t>((word & 0x7C00) >> 7),
            static_cast<std::uint8_t>((word & 0x03E0) >> 2),
            static_cast<std::uint8_t>((word & 0x001F) << 3)};
}

std::array<std::uint8_t, 3> Triple_At(const Bytes& bytes, std::size_t offset) {
    return {bytes.at(offset), bytes.at(offset + 1), bytes.at(offset + 2)};
}

// An IMG whose palette holds 256 distinct non-zero words: every pixel then comes back from an
// export, a palette match and an import with its own index, so a file composed from its
// exported parts must equal it byte for byte.
Bytes Img_With_Distinct_Palette(int height, std::uint32_t seed) {
    Bytes img = test::Make_Img_Bytes(height, seed);
    Bytes palette = test::Make_Distinct_Palette_555();
    std::copy(palette.begin(), palette.end(), img.begin() + 60);
    return img;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliImgInfo, PrintsResultWidthAndHeight) {
    test::Temp_Folder folder;
    Bytes valid = test::Make_Img_Bytes(167);
    test::Write_Bytes(folder.Path("valid.img"), valid);
    test::Write_Bytes(folder.Path("short.img"), Bytes(valid.begin(), valid.begin() + 100));
    struct Case {
        const char* File;
        int Exit;
        const char* Out;
        const char* Err;
    };
    const Case cases[] = {
        {"valid.img", 0, "result: 0\nwidth: 288\nheight: 167\n", ""},
        // The header that was read stays in the document although the size refuses it.
        {"short.img", 1, "result: 2\nwidth: 288\nheight: 167\n", "Error : 2\n"},
        {"missing.img", 1, "result: 1\nwidth: 0\nheight: 0\n", "Error : 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        test::Cli_Result result = Run_Cli({"img-info", folder.Path(c.File)});
        EXPECT_EQ(c.Exit, result.Exit) << Describe(result);
        EXPECT_EQ(c.Out, result.Out);
        EXPECT_EQ(c.Err, result.Err);
    }
}

TEST(CliImgExtract, WritesWhatTheExportsWrite) {
    test::Temp_Folder folder;
    const int height = 170;
    Bytes img = test::Make_Img_Bytes(height, 7);
    const std::string source = folder.Path("source.img");
    test::Write_Bytes(source, img);

    test::Cli_Result result =
        Run_Cli({"img-extract", source, "--image", folder.Path("image.raw"), "--palette",
                 folder.Path("palette.raw"), "--name1", folder.Path("name1.raw"), "--name2",
                 folder.Path("name2.raw")});
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ("", result.Out);
    EXPECT_EQ("", result.Err);

    auto document = std::make_unique<ImgFile>();
    ASSERT_EQ(Load_Result::Loaded, document->Load_IMG_File(source));
    document->Export_Circuit_Image(folder.Path("image.expected"));
    document->Export_Circuit_Palette(folder.Path("palette.expected"));
    document->Export_Circuit_Name_1(folder.Path("name1.expected"));
    document->Export_Circuit_Name_2(folder.Path("name2.expected"));
    struct Part {
        std::string Name;
        std::size_t Size;
    };
    const Part parts[] = {{"image", 146880}, {"palette", 768}, {"name1", 3468}, {"name2", 3468}};
    for (const Part& part : parts) {
        SCOPED_TRACE(part.Name);
        Bytes written = test::Read_Bytes(folder.Path(part.Name + ".raw"));
        EXPECT_EQ(part.Size, written.size());
        EXPECT_TRUE(
            test::Bytes_Equal(test::Read_Bytes(folder.Path(part.Name + ".expected")), written));
    }

    // A few triples worked out from the IMG file itself.
    const std::size_t pixels = 288 * height;
    auto palette_word = [&img](std::size_t index) { return test::Get_U16(img, 60 + 2 * index); };
    Bytes image = test::Read_Bytes(folder.Path("image.raw"));
    Bytes palette = test::Read_Bytes(folder.Path("palette.raw"));
    Bytes name1 = test::Read_Bytes(folder.Path("name1.raw"));
    Bytes name2 = test::Read_Bytes(folder.Path("name2.raw"));
    ASSERT_EQ(pixels * 3, image.size());
    EXPECT_EQ(Unpack(palette_word(0)), Triple_At(palette, 0));
    EXPECT_EQ(Unpack(palette_word(255)), Triple_At(palette, 765));
    EXPECT_EQ(Unpack(palette_word(img[572])), Triple_At(image, 0));
    EXPECT_EQ(Unpack(palette_word(img[572 + pixels - 1])), Triple_At(image, 3 * (pixels - 1)));
    EXPECT_EQ(Unpack(test::Get_U16(img, 572 + pixels)), Triple_At(name1, 0));
    EXPECT_EQ(Unpack(test::Get_U16(img, 572 + pixels + 2310)), Triple_At(name1, 3465));
    EXPECT_EQ(Unpack(test::Get_U16(img, 572 + pixels + 2312)), Triple_At(name2, 0));
}

TEST(CliImgExtract, WritesOnlyTheChosenParts) {
    test::Temp_Folder folder;
    const std::string source = folder.Path("source.img");
    test::Write_Bytes(source, test::Make_Img_Bytes(167, 3));
    test::Cli_Result result = Run_Cli({"img-extract", source, "--name2", folder.Path("name2.raw")});
    EXPECT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ((std::vector<std::string>{"name2.raw", "source.img"}), folder.Entries());
}

TEST(CliImgExtract, WritesNothingWhenTheLoadFails) {
    test::Temp_Folder folder;
    Bytes valid = test::Make_Img_Bytes(167);
    test::Write_Bytes(folder.Path("short.img"), Bytes(valid.begin(), valid.begin() + 100));
    const std::pair<const char*, const char*> cases[] = {{"short.img", "Error : 2\n"},
                                                         {"missing.img", "Error : 1\n"}};
    for (const auto& [file, error] : cases) {
        SCOPED_TRACE(file);
        test::Cli_Result result =
            Run_Cli({"img-extract", folder.Path(file), "--image", folder.Path("image.raw"),
                     "--palette", folder.Path("palette.raw"), "--name1", folder.Path("name1.raw"),
                     "--name2", folder.Path("name2.raw")});
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_EQ(error, result.Err);
        EXPECT_EQ((std::vector<std::string>{"short.img"}), folder.Entries());
    }
}

TEST(CliImgExtract, RefusesACommandWithoutOutputs) {
    test::Temp_Folder folder;
    const std::string source = folder.Path("source.img");
    test::Write_Bytes(source, test::Make_Img_Bytes(167));
    test::Cli_Result result = Run_Cli({"img-extract", source});
    EXPECT_EQ(2, result.Exit) << Describe(result);
    EXPECT_TRUE(Contains(result.Err, "--image")) << result.Err;
    EXPECT_EQ((std::vector<std::string>{"source.img"}), folder.Entries());
}

// The parts of one IMG file, extracted with img-extract, and its palette made into a
// Palette.555 with palette-create, all with quarnel-cli itself.
class CliImgCompose : public ::testing::Test {
protected:
    void SetUp() override {
        source = Img_With_Distinct_Palette(168, 11);
        test::Write_Bytes(folder.Path("source.img"), source);
        test::Cli_Result extracted =
            Run_Cli({"img-extract", folder.Path("source.img"), "--image", folder.Path("image.raw"),
                     "--palette", folder.Path("palette.raw"), "--name1", folder.Path("name1.raw"),
                     "--name2", folder.Path("name2.raw")});
        ASSERT_EQ(0, extracted.Exit) << Describe(extracted);
        test::Cli_Result palette = Run_Cli({"palette-create", folder.Path("palette.raw"),
                                            "--palette-file", folder.Path("Palette.555")});
        ASSERT_EQ(0, palette.Exit) << Describe(palette);
    }

    test::Cli_Result Compose(const std::string& image, const std::string& name1,
                             const std::string& name2, const std::string& palette) {
        return Run_Cli({"img-compose", "--image", folder.Path(image), "--name1", folder.Path(name1),
                        "--name2", folder.Path(name2), "--output", folder.Path("composed.img"),
                        "--palette-file", folder.Path(palette)});
    }

    test::Temp_Folder folder;
    Bytes source;
};

TEST_F(CliImgCompose, RebuildsTheExtractedFile) {
    test::Cli_Result result = Compose("image.raw", "name1.raw", "name2.raw", "Palette.555");
    ASSERT_EQ(0, result.Exit) << Describe(result);
    EXPECT_EQ("Circuit Image succesfully loaded\n", result.Out);
    EXPECT_EQ("", result.Err);
    EXPECT_TRUE(test::Bytes_Equal(source, test::Read_Bytes(folder.Path("composed.img"))));

    test::Cli_Result info = Run_Cli({"img-info", folder.Path("composed.img")});
    EXPECT_EQ(0, info.Exit) << Describe(info);
    EXPECT_EQ("result: 0\nwidth: 288\nheight: 168\n", info.Out);
}

TEST_F(CliImgCompose, FailedImportWritesNothing) {
    test::Write_Bytes(folder.Path("short.raw"), Bytes(864 * 166, 0x40));
    // Pure red packs to 0x7C00, which the distinct palette does not hold.
    Bytes red;
    for (int i = 0; i < 288 * 167; ++i)
        red.insert(red.end(), {255, 0, 0});
    test::Write_Bytes(folder.Path("red.raw"), red);
    test::Write_Bytes(folder.Path("bad.555"), Bytes(511, 0x11));
    test::Write_Bytes(folder.Path("long-name.raw"), Bytes(3471, 0x22));

    const std::string loaded = "Circuit Image succesfully loaded\n";
    struct Case {
        const char* Image;
        const char* Name1;
        const char* Name2;
        const char* Palette;
        std::string Out;
        std::vector<std::string> Err;
    };
    const Case cases[] = {
        {"short.raw",
         "name1.raw",
         "name2.raw",
         "Palette.555",
         "",
         {"Circuit Image must be between 167 and 170 High\n", "Error : 3\n"}},
        {"red.raw",
         "name1.raw",
         "name2.raw",
         "Palette.555",
         "",
         {"Color (R:255 G:0 B:0) not in Palette\n", "Error : 2\n"}},
        {"image.raw",
         "name1.raw",
         "name2.raw",
         "bad.555",
         "",
         {"Bad Palette.555 file\n", "Error : 1\n"}},
        {"missing.raw", "name1.raw", "name2.raw", "Palette.555", "", {"Error : 4\n"}},
        {"image.raw", "long-name.raw", "name2.raw", "Palette.555", loaded, {"Error : 1\n"}},
        {"image.raw", "name1.raw", "missing.raw", "Palette.555", loaded, {"Error : 2\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Image) + " " + c.Name1 + " " + c.Name2 + " " + c.Palette);
        test::Cli_Result result = Compose(c.Image, c.Name1, c.Name2, c.Palette);
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_EQ(c.Out, result.Out);
        // The message box comes first, then the result code.
        std::size_t at = 0;
        for (const std::string& part : c.Err) {
            std::size_t found = result.Err.find(part, at);
            EXPECT_NE(std::string::npos, found) << part << " in:\n" << result.Err;
            at = found == std::string::npos ? at : found + part.size();
        }
        EXPECT_FALSE(test::Exists(folder.Path("composed.img")));
    }
}

TEST_F(CliImgCompose, RequiresEveryInputAndTheOutput) {
    const std::vector<std::string> full = {
        "--image",        folder.Path("image.raw"),  "--name1",  folder.Path("name1.raw"),
        "--name2",        folder.Path("name2.raw"),  "--output", folder.Path("composed.img"),
        "--palette-file", folder.Path("Palette.555")};
    for (const char* option : {"--image", "--name1", "--name2", "--output"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> arguments{"img-compose"};
        for (std::size_t i = 0; i < full.size(); i += 2) {
            if (full[i] != option)
                arguments.insert(arguments.end(), {full[i], full[i + 1]});
        }
        test::Cli_Result result = Run_Cli(arguments);
        EXPECT_EQ(2, result.Exit) << Describe(result);
        EXPECT_TRUE(Contains(result.Err, std::string(option) + " is required")) << result.Err;
        EXPECT_FALSE(test::Exists(folder.Path("composed.img")));
    }
}

} // namespace
