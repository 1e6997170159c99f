// The subcommands of quarnel-cli: the table that documents them, the parsing of their options
// with CLI11, and their bodies, each a few calls into the core.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

// quarnel-cli's command line: one subcommand, its options and its arguments.
class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Carries out a command line (the arguments after the program name) and returns the exit
    // status: 0 done, 1 the operation failed (its text is already on standard error). Throws
    // CLI::CallForHelp when the help was asked for, and CLI::ParseError or UsageError for a
    // command line it refuses, always before anything is written; the core's
    // platform::IoError and platform::ConvertError pass through to the caller.
    int run(const std::vector<std::string>& arguments);

    // The help of the subcommand that the command line named, or the program's help (the list
    // of subcommands, the exit statuses, where Palette.555 is) when it named none. Valid after
    // Run, also when Run threw.
    std::string help() const;

    // The usage lines of the subcommand that the command line named, or of all of them when it
    // named none, followed by where to find the help. Valid after Run, also when it threw.
    std::string usage() const;

private:
    const CLI::App* namedSubcommand() const; // the subcommand parsed, or nullptr

    std::unique_ptr<CLI::App> m_app;
};

} // namespace cli
