// quarnel-cli's help, made from the subcommand table: the program's help, each subcommand's, the
// usage lines printed after a refused command line, and the facts that the reference in docs/
// shares with them (the usage lines, the exit statuses). Nothing here fails.
#pragma once

#include <string>
#include <vector>

#include "cli/CommandTable.h"

namespace cli {

// Help lines are at most this long.
inline constexpr std::size_t HelpWidth = 84;

// A paragraph of help, broken between words into lines of at most `width` characters, each
// ending in a line break.
std::string wrapped(const std::string& paragraph, std::size_t width = HelpWidth);

// The program's ways of being called, one a line without "Usage:":
// "quarnel-cli SUBCOMMAND [options] [argument...]", "quarnel-cli help [SUBCOMMAND]", ...
const std::vector<std::string>& programUsage();

// One line for each usage form of `entry`: "quarnel-cli img-compose --image IN ...
// [--report-colours | --remap nearest|dither]". Required options are shown bare, the others in
// brackets, options that exclude each other with '|' between them, choices as "a|b".
std::vector<std::string> synopsisLines(const CommandEntry& entry);

// The value an option takes: its choices ("nearest|dither"), else its value's name ("OUT");
// empty for a flag.
std::string optionValue(const OptionEntry& option);

// What an option takes, for the listing: "--remap <nearest|dither>", "-o, --output <OUT.png>".
std::string optionNames(const OptionEntry& option);

// What the help subcommand does, for the lists of subcommands.
inline constexpr const char* HelpCommandSummary =
    "Shows the list of subcommands, or one subcommand's help.";

// An exit status and what it means, in one paragraph.
struct ExitStatus {
    int code;
    std::string meaning;
};
const std::vector<ExitStatus>& exitStatuses();

// `quarnel-cli SUBCOMMAND --help` and `quarnel-cli help SUBCOMMAND`: usage, summary, details,
// the options and the argument.
std::string commandHelp(const CommandEntry& entry);

// `quarnel-cli --help`: the subcommands one a line, the exit statuses and where this copy keeps
// Palette.555 (the end of the text: "Here that is PATH", or "Here it is read from PATH" and
// "and written to PATH" on two lines when the two differ).
std::string programHelp();

// The usage lines of one subcommand, or of the program when `entry` is null, followed by where
// to find the help: what follows a refused command line.
std::string usageText(const CommandEntry* entry);

} // namespace cli
