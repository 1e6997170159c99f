#include "cli/CommandLine.h"

#include <algorithm>
#include <memory>

#include <CLI/CLI.hpp>

#include "QuarnelVersion.h"
#include "cli/CommandHelp.h"
#include "cli/CommandTable.h"
#include "cli/UsageError.h"

namespace cli {

namespace {

// An empty value can name no file and no field, so it is refused rather than passed on.
const CLI::Validator NotEmpty(
    [](std::string& value) { return value.empty() ? std::string("must not be empty") : ""; }, "",
    "NOT_EMPTY");

// CLI11 reads a word written "[a,b]" given to a list as the two values a and b; a file may be
// called that. Such a word is parsed with a NUL at its end, which no word of a command line can
// hold, so that CLI11 takes it whole, and the NUL comes off every value and text taken from the
// parser.
const char KeptWholeMark = '\0';

std::string keptWhole(const std::string& word) {
    return word.size() >= 2 && word.front() == '[' && word.back() == ']' ? word + KeptWholeMark
                                                                         : word;
}

std::string unmarked(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), KeptWholeMark), text.end());
    return text;
}

std::vector<std::string> unmarked(std::vector<std::string> values) {
    for (std::string& value : values)
        value = unmarked(std::move(value));
    return values;
}

const char* const VersionFlag = "--version";
// As the window takes it too.
const char* const VersionFlagNames = "-v,--version";
const char* const HelpArgument = "SUBCOMMAND";

// One subcommand's parser, from its table entry. Options with a value take exactly one; the
// positional argument is required.
void addSubcommand(CLI::App& app, const CommandEntry& entry) {
    CLI::App* command = app.add_subcommand(entry.name, entry.summary);
    if (entry.argument) {
        command->add_option(entry.argument, entry.argumentDescription)
            ->required()
            ->expected(1, entry.several ? -1 : 1)
            ->allow_extra_args(entry.several)
            ->type_name(entry.argument)
            ->check(NotEmpty);
    }
    for (const OptionEntry& option : entry.options) {
        const std::string names =
            (option.shortName ? std::string("-") + option.shortName + "," : "") + "--" +
            option.name;
        if (!option.valueName) {
            // "--raw=false" and the like would only blur what a flag means.
            command->add_flag(names, option.description)->disable_flag_override();
            continue;
        }
        CLI::Option* added = command->add_option(names, option.description)
                                 ->type_name(option.valueName)
                                 ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
                                 ->check(NotEmpty);
        if (option.required && !option.unlessGiven)
            added->required();
    }
}

// The values of a parsed subcommand, by the table's names.
CommandArguments parsed(const CommandEntry& entry, const CLI::App& command) {
    CommandArguments parsed;
    if (entry.argument) {
        parsed.arguments = unmarked(command.get_option(entry.argument)->results());
        parsed.argument = parsed.arguments.front();
    }
    for (const OptionEntry& option : entry.options) {
        const CLI::Option* given = command.get_option(std::string("--") + option.name);
        if (given->count() == 0)
            continue;
        parsed.options[option.name] = option.valueName ? unmarked(given->results().front()) : "";
    }
    return parsed;
}

// True when a file that the command writes is standard output (--output /dev/stdout): every
// message then goes to standard error, so that the file arrives whole.
bool writesToStandardOutput(const CommandEntry& entry, const CommandArguments& arguments,
                            const Output& output) {
    if (entry.argumentWritten && output.carries(arguments.argument))
        return true;
    for (const OptionEntry& option : entry.options) {
        const std::string* value = option.written ? arguments.option(option.name) : nullptr;
        if (value && output.carries(*value))
            return true;
    }
    return false;
}

// A required option that another one makes needless, missing without it: said as the parser says
// it of the others.
void refuseMissing(const CommandEntry& entry, const CommandArguments& arguments) {
    for (const OptionEntry& option : entry.options) {
        if (option.required && option.unlessGiven && !arguments.option(option.name) &&
            !arguments.option(option.unlessGiven))
            throw UsageError("--" + std::string(option.name) + " is required");
    }
}

