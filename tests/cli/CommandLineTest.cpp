// What every subcommand shares: the help, refused command lines, and destinations that cannot
// be written.
#include <functional>
#include <memory>

#include <unistd.h>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "img/ImgFile.h"

namespace {

using test::Bytes;
using test::Run_Cli;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Subcommand {
    std::string Name;
    std::vector<std::string> Options;
};

const Subcommand Subcommands[] = {
    {"img-info", {}},
    {"img-extract", {"--image", "--palette", "--name1", "--name2", "--output-dir", "--raw"}},
    {"img-compose",
     {"--image", "--name1", "--name2", "--output", "--palette-file", "--report-colours"}},
    {"preview", {"--output", "--scale"}},
    {"palette-show", {"--output", "--palette-file"}},
    {"palette-create", {"--palette-file"}},
    {"palette-extract", {"--palette-file"}},
    {"circuits-write",
     {"--file-name", "--menu-name", "--id1", "--id2", "--length", "--laps", "--level"}},
    {"circuits-read", {}},
};

TEST(CliHelp, FullHelpDocumentsEverySubcommandAndOption) {
    for (const char* asked : {"--help", "-h", "help"}) {
        SCOPED_TRACE(asked);
        test::Cli_Result result = Run_Cli({asked});
        EXPECT_EQ(0, result.Exit) << Describe(result);
        EXPECT_EQ("", result.Err);
        for (const Subcommand& subcommand : Subcommands) {
            EXPECT_TRUE(Contains(result.Out, "\n  " + subcommand.Name + " ")) << subcommand.Name;
            EXPECT_TRUE(Contains(result.Out, "Usage: quarnel-cli " + subcommand.Name))
                << subcommand.Name;
            for (const std::string& option : subcommand.Options)
                EXPECT_TRUE(Contains(result.Out, option)) << option;
        }
        EXPECT_TRUE(Contains(result.Out, "Exit status")) << result.Out;
    }
}

TEST(CliHelp, EachSubcommandHasItsOwnHelp) {
    for (const Subcommand& subcommand : Subcommands) {
        for (const std::vector<std::string>& asked :
             {std::vector<std::string>{subcommand.Name, "--help"},
              std::vector<std::string>{"help", subcommand.Name}}) {
            SCOPED_TRACE(asked[0] + " " + asked[1]);
            test::Cli_Result result = Run_Cli(asked);
            EXPECT_EQ(0, result.Exit) << Describe(result);
            EXPECT_EQ("", result.Err);
            EXPECT_EQ(0u, result.Out.find("Usage: quarnel-cli " + subcommand.Name + " "))
                << result.Out;
            EXPECT_TRUE(Contains(result.Out, "\nExample: quarnel-cli " + subcommand.Name + " "))
                << result.Out;
            for (const std::string& option : subcommand.Options)
                EXPECT_TRUE(Contains(result.Out, option)) << option;
        }
    }
}

TEST(CliHelp, RefusedCommandLinesExitWithTwo) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no subcommand given"},
        {{"img-shrink", "a.img"}, "unknown subcommand 'img-shrink'"},
        {{"help", "img-shrink"}, "unknown subcommand 'img-shrink'"},
        {{"img-info"}, "FILE.img is required"},
        {{"preview", "a.img", "b.img", "-o", "c.png"}, "not expected: b.img"},
        {{"img-info", "a.img", ""}, "FILE.img: must not be empty"},
        {{"img-info", "--verbose", "a.img"}, "verbose"},
        {{"img-extract", "a.img", "--image"}, "image"},
        {{"img-extract", "a.img", "--image="}, "--image"},
        {{"img-extract", "a.img", "--raw=yes", "--output-dir", "d"}, "raw"},
        {{"preview", "a.img", "-o", "b.png", "--output", "c.png"}, "--output: At Most 1"},
        {{"help", "img-info", "img-extract"}, "not expected: img-extract"},
        {{"img-info", "a.img", "--", "-b.img"}, "unexpected argument '-b.img'"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        test::Cli_Result result = Run_Cli(arguments);
        EXPECT_EQ(2, result.Exit) << Describe(result);
        EXPECT_EQ("", result.Out);
        EXPECT_TRUE(Contains(result.Err, message)) << result.Err;
        EXPECT_TRUE(Contains(result.Err, "Usage: quarnel-cli")) << result.Err;
    }
}

