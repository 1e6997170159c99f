/*
 * Builds the program's reference text from the subcommand table and the help's facts, as Markdown
 * or as man(7) source, and puts it into an existing document. Each format has one function that
 * yields named blocks in a fixed order, and both pass usage lines through usageGroups so that a
 * bracketed group stays in one piece. The marker lines made from a block's name join the two
 * halves: withReferenceBlocks looks for exactly those lines and replaces what stands between them.
 * Both formats take a command's summary, argument and options, but not its details.
 */
#include "cli/CommandReference.h"

#include <cctype>

#include "cli/CommandHelp.h"
#include "cli/CommandTable.h"

namespace cli {

namespace {

// Lines of reference text are at most this long.
constexpr std::size_t ReferenceWidth = 98;

const char* const ModuleFile = "libquarnel-cli-qt.so";

// Where quarnel-cli finds its picture module, the one text for both documents.
std::string moduleText() {
    return "The module that draws pictures (preview, palette-show, img-compose --preview), "
           "loaded only when a command draws one: beside the program in a build folder or an "
           "unpacked copy; in an installed copy in the program's private folder quarnel/ in the "
           "library folder beside its bin/ folder: PREFIX/lib/quarnel/, or "
           "PREFIX/lib/TRIPLET/quarnel/ where the system keeps libraries by architecture (in the "
           "Debian package /usr/lib/x86_64-linux-gnu/quarnel/). Without it, every other command, "
           "PNG files included, still works.";
}

// The words of a usage line, a bracketed group ("[--a | --b X]") kept as one.
std::vector<std::string> usageGroups(const std::string& line) {
    // Splits at single spaces and closes a group whenever the bracket depth is back at 0: in "[--a
    // | --b X]" the depth is 1 from "[--a" to "--b" and 0 after "X]", so the four words become one
    // group.
    std::vector<std::string> groups;
    std::string group;
    int depth = 0;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string word = line.substr(start, end - start);
        group += (group.empty() ? "" : " ") + word;
        for (char c : word)
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        if (depth <= 0) {
            groups.push_back(group);
            group.clear();
            // A stray ']' would leave the depth at -1, and the next '[' would then count as closed
            // at once and be split.
            depth = 0;
        }
        start = end + 1;
    }
    // Reached with text left over when a '[' is never closed; the rest of the line is then kept as
    // one group.
    if (!group.empty())
        groups.push_back(group);
    return groups;
}

// ---- Markdown ------------------------------------------------------------------------------

// A usage line as an indented code block, broken between groups, further lines indented more.
std::string markdownUsage(const std::string& line) {
    std::string text;
    std::string current = "    ";
    for (const std::string& group : usageGroups(line)) {
        // The further lines start with 8 spaces, so a size over 8 means that the line already
        // holds a group. A group too long for any line therefore stands alone instead of leaving
        // an empty line before it. With 80 characters so far, a group of 17 still fits (98) and
        // one of 18 goes to the next line.
        if (current.size() > 8 && current.size() + 1 + group.size() > ReferenceWidth) {
            text += current + "\n";
            current = "        ";
        }
        current += (current.back() == ' ' ? "" : " ") + group;
    }
    return text + current + "\n";
}

// "- `NAME`: what" wrapped, further lines under the text.
std::string markdownItem(const std::string& name, const std::string& what) {
    std::string text;
    std::string line = "- `" + name + "`:";
    std::size_t start = 0;
    while (start < what.size()) {
        std::size_t end = what.find(' ', start);
        if (end == std::string::npos)
            end = what.size();
        const std::string word = what.substr(start, end - start);
        if (line.size() + 1 + word.size() > ReferenceWidth) {
            text += line + "\n";
            // One space here and one before the word give the two columns that keep the line
            // inside the list item.
            line = " ";
        }
        line += " " + word;
        start = end + 1;
    }
    return text + line + "\n";
}

std::string markdownCommand(const CommandEntry& entry) {
    std::string text;
    for (const std::string& line : synopsisLines(entry))
        text += markdownUsage(line);
    // The empty line ends the indented code block; without it the summary would follow the usage
    // directly.
    text += "\n" + wrapped(entry.summary, ReferenceWidth) + "\n";
    if (entry.argument)
        text += markdownItem(entry.argument, entry.argumentDescription);
    for (const OptionEntry& option : entry.options)
        text += markdownItem(optionNames(option), option.description);
    return text;
}

// A subcommand's name becomes its block's name, so it must differ from "usage", "exit-status" and
// "module". A new table entry makes a new block here, and the document needs a pair of markers for
// it.
std::vector<ReferenceBlock> markdownBlocks() {
    std::vector<ReferenceBlock> blocks;
    std::string usage;
    for (const std::string& line : programUsage())
        usage += markdownUsage(line);
    blocks.push_back({"usage", usage});
    std::string statuses = "| Status | Meaning |\n|---|---|\n";
    for (const ExitStatus& status : exitStatuses())
        statuses += "| " + std::to_string(status.code) + " | " + status.meaning + " |\n";
    blocks.push_back({"exit-status", statuses});
    blocks.push_back({"module", markdownItem(ModuleFile, moduleText())});
    for (const CommandEntry& entry : commands())
        blocks.push_back({entry.name, markdownCommand(entry)});
    return blocks;
}

// ---- Manual page ---------------------------------------------------------------------------

// A word for man(7): backslashes kept, every '-' a minus sign (options, program names).
std::string manWord(const std::string& word) {
    std::string text;
    // One pass over the characters, so that the backslash put before a '-' is not escaped again.
    for (char c : word)
        text += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    return text;
}

// A sentence for man(7): backslashes kept, the hyphens of options ("--output-dir") minus signs,
// those of words ("read-only") hyphens; a line never starts a request.
std::string manText(const std::string& text) {
    std::string result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The first hyphen decides for the whole word: at the start or after a sign, as in
        // "(--raw", the word is an option and all its hyphens become minus signs; after a letter
        // or digit, as in "img-extract", they stay hyphens.
        const std::size_t dash = word.find('-');
        const bool option =
            dash != std::string::npos &&
            (dash == 0 || !std::isalnum(static_cast<unsigned char>(word[dash - 1])));
        std::string escaped;
        for (char c : word)
            escaped += c == '\\' ? std::string("\\e") : std::string(1, c);
        result += (result.empty() ? "" : " ") + (option ? manWord(word) : escaped);
        start = end + 1;
    }
    // A '.' or "'" at the start of a line would make troff read it as a request; "\&" prints
    // nothing and takes that first place.
    if (!result.empty() && (result.front() == '.' || result.front() == '\''))
        result = "\\&" + result;
    return result;
}