// An option that takes only some values, given another: "--remap: 'blend' is not a way of
// remapping: give nearest or dither".
void refuseOtherChoices(const CommandEntry& entry, const CommandArguments& arguments) {
    for (const OptionEntry& option : entry.options) {
        const std::string* value = arguments.option(option.name);
        if (!value || option.choices.empty() ||
            std::count(option.choices.begin(), option.choices.end(), *value) > 0)
            continue;
        std::string list;
        for (std::size_t i = 0; i < option.choices.size(); ++i) {
            const bool last = i + 1 == option.choices.size();
            list += (i == 0 ? "" : last ? " or " : ", ") + option.choices[i];
        }
        throw UsageError("--" + std::string(option.name) + ": '" + *value + "' is not " +
                         option.choiceKind + ": give " + list);
    }
}

// The first word after the subcommand's name that starts like an option but is none of the
// subcommand's (the values of its options passed over); empty when there is none.
std::string firstUnknownOption(const CommandEntry& entry, const std::vector<std::string>& words) {
    auto word = std::find(words.begin(), words.end(), std::string(entry.name));
    if (word == words.end())
        return {};
    for (++word; word != words.end() && *word != "--"; ++word) {
        if (word->size() < 2 || word->front() != '-')
            continue;
        const std::string name = word->substr(0, word->find('='));
        if (name == "-h" || name == "--help")
            continue;
        const auto option =
            std::find_if(entry.options.begin(), entry.options.end(), [&](const OptionEntry& o) {
                return name == "--" + std::string(o.name) ||
                       (o.shortName && name == "-" + std::string(o.shortName));
            });
        if (option == entry.options.end())
            return *word;
        // Its value is the next word, whatever it looks like.
        if (option->valueName && name.size() == word->size() && word + 1 != words.end())
            ++word;
    }
    return {};
}

// What the parser found wrong, said as quarnel-cli says it: the option or the word, and what to
// do. `words` is the command line in its order; the parser's own text where nothing better is
// known.
std::string refusalText(const CLI::ParseError& error, const CommandEntry* entry,
                        const std::vector<std::string>& words) {
    const std::string text = unmarked(error.what());
    const std::string name = entry ? entry->name : HelpCommand;
    const std::string option = text.substr(0, text.find(':'));
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        if (text.find("At Most") != std::string::npos)
            return option + " is given more than once: give it once";
        if (text.find("missing") != std::string::npos)
            return option + " needs a value after it";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        if (entry) {
            if (const std::string unknown = firstUnknownOption(*entry, words); !unknown.empty())
                return "'" + unknown + "' is not an option of " + name + ": run '" + ProgramName +
                       " help " + name + "' for its options";
        }
        // The parser lists the words left over last first.
        const std::string left = text.substr(text.rfind(' ') + 1);
        const std::string takes = entry ? entry->argument : HelpArgument;
        return "unexpected argument '" + left + "': " + name + " takes one " + takes;
    }
    return text;
}

} // namespace

CommandLine::CommandLine()
    : m_app(std::make_unique<CLI::App>("Batch conversions without a window.", ProgramName)) {
    // Options start with '-' only, on every system: on Windows a word such as "/data/alder.img"
    // is a root-relative path (and under Wine any Unix path), never an option. Set before the
    // subcommands, which take it from here.
    m_app->allow_windows_style_options(false);
    // Subcommands take their help flag from here.
    m_app->set_help_flag("-h,--help", "Shows this help.");
    const std::string versionDescription = "Prints quarnel-cli's version.";
    m_app->add_flag(VersionFlagNames, versionDescription)->disable_flag_override();
    for (const CommandEntry& entry : commands())
        addSubcommand(*m_app, entry);
    m_app->add_subcommand(HelpCommand, HelpCommandSummary)
        ->add_option(HelpArgument, "The subcommand to show.");
    m_app->require_subcommand(0, 1);
    // Set after the subcommands, which would take it over and so accept unknown options: what
    // is left over here is reported by Run, in words that name the mistake.
    m_app->allow_extras();
}

