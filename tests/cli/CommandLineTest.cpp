// What every subcommand shares: the help, refused command lines, and destinations that cannot
// be written.
#include <functional>
#include <memory>

#include <unistd.h>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "QuarnelVersion.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "platform/FileSystem.h"

namespace {

using test::Bytes;
using test::runCli;

// Runs quarnel-cli through runCli and checks the exit status, the output and the error text that
// come back. The help tests walk the Subcommands table, and the refusal tests walk rows of
// arguments paired with a message. The option tests work on small files in a temporary folder. The
// destination tests share a fixture: SetUp prepares valid inputs, then writers() turns one path
// into a full command line for each writer, so that a failure can come only from the destination.
// Status 1 stands for an operation that failed and 2 for a command line that was refused.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Subcommand {
    std::string name;
    std::vector<std::string> options;
};

// Kept by hand: a new subcommand is checked by the two help tests only once it has a row here. The
// options are looked for as plain substrings of the subcommand's own help, and an empty list
// leaves just the usage and example checks.
const Subcommand Subcommands[] = {
    {"img-info", {}},
    {"img-extract", {"--image", "--palette", "--name1", "--name2", "--output-dir", "--raw"}},
    {"img-compose",
     {"--image", "--name1", "--name2", "--output", "--palette-file", "--report-colours",
      "--remap"}},
    {"preview", {"--output", "--scale"}},
    {"palette-show", {"--output", "--palette-file"}},
    {"palette-create", {"--palette-file"}},
    {"palette-extract", {"--palette-file"}},
    {"circuits-write",
     {"--file-name", "--menu-name", "--id1", "--id2", "--length", "--laps", "--level"}},
    {"circuits-read", {}},
};

// The program's help is short: one line a subcommand, the exit statuses and where Palette.555
// is; each subcommand's options and examples are in its own help.
TEST(CliHelp, HelpListsTheSubcommandsAndTheExitStatuses) {
    for (const char* asked : {"--help", "-h", "help"}) {
        SCOPED_TRACE(asked);
        test::CliResult result = runCli({asked});
        EXPECT_EQ(0, result.exit) << describe(result);
        EXPECT_EQ("", result.err);
        for (const Subcommand& subcommand : Subcommands) {
            SCOPED_TRACE(subcommand.name);
            // The line break, the two spaces and the space after the name tie the match to the
            // start of a list line, so a name mentioned inside another sentence does not count.
            const std::size_t line = result.out.find("\n  " + subcommand.name + " ");
            // Fatal, because the position is used for the search and the subtraction below.
            ASSERT_NE(std::string::npos, line) << result.out;
            // Its summary follows on the same line, and its own help is not repeated here.
            const std::size_t end = result.out.find('\n', line + 1);
            // The distance counts from the line break before the name. For img-info it must exceed
            // 8 + 20 = 28; the line break, the indent and the name take 11 of that, so at least 18
            // characters, padding included, have to follow the name.
            EXPECT_GT(end - line, subcommand.name.size() + 20);
            EXPECT_FALSE(contains(result.out, "Usage: quarnel-cli " + subcommand.name));
            EXPECT_FALSE(contains(result.out, "Example: quarnel-cli " + subcommand.name));
        }
        // Parts that begin with a line break must stand at the start of a line, and the first one
        // also fixes that status 0 comes directly under its heading.
        for (const char* part : {"Exit status:\n  0  done.\n", "\n  1  the operation failed",
                                 "\n  2  the command line was refused", "--help | --version",
                                 "quarnel-cli help SUBCOMMAND", "\nPalette.555: --palette-file",
                                 "\n  help              Shows the list of subcommands, or one "
                                 "subcommand's help.\n"}) {
            EXPECT_TRUE(contains(result.out, part)) << part << "\n" << result.out;
        }
        // The three spellings must print the same text to the byte; on the first pass this only
        // shows that a second run repeats the first.
        EXPECT_EQ(result.out, runCli({"--help"}).out);
    }
}

TEST(CliHelp, VersionIsTheProjectVersion) {
    for (const char* asked : {"--version", "-v"}) {
        SCOPED_TRACE(asked);
        test::CliResult result = runCli({asked});
        EXPECT_EQ(0, result.exit) << describe(result);
        // Compared whole, so an extra line or a missing final line break fails too.
        EXPECT_EQ(std::string("quarnel-cli ") + QuarnelVersion + "\n", result.out);
        EXPECT_EQ("", result.err);
    }
}

