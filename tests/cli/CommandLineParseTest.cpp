// quarnel-cli's command line read in-process, through the quarnel_cli library: what each command
// line asks for, and the words that refuse one. (The process tests beside this one run the
// program itself.)
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuarnelVersion.h"
#include "cli/CommandHelp.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/Output.h"
#include "cli/Program.h"
#include "cli/UsageError.h"
#include "support/TestSupport.h"

namespace cli {
void PrintTo(Request::Action action, std::ostream* out) {
    const char* const names[] = {"ProgramHelp", "CommandHelp", "Version", "Command"};
    *out << names[static_cast<int>(action)];
}
} // namespace cli

namespace {

using Action = cli::Request::Action;
using Options = std::map<std::string, std::string>;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Accepted {
    std::vector<std::string> line;
    Action action;
    std::string command;
    std::vector<std::string> arguments;
    Options options;
};

const Accepted AcceptedLines[] = {
    {{"--help"}, Action::ProgramHelp, "", {}, {}},
    {{"-h"}, Action::ProgramHelp, "", {}, {}},
    {{"help"}, Action::ProgramHelp, "", {}, {}},
    {{"help", "--help"}, Action::ProgramHelp, "", {}, {}},
    {{"help", "img-info"}, Action::CommandHelp, "img-info", {}, {}},
    {{"img-info", "--help"}, Action::CommandHelp, "img-info", {}, {}},
    {{"img-compose", "-h"}, Action::CommandHelp, "img-compose", {}, {}},
    {{"--version"}, Action::Version, "", {}, {}},
    {{"-v"}, Action::Version, "", {}, {}},
    {{"img-info", "a.img", "b.img"}, Action::Command, "img-info", {"a.img", "b.img"}, {}},
    // Words that start with '/' are files and values on every system, never options.
    {{"img-info", "/data/alder.img", "/h"},
     Action::Command,
     "img-info",
     {"/data/alder.img", "/h"},
     {}},
    {{"img-extract", "/data/a.img", "--image", "/out/i.png", "--palette=/out/p.raw"},
     Action::Command,
     "img-extract",
     {"/data/a.img"},
     {{"image", "/out/i.png"}, {"palette", "/out/p.raw"}}},
    // A flag maps to "", the short -o to --output, a value may be joined to its option.
    {{"img-extract", "--raw", "--output-dir", "parts", "a.img", "b.img"},
     Action::Command,
     "img-extract",
     {"a.img", "b.img"},
     {{"output-dir", "parts"}, {"raw", ""}}},
    {{"preview", "a.img", "-oout.png", "--scale", "3"},
     Action::Command,
     "preview",
     {"a.img"},
     {{"output", "out.png"}, {"scale", "3"}}},
    // After "--" a word that starts with '-' is a file; a bracketed word stays one word.
    {{"img-info", "--", "-odd.img"}, Action::Command, "img-info", {"-odd.img"}, {}},
    {{"img-info", "[a,b].img", "[c]"}, Action::Command, "img-info", {"[a,b].img", "[c]"}, {}},
    {{"palette-extract", "[p,q]", "--palette-file", "[r]"},
     Action::Command,
     "palette-extract",
     {"[p,q]"},
     {{"palette-file", "[r]"}}},
    {{"circuits-write", "C.bin", "--file-name", "alder", "--menu-name", "Ridge", "--id1", "1",
      "--id2", "0", "--length", "2500", "--laps", "3", "--level", "2"},
     Action::Command,
     "circuits-write",
     {"C.bin"},
     {{"file-name", "alder"},
      {"menu-name", "Ridge"},
      {"id1", "1"},
      {"id2", "0"},
      {"length", "2500"},
      {"laps", "3"},
      {"level", "2"}}},
};

TEST(CliParse, WhatACommandLineAsksFor) {
    for (const Accepted& accepted : AcceptedLines) {
        std::string shown;
        for (const std::string& word : accepted.line)
            shown += word + " ";
        SCOPED_TRACE(shown);
        cli::CommandLine line;
        const cli::Request request = line.parse(accepted.line);
        EXPECT_EQ(accepted.action, request.action);
        EXPECT_EQ(accepted.command, request.command);
        EXPECT_EQ(accepted.arguments, request.arguments.arguments);
        EXPECT_EQ(accepted.arguments.empty() ? "" : accepted.arguments.front(),
                  request.arguments.argument);
        EXPECT_EQ(accepted.options, request.arguments.options);
    }
}

TEST(CliParse, RefusedCommandLinesNameTheMistake) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no subcommand given"},
        {{"img-shrink", "a.img"}, "unknown subcommand 'img-shrink'"},
        {{"/version"}, "unknown subcommand '/version'"},
        {{"help", "img-shrink"}, "unknown subcommand 'img-shrink'"},
        {{"img-info"}, "FILE.img is required"},
        {{"img-info", "a.img", ""}, "FILE.img: must not be empty"},
        {{"img-info", "--verbose", "a.img"}, "verbose"},
        {{"img-extract", "a.img", "--image"}, "image"},
        {{"img-extract", "a.img", "--image="}, "--image"},
        {{"img-extract", "a.img", "--raw=yes", "--output-dir", "d"}, "raw"},
        {{"preview", "a.img", "-o", "b.png", "--output", "c.png"},
         "--output is given more than once: give it once"},
        {{"preview", "a.img", "b.img", "-o", "c.png"},
         "unexpected argument 'b.img': preview takes one FILE.img"},
        {{"img-info", "a.img", "--", "-b.img"}, "unexpected argument '-b.img'"},
        {{"--version", "img-info", "a.img"}, "--version goes alone"},
        {{"img-compose", "--image", "i", "--name1", "n", "--name2", "m"}, "--output is required"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        cli::CommandLine line;
        try {
            line.parse(arguments);
            ADD_FAILURE() << "accepted";
        } catch (const cli::UsageError& error) {
            EXPECT_TRUE(contains(error.what(), message)) << error.what();
            EXPECT_EQ(std::string(error.what()).find('\0'), std::string::npos);
        }
        EXPECT_TRUE(contains(line.usage(), "Usage: quarnel-cli")) << line.usage();
    }
}

