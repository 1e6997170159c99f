// The subcommands of quarnel-cli as one table: what each takes, what its help says and the body
// that carries it out. The parser (CommandLine), the help (CommandHelp) and the reference in
// docs/cli.md and the manual page quarnel-cli(1) (CommandReference) are all made from it; the
// bash completion in data/ is checked against the help.
#pragma once

#include <string>
#include <vector>

#include "cli/CommandArguments.h"
#include "cli/Output.h"

namespace cli {

inline constexpr const char* ProgramName = "quarnel-cli";

// The subcommand that shows the help, which the parser adds beside the table's.
inline constexpr const char* HelpCommand = "help";

// One option of a subcommand.
struct OptionEntry {
    const char* name = "";              // the long name, without "--"
    const char* valueName = nullptr;    // what its value is called ("OUT"); nullptr: a flag
    std::string description{};          // one sentence for the listing
    bool required = false;              // the command line must give it
    const char* unlessGiven = nullptr;  // ... unless it gives this option instead ("preview")
    const char* shortName = nullptr;    // a one-letter alias ("o"), or nullptr
    bool written = false;               // its value names a file that the command writes
    std::vector<std::string> choices{}; // the only values it takes; empty: any value
    std::string choiceKind{};           // what one choice is, for a refusal: "a way of remapping"
};

// One way of calling a subcommand, for its usage lines: the options it takes in the order they
// are shown, each slot one option or several that exclude each other ("[--a | --b]").
struct UsageForm {
    bool several = false; // the positional argument may be given more than once
    std::vector<std::vector<std::string>> slots{};
    std::vector<std::string> required{}; // options that this form needs, beside the required ones
};

struct CommandEntry {
    const char* name = "";
    const char* argument = nullptr; // the positional argument's name, or nullptr for none
    const char* argumentDescription = nullptr;
    bool several = false;         // the positional argument may be given more than once
    bool argumentWritten = false; // the positional argument names a file the command writes
    const char* summary = "";     // one line, for the list of subcommands
    std::string details{};        // further help lines, each ending in a line break
    std::vector<OptionEntry> options{};
    // Its usage lines; none: one line with every option in a slot of its own.
    std::vector<UsageForm> forms{};
    int (*body)(const CommandArguments&, const Output&) = nullptr;
};

// Every subcommand, in the order the help lists them.
const std::vector<CommandEntry>& commands();

// The entry named `name`, or nullptr.
const CommandEntry* findCommand(const std::string& name);

// The option of `entry` named `name` (without "--"), or nullptr.
const OptionEntry* findOption(const CommandEntry& entry, const std::string& name);

// The usage forms of `entry`: its own, or the one form that shows every option.
std::vector<UsageForm> usageForms(const CommandEntry& entry);

} // namespace cli