TEST(CliHelp, EachSubcommandHasItsOwnHelp) {
    for (const Subcommand& subcommand : Subcommands) {
        // Both ways of asking go through the same checks. The vector type is written out because a
        // range-for cannot deduce an element type from nested bare braces.
        for (const std::vector<std::string>& asked :
             {std::vector<std::string>{subcommand.name, "--help"},
              std::vector<std::string>{"help", subcommand.name}}) {
            SCOPED_TRACE(asked[0] + " " + asked[1]);
            test::CliResult result = runCli(asked);
            EXPECT_EQ(0, result.exit) << describe(result);
            EXPECT_EQ("", result.err);
            // Position 0 means that the help opens with the usage line, with nothing printed
            // before it.
            EXPECT_EQ(0u, result.out.find("Usage: quarnel-cli " + subcommand.name + " "))
                << result.out;
            EXPECT_TRUE(contains(result.out, "\nExample: quarnel-cli " + subcommand.name + " "))
                << result.out;
            for (const std::string& option : subcommand.options)
                EXPECT_TRUE(contains(result.out, option)) << option;
        }
    }
}

TEST(CliHelp, RefusedCommandLinesExitWithTwo) {
    // Each message is matched as a part of the error text, so a row can give one telling word or a
    // whole line. Rows that begin with "quarnel-cli: " and end in a line break pin the full
    // wording. The first row passes no arguments at all.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no subcommand given"},
        {{"img-shrink", "a.img"}, "unknown subcommand 'img-shrink'"},
        {{"help", "img-shrink"}, "unknown subcommand 'img-shrink'"},
        {{"img-info"}, "FILE.img is required"},
        {{"preview", "a.img", "b.img", "-o", "c.png"},
         "unexpected argument 'b.img': preview takes one FILE.img"},
        {{"img-info", "a.img", ""}, "FILE.img: must not be empty"},
        {{"img-info", "--verbose", "a.img"}, "verbose"},
        {{"img-extract", "a.img", "--image"}, "image"},
        {{"img-extract", "a.img", "--image="}, "--image"},
        {{"img-extract", "a.img", "--raw=yes", "--output-dir", "d"}, "raw"},
        {{"preview", "a.img", "-o", "b.png", "--output", "c.png"},
         "--output is given more than once: give it once"},
        {{"help", "img-info", "img-extract"},
         "unexpected argument 'img-extract': help takes one SUBCOMMAND"},
        {{"img-info", "a.img", "--", "-b.img"}, "unexpected argument '-b.img'"},
        {{"--version", "img-info", "a.img"}, "--version goes alone"},
        {{"img-info", "--version", "a.img"}, "version"},
        // In quarnel-cli's own words, the option named in the order it was typed.
        {{"img-extract", "a.img", "--image", "a", "--image", "b"},
         "quarnel-cli: --image is given more than once: give it once\n"},
        {{"palette-create", "Palette.555", "--palette"},
         "quarnel-cli: '--palette' is not an option of palette-create: run 'quarnel-cli help "
         "palette-create' for its options\n"},
        {{"img-info", "a.img", "--raw", "--verbose"},
         "quarnel-cli: '--raw' is not an option of img-info: run 'quarnel-cli help img-info' for "
         "its options\n"},
        {{"img-extract", "a.img", "--image"}, "quarnel-cli: --image needs a value after it\n"},
        {{"--verbose", "img-info", "a.img"},
         "quarnel-cli: '--verbose' is not an option of quarnel-cli: options go after the "
         "subcommand; run 'quarnel-cli --help' for the subcommands\n"},
        {{"--verbose"},
         "quarnel-cli: '--verbose' is not an option of quarnel-cli: options go "
         "after the subcommand; run 'quarnel-cli --help' for the subcommands\n"},
        {{"--version=1"}, "version"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        // A refusal leaves the standard output empty, so a script reading it gets no partial
        // result; the reason and a usage line both go to the error output.
        EXPECT_EQ("", result.out);
        EXPECT_TRUE(contains(result.err, message)) << result.err;
        EXPECT_TRUE(contains(result.err, "Usage: quarnel-cli")) << result.err;
    }
}

// A long option takes its value after '=', a short one directly after its letter. The first
// command also mixes the joined form with a separate value, to show that one does not disturb the
// other.
TEST(CliOptions, ValuesMayBeJoinedToTheirOption) {
    test::TempFolder folder;
    const std::string source = folder.path("source.img");
    test::writeBytes(source, test::makeImgBytes(167, 4));
    test::CliResult joined = runCli({"img-extract", source, "--palette=" + folder.path("a.raw"),
                                     "--name1", folder.path("b.raw")});
    EXPECT_EQ(0, joined.exit) << describe(joined);
    EXPECT_EQ(768u, test::readBytes(folder.path("a.raw")).size());
    // 68 * 17 * 3 is 3468 bytes. The braces give the product the unsigned type that size()
    // returns, so the comparison does not mix signs.
    EXPECT_EQ(std::size_t{68 * 17 * 3}, test::readBytes(folder.path("b.raw")).size());
#ifdef QUARNEL_PICTURE_MODULE // a build without Qt has no picture module
    test::CliResult shortForm = runCli({"preview", source, "-o" + folder.path("c.png")});
    EXPECT_EQ(0, shortForm.exit) << describe(shortForm);
    EXPECT_TRUE(test::exists(folder.path("c.png")));
#endif
}