// The usage after a refusal is the named subcommand's, or every subcommand's.
TEST(CliParse, UsageFollowsTheNamedSubcommand) {
    cli::CommandLine named;
    EXPECT_THROW(named.parse({"preview", "a.img"}), cli::UsageError);
    EXPECT_EQ(0u, named.usage().find("Usage: quarnel-cli preview FILE.img --output OUT.png"))
        << named.usage();
    cli::CommandLine none;
    EXPECT_THROW(none.parse({"--bogus"}), cli::UsageError);
    EXPECT_EQ(0u, none.usage().find("Usage: quarnel-cli SUBCOMMAND")) << none.usage();
}

// Two files standing for standard output and standard error.
class CapturedOutput {
public:
    CapturedOutput()
        : m_out(std::fopen(m_folder.path("out").c_str(), "w+b")),
          m_err(std::fopen(m_folder.path("err").c_str(), "w+b")) {}
    ~CapturedOutput() {
        std::fclose(m_out);
        std::fclose(m_err);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    cli::Output output() const { return cli::Output(m_out, m_err); }
    std::string outPath() const { return m_folder.path("out"); }
    std::string errPath() const { return m_folder.path("err"); }
    std::string out() const { return text("out"); }
    std::string err() const { return text("err"); }

private:
    std::string text(const char* name) const {
        std::fflush(m_out);
        std::fflush(m_err);
        const test::Bytes bytes = test::readBytes(m_folder.path(name));
        return std::string(bytes.begin(), bytes.end());
    }

    test::TempFolder m_folder;
    std::FILE* m_out;
    std::FILE* m_err;
};

// A command line for `entry` with the options named, and the required ones, each with a value
// it takes.
std::vector<std::string> lineWith(const cli::CommandEntry& entry,
                                  const std::vector<std::string>& names) {
    std::vector<std::string> line{entry.name};
    if (entry.argument)
        line.push_back("a.img");
    auto add = [&line, &entry](const std::string& name) {
        const cli::OptionEntry* option = cli::findOption(entry, name);
        line.push_back("--" + name);
        if (option->valueName)
            line.push_back(option->choices.empty() ? "x" : option->choices.front());
    };
    for (const cli::OptionEntry& option : entry.options) {
        if (option.required && std::count(names.begin(), names.end(), option.name) == 0)
            add(option.name);
    }
    for (const std::string& name : names)
        add(name);
    return line;
}

// Each usage line of the table is a command line the parser takes, and what the usage lines keep
// apart (options in one slot, options of different lines) the program refuses.
TEST(CliParse, TheUsageLinesSayWhatGoesTogether) {
    int apart = 0;
    for (const cli::CommandEntry& entry : cli::commands()) {
        SCOPED_TRACE(entry.name);
        const std::vector<cli::UsageForm> forms = cli::usageForms(entry);
        std::vector<std::vector<std::string>> inForm;
        for (const cli::UsageForm& form : forms) {
            std::vector<std::string> names;
            for (const std::vector<std::string>& slot : form.slots)
                names.push_back(slot.front());
            cli::CommandLine line;
            EXPECT_EQ(Action::Command, line.parse(lineWith(entry, names)).action);
            std::vector<std::string> all;
            for (const std::vector<std::string>& slot : form.slots)
                all.insert(all.end(), slot.begin(), slot.end());
            inForm.push_back(all);

            for (const std::vector<std::string>& slot : form.slots) {
                for (std::size_t i = 1; i < slot.size(); ++i) {
                    CapturedOutput captured;
                    EXPECT_EQ(
                        2, cli::runProgram(lineWith(entry, {slot[0], slot[i]}), captured.output()))
                        << slot[0] << " with " << slot[i];
                    ++apart;
                }
            }
        }
        auto only = [&inForm](std::size_t form, const std::string& name) {
            for (std::size_t other = 0; other < inForm.size(); ++other) {
                if (other != form &&
                    std::count(inForm[other].begin(), inForm[other].end(), name) > 0)
                    return false;
            }
            return true;
        };
        for (std::size_t first = 0; first < inForm.size(); ++first) {
            for (std::size_t second = first + 1; second < inForm.size(); ++second) {
                for (const std::string& a : inForm[first]) {
                    for (const std::string& b : inForm[second]) {
                        if (!only(first, a) || !only(second, b))
                            continue;
                        CapturedOutput captured;
                        EXPECT_EQ(2, cli::runProgram(lineWith(entry, {a, b}), captured.output()))
                            << a << " with " << b;
                        ++apart;
                    }
                }
            }
        }
    }
    EXPECT_GT(apart, 0);
}

// The whole program in-process: help and the version on standard output with status 0, a
// refusal on standard error with its usage and status 2, a failure with the file's name and 1.
TEST(CliProgram, StatusesAndWhereTheirTextsGo) {
    {
        CapturedOutput captured;
        EXPECT_EQ(0, cli::runProgram({"help", "img-info"}, captured.output()));
        EXPECT_EQ(0u, captured.out().find("Usage: quarnel-cli img-info FILE.img...\n"))
            << captured.out();
        EXPECT_EQ("", captured.err());
    }
    {
        CapturedOutput captured;
        EXPECT_EQ(0, cli::runProgram({"--version"}, captured.output()));
        EXPECT_EQ(std::string("quarnel-cli ") + QuarnelVersion + "\n", captured.out());
    }
    {
        CapturedOutput captured;
        EXPECT_EQ(2, cli::runProgram({"img-info", "--bogus", "a.img"}, captured.output()));
        EXPECT_EQ("", captured.out());
        EXPECT_EQ(0u, captured.err().find("quarnel-cli: "));
        EXPECT_TRUE(contains(captured.err(), "\nUsage: quarnel-cli img-info FILE.img...\n"))
            << captured.err();
    }
    {
        test::TempFolder folder;
        const std::string missing = folder.path("missing.img");
        CapturedOutput captured;
        EXPECT_EQ(1, cli::runProgram({"img-info", missing}, captured.output()));
        EXPECT_EQ("result: 1\n", captured.out());
        EXPECT_EQ(missing + ": Error : 1\n" + missing + ": File not found.\n", captured.err());
    }
}

// Standard output is known by the file it writes to, whatever name a command line gives it.
TEST(CliProgram, OutputKnowsTheFileOfStandardOutput) {
    CapturedOutput captured;
    test::TempFolder folder;
    test::writeBytes(folder.path("other"), test::Bytes(3, 1));
    const cli::Output output = captured.output();
    EXPECT_TRUE(output.carries(captured.outPath()));
    EXPECT_FALSE(output.carries(captured.errPath()));
    EXPECT_FALSE(output.carries(folder.path("other")));
    EXPECT_FALSE(output.carries(folder.path("missing")));
    EXPECT_FALSE(output.carries(""));
}

// A command whose file goes to standard output prints every message to standard error, so that
// standard output holds the file's bytes alone.
TEST(CliProgram, MessagesGoToStandardErrorWhenStandardOutputCarriesTheFile) {
    test::TempFolder folder;
    test::Bytes img = test::makeImgBytes(167, 12);
    const test::Bytes palette = test::makeDistinctPalette555();
    std::copy(palette.begin(), palette.end(), img.begin() + 60); // every colour in the palette
    test::writeBytes(folder.path("track.img"), img);
    test::writeBytes(folder.path("Palette.555"), palette);
    {
        CapturedOutput captured;
        ASSERT_EQ(0, cli::runProgram({"img-extract", folder.path("track.img"), "--image",
                                      folder.path("image.raw"), "--name1", folder.path("n1.raw"),
                                      "--name2", folder.path("n2.raw")},
                                     captured.output()));
    }
    const std::vector<std::string> compose = {"img-compose",
                                              "--image",
                                              folder.path("image.raw"),
                                              "--name1",
                                              folder.path("n1.raw"),
                                              "--name2",
                                              folder.path("n2.raw"),
                                              "--palette-file",
                                              folder.path("Palette.555"),
                                              "--output"};

    CapturedOutput toFile;
    std::vector<std::string> arguments = compose;
    arguments.push_back(folder.path("composed.img"));
    EXPECT_EQ(0, cli::runProgram(arguments, toFile.output()));
    EXPECT_EQ("Circuit Image succesfully loaded\n", toFile.out());
    EXPECT_EQ("", toFile.err());

    CapturedOutput toOutput;
    arguments = compose;
    arguments.push_back(toOutput.outPath());
    const int status = cli::runProgram(arguments, toOutput.output());
    EXPECT_EQ(0u, toOutput.err().find("Circuit Image succesfully loaded\n")) << toOutput.err();
#ifndef _WIN32
    // (Windows does not rename a file over one that a stream holds open.)
    EXPECT_EQ(0, status);
    EXPECT_EQ("Circuit Image succesfully loaded\n", toOutput.err());
    EXPECT_TRUE(test::bytesEqual(img, test::readBytes(toOutput.outPath())));
#else
    (void)status;
#endif
}

} // namespace