// One word of a usage line in man(7) fonts: literals bold, placeholders (a capital first
// letter, "options", "argument") italic, brackets, bars and "..." roman.
std::string manUsageWord(const std::string& word) {
    // Collects characters in `piece` and sets its font when a bracket, a bar or the end of the
    // word comes: "[--image" gives "[\fB\-\-image\fR", and "FILE.img..." gives
    // "\fIFILE.img\fR...".
    std::string text;
    std::string piece;
    auto flush = [&]() {
        if (piece.empty())
            return;
        std::string core = piece;
        std::string dots;
        if (core.size() > 3 && core.compare(core.size() - 3, 3, "...") == 0) {
            core.resize(core.size() - 3);
            dots = "...";
        }
        const bool placeholder = std::isupper(static_cast<unsigned char>(core.front())) ||
                                 core == "options" || core == "argument";
        text += (placeholder ? "\\fI" : "\\fB") + manWord(core) + "\\fR" + dots;
        piece.clear();
    };
    for (char c : word) {
        if (c == '[' || c == ']' || c == '|') {
            flush();
            text += c;
        } else {
            piece += c;
        }
    }
    flush();
    return text;
}

// A usage line in man(7) fonts; a bracketed group is never broken across lines.
std::string manUsage(const std::string& line) {
    std::string text;
    for (const std::string& group : usageGroups(line)) {
        std::string rendered;
        std::size_t start = 0;
        while (start <= group.size()) {
            std::size_t end = group.find(' ', start);
            if (end == std::string::npos)
                end = group.size();
            // "\~" is a space at which troff does not break the line, which holds the group
            // together; between groups an ordinary space allows a break.
            rendered +=
                (rendered.empty() ? "" : "\\~") + manUsageWord(group.substr(start, end - start));
            start = end + 1;
        }
        text += (text.empty() ? "" : " ") + rendered;
    }
    return text;
}

// A usage line without the program's name in front.
std::string withoutProgram(const std::string& line) {
    // The space belongs to the prefix, so a line that is the program's name alone stays whole.
    const std::string prefix = std::string(ProgramName) + " ";
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
}