TEST(CliOptions, ValuesMayBeJoinedToTheirOption) {
    test::Temp_Folder folder;
    const std::string source = folder.Path("source.img");
    test::Write_Bytes(source, test::Make_Img_Bytes(167, 4));
    test::Cli_Result joined = Run_Cli({"img-extract", source, "--palette=" + folder.Path("a.raw"),
                                       "--name1", folder.Path("b.raw")});
    EXPECT_EQ(0, joined.Exit) << Describe(joined);
    EXPECT_EQ(768u, test::Read_Bytes(folder.Path("a.raw")).size());
    EXPECT_EQ(std::size_t{68 * 17 * 3}, test::Read_Bytes(folder.Path("b.raw")).size());
    test::Cli_Result short_form = Run_Cli({"preview", source, "-o" + folder.Path("c.png")});
    EXPECT_EQ(0, short_form.Exit) << Describe(short_form);
    EXPECT_TRUE(test::Exists(folder.Path("c.png")));
}

TEST(CliOptions, DoubleDashBeforeTheFilesEndsTheOptions) {
    // A name that starts with '-' is a file after "--", here one that does not exist.
    test::Cli_Result result = Run_Cli({"img-info", "--", "-no-such.img"});
    EXPECT_EQ(1, result.Exit) << Describe(result);
    EXPECT_EQ("result: 1\nwidth: 0\nheight: 0\n", result.Out);
    EXPECT_EQ("Error : 1\n", result.Err);
}

// Runs the test in `folder` for its lifetime, so that the command line can name files
// relatively.
class Working_Folder {
public:
    explicit Working_Folder(const std::string& folder) : previous(Current()) {
        if (::chdir(folder.c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << folder;
    }
    ~Working_Folder() {
        if (::chdir(previous.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << previous;
    }

private:
    static std::string Current() {
        char path[4096];
        return ::getcwd(path, sizeof path) ? path : "/";
    }
    std::string previous;
};

// A file may be called "[a,b].img": a word the parser reads as a list written in brackets is
// still one file, one value, one name in a message.
TEST(CliOptions, BracketedWordsAreTakenWhole) {
    test::Temp_Folder folder;
    Working_Folder here(folder.Path());
    test::Write_Bytes("[a,b].img", test::Make_Img_Bytes(167, 4));
    test::Write_Bytes("[c]", test::Make_Img_Bytes(170, 2));

    test::Cli_Result info = Run_Cli({"img-info", "[a,b].img", "[c]"});
    EXPECT_EQ(0, info.Exit) << Describe(info);
    EXPECT_EQ("file: [a,b].img\nresult: 0\nwidth: 288\nheight: 167\n"
              "file: [c]\nresult: 0\nwidth: 288\nheight: 170\n",
              info.Out);

    test::Cli_Result extract = Run_Cli({"img-extract", "[c]", "--palette", "[p,q]"});
    EXPECT_EQ(0, extract.Exit) << Describe(extract);
    EXPECT_EQ(768u, test::Read_Bytes("[p,q]").size());

    test::Cli_Result missing = Run_Cli({"img-info", "[x,y]"});
    EXPECT_EQ(1, missing.Exit) << Describe(missing);
    EXPECT_EQ("result: 1\nwidth: 0\nheight: 0\n", missing.Out);

    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"[x,y]"}, "unknown subcommand '[x,y]'"},
        {{"help", "[x,y]"}, "unknown subcommand '[x,y]'"},
        {{"img-info", "[c]", "--", "[x,y]"}, "unexpected argument '[x,y]'"},
        {{"preview", "[c]", "[x,y]", "-o", "p.png"}, "not expected: [x,y]"},
    };
    for (const auto& [arguments, message] : refused) {
        SCOPED_TRACE(message);
        test::Cli_Result result = Run_Cli(arguments);
        EXPECT_EQ(2, result.Exit) << Describe(result);
        EXPECT_TRUE(Contains(result.Err, message)) << result.Err;
        EXPECT_EQ(result.Err.find('\0'), std::string::npos) << "a NUL reached the output";
    }
}

// Every subcommand that writes, aimed at one destination path.
class CliDestinations : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string source = folder.Path("source.img");
        test::Write_Bytes(source, test::Make_Img_Bytes(167, 5));
        auto document = std::make_unique<ImgFile>();
        ASSERT_EQ(Load_Result::Loaded, document->Load_IMG_File(source));
        document->Export_Circuit_Image(folder.Path("image.raw"));
        document->Export_Circuit_Palette(folder.Path("palette.raw"));
        document->Export_Circuit_Name_1(folder.Path("name1.raw"));
        document->Export_Circuit_Name_2(folder.Path("name2.raw"));
        // A palette holding every colour of the image, so that the compose reaches its save.
        test::Cli_Result palette = Run_Cli({"palette-create", folder.Path("palette.raw"),
                                            "--palette-file", folder.Path("Palette.555")});
        ASSERT_EQ(0, palette.Exit) << Describe(palette);
    }

    struct Writer {
        std::string Name;
        std::function<std::vector<std::string>(const std::string& destination)> Arguments;
    };

    std::vector<Writer> Writers() const {
        const std::string source = folder.Path("source.img");
        const std::string palette = folder.Path("Palette.555");
        return {
            {"circuits-write",
             [](const std::string& to) {
                 return std::vector<std::string>{"circuits-write", to,      "--file-name", "Alder",
                                                 "--menu-name",    "Ridge", "--id1",       "1",
                                                 "--id2",          "0",     "--length",    "2500",
                                                 "--laps",         "3",     "--level",     "2"};
             }},
            {"img-compose",
             [this, palette](const std::string& to) {
                 return std::vector<std::string>{"img-compose",
                                                 "--image",
                                                 folder.Path("image.raw"),
                                                 "--name1",
                                                 folder.Path("name1.raw"),
                                                 "--name2",
                                                 folder.Path("name2.raw"),
                                                 "--output",
                                                 to,
                                                 "--palette-file",
                                                 palette};
             }},
            {"img-extract --palette",
             [source](const std::string& to) {
                 return std::vector<std::string>{"img-extract", source, "--palette", to};
             }},
            {"img-extract --name1",
             [source](const std::string& to) {
                 return std::vector<std::string>{"img-extract", source, "--name1", to};
             }},
            {"palette-extract",
             [palette](const std::string& to) {
                 return std::vector<std::string>{"palette-extract", to, "--palette-file", palette};
             }},
            {"palette-create",
             [this](const std::string& to) {
                 return std::vector<std::string>{"palette-create", folder.Path("palette.raw"),
                                                 "--palette-file", to};
             }},
        };
    }

    test::Temp_Folder folder;
};

