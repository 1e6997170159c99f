/*
 * Turns the subcommand table into help text: the usage lines, the aligned listing of options, the
 * program's whole help and the short text shown after a refused command line. The usage lines for
 * a subcommand come from synopsisLines in both its help and its refusal text, so the two agree.
 * Paragraphs are broken by hanging, either directly or through wrapped. The functions return
 * strings and print nothing; the only state kept is two constant lists built on first use.
 */
#include "cli/CommandHelp.h"

#include <algorithm>
#include <utility>

#include "colour/PalettePlace.h"

namespace cli {

namespace {

// The help option is not in an entry's options, so listing adds it with this text. CommandLine
// gives its parser the same words separately, and a change here does not reach them.
const char* const HelpDescription = "Shows this help.";

// `text` wrapped to `width`, the first line after `first`, the others after `rest` (as wide).
std::string hanging(const std::string& first, const std::string& rest, const std::string& text,
                    std::size_t width) {
    // `width` counts the text only, not `first` or `rest`, so a caller that indents must take the
    // indent off beforehand. An empty text gives an empty result, without even `first`.
    std::string result;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word: with a width of 10, "one two" and "six" make 7 + 1 +
        // 3 = 11, so "six" starts a new line. A word longer than the width gets a line of its own,
        // uncut.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            // A finished line ends in a line break, so an empty result means that this is the
            // first one.
            result += (result.empty() ? first : rest) + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    if (!line.empty())
        result += (result.empty() ? first : rest) + line + "\n";
    return result;
}

// "--image OUT", "--raw", "--remap nearest|dither"
std::string optionUsage(const OptionEntry& option) {
    const std::string value = optionValue(option);
    return std::string("--") + option.name + (value.empty() ? "" : " " + value);
}

// Where the program's own Palette.555 is, and why; the same rule as the window's.
std::string paletteHelp() {
    // The places are looked up when the help is asked for, so the end of the text depends on the
    // machine and on where the program lies.
    const colour::PalettePlaces places = colour::programPalettePlaces();
    const std::string toRead = colour::palette555ToRead(places);
    const std::string toWrite = colour::choosePalette555ToWrite(places);
    std::string text =
#ifdef _WIN32
        wrapped("Palette.555: --palette-file PATH names one. Without it, quarnel-cli uses the one "
                "beside itself when that file exists, and writes there when it may write in its "
                "folder (a build folder or an unpacked copy). Otherwise, as in an installed "
                "copy whose folder its user may not write, it uses the one in the user's data "
                "folder, %APPDATA%\\Quarnel\\Palette.555. The window uses the same one.");
#else
        wrapped("Palette.555: --palette-file PATH names one. Without it, quarnel-cli uses the one "
                "beside itself when that file exists, and writes there when it may write in its "
                "folder (a build folder or an unpacked copy). Otherwise, as in an installed "
                "copy whose folder its user may not write, it uses the one in the user's data "
                "folder, $XDG_DATA_HOME/quarnel/Palette.555 (~/.local/share/quarnel/Palette.555 "
                "when XDG_DATA_HOME is unset or not an absolute path). The window uses the same "
                "one.");
#endif
    // The paths are added after the wrapping, so a path with spaces stays whole on its line, even
    // one longer than the help's width.
    if (toRead == toWrite)
        return text + "Here that is " + toRead + "\n";
    return text + "Here it is read from " + toRead + "\nand written to " + toWrite + "\n";
}

// The option and argument listing of one subcommand's help, names in one column.
std::string listing(const CommandEntry& entry) {
    std::vector<std::pair<std::string, std::string>> options{{"-h, --help", HelpDescription}};
    for (const OptionEntry& option : entry.options)
        options.emplace_back(optionNames(option), option.description);
    std::size_t width = 0;
    for (const auto& [names, description] : options)
        width = std::max(width, names.size());
    // The argument shares the column with the options, so that both lists line up.
    if (entry.argument)
        width = std::max(width, std::string(entry.argument).size());
    // Descriptions wrapped within the help's width, further lines under the first.
    auto line = [width](const std::string& left, const std::string& right) {
        // Two spaces before the name and at least two after it: if the longest is "-h, --help"
        // (10), descriptions start after 14 characters and have 84 - 14 = 70 left. Names must stay
        // under 80 characters, as the subtraction is unsigned. An empty description would drop the
        // whole entry, name included, since hanging returns nothing for it.
        const std::string indent(width + 4, ' ');
        return hanging("  " + left + std::string(width + 2 - left.size(), ' '), indent, right,
                       HelpWidth - indent.size());
    };
    std::string text = "\nOptions:\n";
    for (const auto& [names, description] : options)
        text += line(names, description);
    if (entry.argument)
        text += "\nArguments:\n" + line(entry.argument, entry.argumentDescription);
    return text;
}

// "Usage: LINE" and each further line under the first.
std::string usageLines(const std::vector<std::string>& lines) {
    std::string text;
    // The seven spaces are as wide as "Usage: ".
    for (const std::string& line : lines)
        text += (text.empty() ? "Usage: " : "       ") + line + "\n";
    return text;
}

} // namespace

std::string wrapped(const std::string& paragraph, std::size_t width) {
    return hanging("", "", paragraph, width);
}

// usageText shows only the first of these lines, so the general form has to stay at the front.
const std::vector<std::string>& programUsage() {
    static const std::vector<std::string> Lines = {
        std::string(ProgramName) + " SUBCOMMAND [options] [argument...]",
        std::string(ProgramName) + " SUBCOMMAND --help",
        std::string(ProgramName) + " " + HelpCommand + " [SUBCOMMAND]",
        std::string(ProgramName) + " --help | --version",
    };
    return Lines;
}

// Each form is a list of slots, and a slot holds the names of options that exclude each other. A
// slot becomes one bare or bracketed group, in the order of the form.
std::vector<std::string> synopsisLines(const CommandEntry& entry) {
    std::vector<std::string> lines;
    for (const UsageForm& form : usageForms(entry)) {
        std::string text = std::string(ProgramName) + " " + entry.name;
        if (entry.argument)
            text += std::string(" ") + entry.argument + (form.several ? "..." : "");
        // Looks through all slots of this form, so that an option's unlessGiven counts only where
        // the other option can be given too.
        auto inForm = [&form](const char* name) {
            for (const std::vector<std::string>& slot : form.slots) {
                if (std::count(slot.begin(), slot.end(), name) > 0)
                    return true;
            }
            return false;
        };
        for (const std::vector<std::string>& slot : form.slots) {
            std::string usage;
            bool required = false;
            for (const std::string& name : slot) {
                // The result is used without a test, so each name in a form must be an option of
                // the same entry.
                const OptionEntry* option = findOption(entry, name);
                // An option that another one of this form makes needless is optional here.
                const bool needed =
                    option->required && !(option->unlessGiven && inForm(option->unlessGiven));
                // One required name makes the whole slot bare, since one of its alternatives must
                // be given. A form can also require an option that the table leaves optional.
                required = required || needed ||
                           std::count(form.required.begin(), form.required.end(), name) > 0;
                usage += (usage.empty() ? "" : " | ") + optionUsage(*option);
            }
            text += required ? " " + usage : " [" + usage + "]";
        }
        lines.push_back(text);
    }
    return lines;
}

std::string optionValue(const OptionEntry& option) {
    // Choices win over the value's name in the help, but an option with choices still needs a
    // valueName: CommandLine registers an option without one as a flag.
    if (option.choices.empty())
        return option.valueName ? option.valueName : "";
    std::string choices;
    for (const std::string& choice : option.choices)
        choices += (choices.empty() ? "" : "|") + choice;
    return choices;
}

std::string optionNames(const OptionEntry& option) {
    std::string names = option.shortName ? std::string("-") + option.shortName + ", " : "";
    names += std::string("--") + option.name;
    const std::string value = optionValue(option);
    return value.empty() ? names : names + " <" + value + ">";
}

const std::vector<ExitStatus>& exitStatuses() {
    static const std::vector<ExitStatus> Statuses = {
        {0, "done."},
        {1, "the operation failed: a file could not be read or written, a result code was not "
            "0, a palette file or PNG had the wrong size, or a file was not a track list; with "
            "several files, at least one of them failed. The reason is on standard error, in the "
            "texts the window shows, after the name of the file it is about, with why where the "
            "text does not say it: \"alder.img: Error : 1\" then \"alder.img: File not found.\". "
            "A failure that every file would meet (the picture module missing) is reported once "
            "and stops a batch."},
        {2, "the command line was refused: an unknown subcommand or option, or an argument too "
            "many; a missing, empty or repeated option or argument; a value outside its rules; "
            "or options that do not go together. Nothing was written."},
    };
    return Statuses;
}

// The details go in as they stand, not wrapped. Unless empty they must end in a line break, so
// that the one at the start of the listing leaves a blank line.
std::string commandHelp(const CommandEntry& entry) {
    return usageLines(synopsisLines(entry)) + entry.summary + "\n" + entry.details + listing(entry);
}

std::string programHelp() {
    std::string text =
        "quarnel-cli: batch conversions of IMG circuit-menu pictures, raw RGB files,\n"
        "Palette.555 and Circuits.bin track lists, without a window.\n"
        "\n" +
        usageLines(programUsage()) +
        "\n"
        "Subcommands:\n";
    for (const CommandEntry& entry : commands()) {
        std::string name = entry.name;
        // Pads the name to 18 characters, so summaries start after 20. A longer name would be cut,
        // and one of exactly 18 would touch its summary. Summaries are not wrapped: over 64
        // characters they pass the help's width.
        name.resize(18, ' ');
        text += "  " + name + entry.summary + "\n";
    }
    // The help subcommand is registered apart from the table, so the loop above does not list it.
    std::string help = HelpCommand;
    help.resize(18, ' ');
    text += "  " + help + HelpCommandSummary + "\n";
    text += "Run 'quarnel-cli help SUBCOMMAND' for its options, details and examples.\n"
            "\n"
            "Exit status:\n";
    // The indent of 5 is two spaces, a one-digit code and two spaces; a code of two digits would
    // put the first line out of step with the rest.
    for (const ExitStatus& status : exitStatuses())
        text += hanging("  " + std::to_string(status.code) + "  ", "     ", status.meaning,
                        HelpWidth - 5);
    text += "\n" +
            wrapped("Wherever a raw RGB file is read or written, a PNG may be instead (an 8-bit "
                    "indexed one for a circuit image that is written), and wherever a palette "
                    "is (palette-create, palette-extract, img-extract --palette), an image "
                    "editor's palette too. A file that is read is known by its bytes, whatever "
                    "its name; a file that is written is the kind --format names, or else the "
                    "kind its name says: .png (any case) a PNG, .gpl, .act or .pal that "
                    "editor's palette, any other name raw.") +
            "\n" +
            wrapped("A file named - is standard input where one file is read (FILE of img-info, "
                    "img-extract, preview and circuits-read; IN of palette-create; --image, "
                    "--name1, --name2 and a --palette-file that is read) and standard output "
                    "where a file is written (--output, img-extract's parts, OUT of "
                    "palette-extract and circuits-write, palette-create's --palette-file); every "
                    "message then goes to standard error. A file named - is written ./-. A "
                    "destination that is one of the command's own files, however it is spelt, "
                    "is refused: 'OUT' and 'IN' are the same file: nothing was written.") +
            "\n";
    return text + paletteHelp();
}

// Both texts end without a line break, unlike the help texts above.
std::string usageText(const CommandEntry* entry) {
    if (entry)
        return usageLines(synopsisLines(*entry)) + "Run '" + ProgramName + " " + entry->name +
               " --help' for its options.";
    std::string text = "Usage: " + programUsage().front() + "\nSubcommands:";
    for (const CommandEntry& command : commands())
        text += std::string(" ") + command.name;
    return text + "\nRun '" + ProgramName + " --help' for what each does.";
}

} // namespace cli