std::string manCommand(const CommandEntry& entry) {
    std::string text;
    bool first = true;
    for (const std::string& line : synopsisLines(entry)) {
        // .TP opens an item, and .TQ adds a further tag to it, so that all usage forms of a
        // command share the one description below.
        text += (first ? ".TP\n" : ".TQ\n") + manUsage(withoutProgram(line)) + "\n";
        first = false;
    }
    text += manText(entry.summary) + "\n.RS\n";
    if (entry.argument)
        text += ".TP\n" + manUsageWord(entry.argument) + "\n" + manText(entry.argumentDescription) +
                "\n";
    for (const OptionEntry& option : entry.options) {
        // Put together here rather than with optionNames, because names are bold and the value is
        // italic: "\fB\-o\fR, \fB\-\-output\fR \fIOUT.png\fR".
        std::string names = option.shortName
                                ? "\\fB" + manWord(std::string("-") + option.shortName) + "\\fR, "
                                : "";
        names += "\\fB" + manWord(std::string("--") + option.name) + "\\fR";
        const std::string value = optionValue(option);
        if (!value.empty())
            names += " " + manUsageWord(value);
        text += ".TP\n" + names + "\n" + manText(option.description) + "\n";
    }
    return text + ".RE\n";
}

// All subcommands go into one block, unlike in Markdown, so a new table entry needs no new markers
// in the manual page.
std::vector<ReferenceBlock> manualBlocks() {
    std::vector<ReferenceBlock> blocks;
    std::string synopsis;
    for (const std::string& line : programUsage())
        synopsis +=
            ".SY " + manWord(ProgramName) + "\n" + manUsage(withoutProgram(line)) + "\n.YS\n";
    blocks.push_back({"synopsis", synopsis});
    std::string subcommands;
    for (const CommandEntry& entry : commands())
        subcommands += manCommand(entry);
    // The help command has no entry in the table, so its item is added by hand.
    subcommands += ".TP\n" + manUsage(std::string(HelpCommand) + " [SUBCOMMAND]") + "\n" +
                   manText(HelpCommandSummary) + "\n";
    blocks.push_back({"subcommands", subcommands});
    std::string statuses;
    for (const ExitStatus& status : exitStatuses())
        statuses +=
            ".TP\n.B " + std::to_string(status.code) + "\n" + manText(status.meaning) + "\n";
    blocks.push_back({"exit-status", statuses});
    blocks.push_back(
        {"module", ".TP\n.B " + manWord(ModuleFile) + "\n" + manText(moduleText()) + "\n"});
    return blocks;
}

} // namespace

std::vector<ReferenceBlock> referenceBlocks(ReferenceFormat format) {
    return format == ReferenceFormat::Markdown ? markdownBlocks() : manualBlocks();
}

// The text is part of the contract with the documents: after a change here, markers already in
// them are no longer found.
std::string blockStart(ReferenceFormat format, const std::string& name) {
    const std::string text = "made from quarnel-cli's subcommand table: " + name;
    return format == ReferenceFormat::Markdown ? "<!-- " + text + " -->" : ".\\\" " + text;
}

std::string blockEnd(ReferenceFormat format, const std::string& name) {
    const std::string text = "end of " + name;
    return format == ReferenceFormat::Markdown ? "<!-- " + text + " -->" : ".\\\" " + text;
}

std::string withReferenceBlocks(const std::string& document, ReferenceFormat format,
                                std::vector<std::string>& missing) {
    std::string result = document;
    for (const ReferenceBlock& block : referenceBlocks(format)) {
        // The line break belongs to the marker, so "end of NAME" does not match a longer name that
        // starts the same way.
        const std::string start = blockStart(format, block.name) + "\n";
        const std::string end = blockEnd(format, block.name) + "\n";
        const std::size_t from = result.find(start);
        // Searching from the start marker means that an end marker standing only before it counts
        // as missing.
        const std::size_t to = from == std::string::npos ? from : result.find(end, from);
        if (from == std::string::npos || to == std::string::npos ||
            result.find(start, from + 1) != std::string::npos ||
            result.find(end, to + 1) != std::string::npos) {
            missing.push_back(block.name);
            continue;
        }
        // Both marker lines stay, so the document can be made again later. The positions are
        // looked up anew for each block, since a replacement moves whatever follows it.
        result.replace(from + start.size(), to - from - start.size(), block.text);
    }
    return result;
}

} // namespace cli