TEST(CliOptions, DoubleDashBeforeTheFilesEndsTheOptions) {
    // A name that starts with '-' is a file after "--", here one that does not exist.
    test::CliResult result = runCli({"img-info", "--", "-no-such.img"});
    // Status 1 rather than 2 is the point: the word got past the parser and failed only when the
    // file was looked for.
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ("result: 1\n", result.out);
    EXPECT_EQ("-no-such.img: Error : 1\n-no-such.img: File not found.\n", result.err);
}

// Runs the test in `folder` for its lifetime, so that the command line can name files
// relatively.
class WorkingFolder {
public:
    // The old folder is saved in the initialiser list, before the body changes it; the other way
    // round, the destructor would return to the new folder. The working directory belongs to the
    // whole process, so two of these must be nested, not overlapped.
    explicit WorkingFolder(const std::string& folder) : m_previous(current()) {
        // ADD_FAILURE records the problem and goes on, since the fatal assertions of GoogleTest
        // return from the function and cannot be used in a constructor or destructor.
        if (::chdir(folder.c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << folder;
    }
    // Runs on an early return from a failed ASSERT as well, so later tests in the same process
    // start from the folder they expect.
    ~WorkingFolder() {
        if (::chdir(m_previous.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << m_previous;
    }

private:
    static std::string current() {
        char path[4096];
        // getcwd gives null when the path does not fit in the buffer or the folder cannot be
        // determined; "/" then stands in as a place to go back to. The result is copied into the
        // string before the buffer goes away.
        return ::getcwd(path, sizeof path) ? path : "/";
    }
    std::string m_previous;
};

// A file may be called "[a,b].img": a word the parser reads as a list written in brackets is
// still one file, one value, one name in a message.
TEST(CliOptions, BracketedWordsAreTakenWhole) {
    test::TempFolder folder;
    // Declared after `folder`, so it is destroyed first and the process leaves the folder before
    // `folder` itself is torn down.
    WorkingFolder here(folder.path());
    // Relative names matter here: with the folder in front, the word would no longer begin with
    // '[' and the case would not be tested.
    test::writeBytes("[a,b].img", test::makeImgBytes(167, 4));
    test::writeBytes("[c]", test::makeImgBytes(170, 2));

    // The two heights, 167 and 170, show that each file was read under its own name and in the
    // order given.
    test::CliResult info = runCli({"img-info", "[a,b].img", "[c]"});
    EXPECT_EQ(0, info.exit) << describe(info);
    EXPECT_EQ("file: [a,b].img\nresult: 0\nwidth: 288\nheight: 167\n"
              "file: [c]\nresult: 0\nwidth: 288\nheight: 170\n",
              info.out);

    test::CliResult extract = runCli({"img-extract", "[c]", "--palette", "[p,q]"});
    EXPECT_EQ(0, extract.exit) << describe(extract);
    EXPECT_EQ(768u, test::readBytes("[p,q]").size());

    test::CliResult missing = runCli({"img-info", "[x,y]"});
    EXPECT_EQ(1, missing.exit) << describe(missing);
    // A single result with no "file:" line, unlike the run with two files above, shows that the
    // word counted as one file.
    EXPECT_EQ("result: 1\n", missing.out);

    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"[x,y]"}, "unknown subcommand '[x,y]'"},
        {{"help", "[x,y]"}, "unknown subcommand '[x,y]'"},
        {{"img-info", "[c]", "--", "[x,y]"}, "unexpected argument '[x,y]'"},
        {{"preview", "[c]", "[x,y]", "-o", "p.png"},
         "unexpected argument '[x,y]': preview takes one FILE.img"},
    };
    for (const auto& [arguments, message] : refused) {
        SCOPED_TRACE(message);
        test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        EXPECT_TRUE(contains(result.err, message)) << result.err;
        // The search covers the full length of the string, as a NUL does not end a std::string;
        // printed to a terminal, such a character could go unnoticed.
        EXPECT_EQ(result.err.find('\0'), std::string::npos) << "a NUL reached the output";
    }
}

// Every subcommand that writes, aimed at one destination path.
class CliDestinations : public ::testing::Test {
protected:
    // Makes every input the writers need: the parts come straight from the picture functions, then
    // palette-create turns the raw palette into Palette.555. The order counts, since each step
    // reads what an earlier one left. A fatal failure here keeps the test body from running.
    void SetUp() override {
        const std::string source = m_folder.path("source.img");
        test::writeBytes(source, test::makeImgBytes(167, 5));
        auto document = std::make_unique<img::ImgFile>();
        ASSERT_EQ(img::LoadResult::Loaded, pictures::loadImgFile(*document, source).result);
        pictures::exportCircuitImage(*document, m_folder.path("image.raw"),
                                     pictures::FileKind::Raw);
        pictures::exportCircuitPalette(*document, m_folder.path("palette.raw"),
                                       pictures::FileKind::Raw);
        pictures::exportCircuitName(*document, img::NameImage::Normal, m_folder.path("name1.raw"),
                                    pictures::FileKind::Raw);
        pictures::exportCircuitName(*document, img::NameImage::Mirrored, m_folder.path("name2.raw"),
                                    pictures::FileKind::Raw);
        // A palette holding every colour of the image, so that the compose reaches its save.
        test::CliResult palette = runCli({"palette-create", m_folder.path("palette.raw"),
                                          "--palette-file", m_folder.path("Palette.555")});
        ASSERT_EQ(0, palette.exit) << describe(palette);
    }

