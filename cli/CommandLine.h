// The subcommands of quarnel-cli: the table that documents them, the parsing of their options
// with CLI11, and their bodies, each a few calls into the core.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/CommandArguments.h"
#include "cli/Output.h"

namespace CLI {
class App;
}

namespace cli {

// What a command line asks for, once parsed.
struct Request {
    enum class Action {
        ProgramHelp, // --help, -h or help alone
        CommandHelp, // SUBCOMMAND --help, or help SUBCOMMAND
        Version,     // --version
        Command,     // a subcommand to carry out
    };
    Action action = Action::ProgramHelp;
    std::string command;        // CommandHelp and Command: the subcommand's name
    CommandArguments arguments; // Command: its arguments and options
};

// quarnel-cli's command line: one subcommand, its options and its arguments.
class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Reads a command line (the arguments after the program name). Throws UsageError, with the
    // words that name the mistake, for a command line it refuses; it reads no file.
    Request parse(const std::vector<std::string>& arguments);

    // Carries out a command line and returns the exit status: 0 done, 1 the operation failed
    // (its text is already on `output`'s standard error). Prints the help or the version when
    // they were asked for. Throws UsageError for a command line it refuses, always before
    // anything is written; the core's platform::IoError and platform::ConvertError and the
    // picture module's WholeBatchError pass through to the caller.
    int run(const std::vector<std::string>& arguments, const Output& output);

    // The usage lines of the subcommand that the command line named, or of all of them when it
    // named none, followed by where to find the help. Valid after parse or run, also when they
    // threw.
    std::string usage() const;

private:
    const CLI::App* namedSubcommand() const; // the subcommand parsed, or nullptr

    std::unique_ptr<CLI::App> m_app;
};

} // namespace cli