CommandLine::~CommandLine() = default;

const CLI::App* CommandLine::namedSubcommand() const {
    const std::vector<CLI::App*> named = m_app->get_subcommands();
    return named.empty() ? nullptr : named.front();
}

Request CommandLine::parse(const std::vector<std::string>& arguments) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed;
    reversed.reserve(arguments.size());
    for (auto word = arguments.rbegin(); word != arguments.rend(); ++word)
        reversed.push_back(keptWhole(*word));
    Request request;
    try {
        m_app->parse(std::move(reversed));
    } catch (const CLI::CallForHelp&) {
        const CLI::App* named = namedSubcommand();
        if (named && named->get_name() != HelpCommand) {
            request.action = Request::Action::CommandHelp;
            request.command = named->get_name();
        }
        return request;
    } catch (const CLI::ParseError& error) {
        const CLI::App* named = namedSubcommand();
        throw UsageError(
            refusalText(error, named ? findCommand(named->get_name()) : nullptr, arguments));
    }

    // Left over here: words before any subcommand, and what follows "--" once the subcommand's
    // positional argument is complete (a file list then takes no more: "--" goes first).
    const CLI::App* named = namedSubcommand();
    if (m_app->remaining_size() > 0) {
        std::string first = "--";
        for (const std::string& left : m_app->remaining()) {
            if (left != "--") {
                first = unmarked(left);
                break;
            }
        }
        // A word like an option before the subcommand is one that belongs after it, or none.
        const auto at = std::find(arguments.begin(), arguments.end(), first);
        const auto subcommand =
            named ? std::find(arguments.begin(), arguments.end(), named->get_name())
                  : arguments.end();
        if (first.size() > 1 && first.front() == '-' && at < subcommand)
            throw UsageError("'" + first + "' is not an option of " + ProgramName +
                             ": options go after the subcommand; run '" + ProgramName +
                             " --help' for the subcommands");
        throw UsageError(named ? "unexpected argument '" + first + "'"
                               : "unknown subcommand '" + first + "'");
    }
    if (m_app->get_option(VersionFlag)->count() > 0) {
        if (named)
            throw UsageError("--version goes alone, without a subcommand");
        request.action = Request::Action::Version;
        return request;
    }
    if (!named)
        throw UsageError("no subcommand given");

    if (named->get_name() == HelpCommand) {
        const CLI::Option* asked = named->get_option(HelpArgument);
        if (asked->count() == 0)
            return request;
        const std::string name = unmarked(asked->results().front());
        if (!findCommand(name))
            throw UsageError("unknown subcommand '" + name + "'");
        request.action = Request::Action::CommandHelp;
        request.command = name;
        return request;
    }

    const CommandEntry* entry = findCommand(named->get_name());
    request.action = Request::Action::Command;
    request.command = entry->name;
    request.arguments = parsed(*entry, *named);
    refuseMissing(*entry, request.arguments);
    refuseOtherChoices(*entry, request.arguments);
    return request;
}

int CommandLine::run(const std::vector<std::string>& arguments, const Output& output) {
    const Request request = parse(arguments);
    switch (request.action) {
    case Request::Action::ProgramHelp:
        output.print(programHelp());
        return 0;
    case Request::Action::CommandHelp:
        output.print(commandHelp(*findCommand(request.command)));
        return 0;
    case Request::Action::Version:
        output.print(std::string(ProgramName) + " " + QuarnelVersion);
        return 0;
    case Request::Action::Command:
        break;
    }
    const CommandEntry& entry = *findCommand(request.command);
    return entry.body(request.arguments, writesToStandardOutput(entry, request.arguments, output)
                                             ? output.messagesToError()
                                             : output);
}

std::string CommandLine::usage() const {
    const CLI::App* named = namedSubcommand();
    return usageText(named ? findCommand(named->get_name()) : nullptr);
}

} // namespace cli