    // One way of writing a file: `name` labels failures, and `arguments` builds the whole command
    // line around the destination it is given.
    struct Writer {
        std::string name;
        std::function<std::vector<std::string>(const std::string& destination)> arguments;
    };

    // The local paths are captured by value because they are gone once this returns. Some entries
    // also capture `this`, so the list must not outlive the fixture.
    std::vector<Writer> writers() const {
        const std::string source = m_folder.path("source.img");
        const std::string palette = m_folder.path("Palette.555");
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
                                                 m_folder.path("image.raw"),
                                                 "--name1",
                                                 m_folder.path("name1.raw"),
                                                 "--name2",
                                                 m_folder.path("name2.raw"),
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
                 // Here --palette-file is the destination, while in palette-extract above it is
                 // the source and the destination is the plain argument.
                 return std::vector<std::string>{"palette-create", m_folder.path("palette.raw"),
                                                 "--palette-file", to};
             }},
        };
    }

    // GoogleTest builds a new fixture object for each test, so no test finds files left by
    // another.
    test::TempFolder m_folder;
};

TEST_F(CliDestinations, ReadOnlyDestinationIsRefusedAndKept) {
    const Bytes oldContent = test::toBytes("content that must survive");
    int index = 0;
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        // A fresh name for each writer, read-only-0, read-only-1 and so on, because the file of
        // the previous pass is still read-only and could not simply be prepared again.
        const std::string destination = m_folder.path("read-only-" + std::to_string(index++));
        test::writeBytes(destination, oldContent);
        test::makeReadOnly(destination);
        test::CliResult result = runCli(writer.arguments(destination));
        EXPECT_EQ(1, result.exit) << describe(result);
        // The whole error text is compared, so the message must name the path exactly as it was
        // given and add nothing after it.
        EXPECT_EQ(destination + ": File access denied.\n'" + destination + "' is read-only.\n",
                  result.err);
        EXPECT_TRUE(test::bytesEqual(oldContent, test::readBytes(destination)));
    }
}

TEST_F(CliDestinations, MissingFolderIsAnInvalidFilename) {
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        // All writers can share this path, since none of them may create anything there.
        const std::string destination = m_folder.path("no-such-folder/out");
        test::CliResult result = runCli(writer.arguments(destination));
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ(destination + ": Invalid filename.\nThe folder '" +
                      m_folder.path("no-such-folder/") + "' does not exist.\n",
                  result.err);
        // A writer must not make the missing folder on its own, not even before failing.
        EXPECT_FALSE(test::exists(m_folder.path("no-such-folder")));
    }
}

TEST_F(CliDestinations, ReadOnlyCircuitImageIsOverwritten) {
    // The circuit-image export clears the read-only attribute first, as the window does, and the
    // file stays writable: on purpose, as the README and the help say.
    const std::string destination = m_folder.path("image-copy.raw");
    test::writeBytes(destination, test::toBytes("old"));
    test::makeReadOnly(destination);
    test::CliResult result =
        runCli({"img-extract", m_folder.path("source.img"), "--image", destination});
    EXPECT_EQ(0, result.exit) << describe(result);
    // image.raw was exported in SetUp by calling the picture function directly, so this also shows
    // that the command writes the same bytes.
    EXPECT_TRUE(test::bytesEqual(test::readBytes(m_folder.path("image.raw")),
                                 test::readBytes(destination)));
    EXPECT_FALSE(platform::isReadOnly(destination));
}

} // namespace