TEST_F(CliDestinations, ReadOnlyDestinationIsRefusedAndKept) {
    const Bytes old_content = test::To_Bytes("content that must survive");
    int index = 0;
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const std::string destination = folder.Path("read-only-" + std::to_string(index++));
        test::Write_Bytes(destination, old_content);
        test::Make_Read_Only(destination);
        test::Cli_Result result = Run_Cli(writer.Arguments(destination));
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_EQ("File access denied.\n", result.Err);
        EXPECT_TRUE(test::Bytes_Equal(old_content, test::Read_Bytes(destination)));
    }
}

TEST_F(CliDestinations, MissingFolderIsAnInvalidFilename) {
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.Name);
        const std::string destination = folder.Path("no-such-folder/out");
        test::Cli_Result result = Run_Cli(writer.Arguments(destination));
        EXPECT_EQ(1, result.Exit) << Describe(result);
        EXPECT_EQ("Invalid filename.\n", result.Err);
        EXPECT_FALSE(test::Exists(folder.Path("no-such-folder")));
    }
}

TEST_F(CliDestinations, ReadOnlyCircuitImageIsOverwritten) {
    // The circuit-image export clears the read-only attribute first, as the window does.
    const std::string destination = folder.Path("image-copy.raw");
    test::Write_Bytes(destination, test::To_Bytes("old"));
    test::Make_Read_Only(destination);
    test::Cli_Result result =
        Run_Cli({"img-extract", folder.Path("source.img"), "--image", destination});
    EXPECT_EQ(0, result.Exit) << Describe(result);
    EXPECT_TRUE(test::Bytes_Equal(test::Read_Bytes(folder.Path("image.raw")),
                                  test::Read_Bytes(destination)));
}

} // namespace
