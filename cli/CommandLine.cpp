#include "cli/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "QuarnelVersion.h"
#include "cli/CircuitsCommands.h"
#include "cli/CommandArguments.h"
#include "cli/ImgCommands.h"
#include "cli/Output.h"
#include "cli/PaletteCommands.h"
#include "cli/PictureCommands.h"
#include "cli/UsageError.h"
#include "colour/PalettePlace.h"
#include "img/Results.h"
#include "tracklist/FieldRules.h"

namespace cli {

namespace {

const char* const ProgramName = "quarnel-cli";

struct OptionEntry {
    const char* name;
    const char* valueName; // nullptr: a flag, which takes no value
    std::string description;
    bool required;
    const char* shortName; // a one-letter alias, or nullptr
};

OptionEntry valueOption(const char* name, const char* valueName, std::string description,
                        bool required = false) {
    return {name, valueName, std::move(description), required, nullptr};
}
OptionEntry flagOption(const char* name, std::string description) {
    return {name, nullptr, std::move(description), false, nullptr};
}
OptionEntry outputOption(const char* valueName, std::string description) {
    return {"output", valueName, std::move(description), true, "o"};
}

struct CommandEntry {
    const char* name;
    const char* argument; // the positional argument's name, or nullptr when there is none
    const char* argumentDescription;
    bool several; // the positional argument may be given more than once
    const char* summary;
    std::string details; // further help lines, each ending in a line break
    std::vector<OptionEntry> options;
    int (*body)(const CommandArguments&);
};

// ---- The table ------------------------------------------------------------------------------

// Help lines are at most this long.
constexpr std::size_t HelpWidth = 84;

// A paragraph of help, broken between words into lines of at most HelpWidth characters, each
// ending in a line break.
std::string wrapped(const std::string& paragraph) {
    std::string text;
    std::string line;
    std::size_t start = 0;
    while (start < paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string::npos)
            end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > HelpWidth) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return line.empty() ? text : text + line + "\n";
}

// "Results: 1 no such file, 2 ..." for the failures of a family of results.
template <typename Result> std::string failures(const std::string& what) {
    return what + ": " + img::failureList<Result>() + ".";
}

// What a number option takes, from the field rules.
std::string rangeDescription(const char* what, const tracklist::FieldRange& range) {
    return std::string(what) + ": " + range.text() + ".";
}

const OptionEntry PaletteFileToRead =
    valueOption("palette-file", "PATH",
                "The Palette.555 to read, instead of quarnel-cli's own (see quarnel-cli --help).");
const OptionEntry PaletteFileToWrite =
    valueOption("palette-file", "PATH",
                "The Palette.555 to write, instead of quarnel-cli's own (see quarnel-cli --help).");

const std::vector<CommandEntry>& commands() {
    static const std::vector<CommandEntry> Commands = {
        {"img-info",
         "FILE.img",
         "The IMG files to load, one or more.",
         true,
         "Load IMG files and print their result code, width and height.",
         wrapped("Prints 'result: N', 'width: W' and 'height: H', one a line, and exits with 0 "
                 "only when every result is 0; otherwise it also prints 'PATH: Error : N' on "
                 "standard error. With several files, each file's lines follow a line "
                 "'file: PATH', and one bad file does not stop the others.") +
             wrapped("Results: 0 " + std::string(img::meaning(img::LoadResult::Loaded)) + ", " +
                     img::failureList<img::LoadResult>() + ".") +
             "Example: quarnel-cli img-info alder.img ridge.img\n",
         {},
         imgInfo},
        {"img-extract",
         "FILE.img",
         "The IMG files to load, one or more (several need --output-dir).",
         true,
         "Write the parts of IMG files as PNG or raw RGB files.",
         "Loads FILE.img, then writes the chosen files in the order image, palette, name1,\n"
         "name2; give at least one. A name ending in .png gets a PNG: the circuit image as\n"
         "an 8-bit indexed PNG with the IMG's indices and palette, the palette as a\n"
         "16 x 16 swatch, each name as a 68 x 17 RGB picture. Any other name gets raw RGB\n"
         "(3 bytes a pixel, no header). Palette entries and name pixels are written as the\n"
         "colours they show, which leave out bit 15 of their words: img-compose of the\n"
         "image, name1 and name2 rebuilds an IMG of 167 to 170 rows byte for byte unless\n"
         "such a word had bit 15 set (it comes back cleared). A load whose result is not 0\n"
         "prints 'FILE.img: Error : N' and writes nothing. A read-only --image destination\n"
         "is overwritten; the other three refuse a read-only destination with\n"
         "\"File access denied.\"\n"
         "With --output-dir, each file's parts go to DIR/NAME_image.png, NAME_palette.png,\n"
         "NAME_name1.png and NAME_name2.png (.raw with --raw), NAME being the file's name\n"
         "without its extension; a summary line is printed per file, one bad file does not\n"
         "stop the others, and the exit status is 0 only when all were extracted. With more\n"
         "than 5 files a progress line is shown on standard error when it is a terminal.\n"
         "Example: quarnel-cli img-extract alder.img --image alder.png --name1 name.png\n"
         "Example: quarnel-cli img-extract tracks/*.img --output-dir parts\n",
         {valueOption("image", "OUT",
                      "The circuit image: indexed PNG, or raw with 864 bytes a row."),
          valueOption("palette", "OUT", "The IMG's own palette: 16 x 16 PNG, or raw 768 bytes."),
          valueOption("name1", "OUT", "The name image drawn normally: 68 x 17 pixels."),
          valueOption("name2", "OUT", "The mirrored name image: 68 x 17 pixels."),
          valueOption("output-dir", "DIR",
                      "Write every part of every file into DIR (made when missing)."),
          flagOption("raw", "With --output-dir: raw RGB files instead of PNG.")},
         imgExtract},
        {"img-compose",
         nullptr,
         nullptr,
         false,
         "Compose a new IMG file from a circuit image and two name images.",
         wrapped("Matches every pixel of the circuit image exactly against Palette.555, packs "
                 "both name images and writes OUT.img. Each input is raw RGB, or a PNG when its "
                 "name ends in .png. An indexed PNG circuit image keeps its indices and brings "
                 "its own palette (Palette.555 is not read); any other PNG is matched like a raw "
                 "file. A PNG of the wrong size is refused with its size and the size expected. "
                 "Information texts go to standard output, error texts to standard error. An "
                 "import whose result is not 0 prints 'Error : N' and nothing is written. " +
                 failures<img::ImageImportResult>("Circuit image results") + " " +
                 failures<img::NameImportResult>("Name image results")) +
             "With --report-colours, colours not in the palette are all listed on standard\n"
             "output, each once, most frequent first, with its pixel count, its first position\n"
             "(x, y) and the nearest palette entry that can match, with its distance in RGB;\n"
             "then 'Error : 2', and nothing is written.\n" +
             wrapped("With --remap nearest, each pixel whose colour is not in the palette gets "
                     "the usable entry nearest to it in CIELAB (delta E 1976; ties go to the "
                     "lowest entry); --remap dither does the same with Floyd-Steinberg error "
                     "diffusion, so that gradients and areas keep their look. Pixels whose "
                     "colour is in the palette keep their entry, so an image that fits gives the "
                     "same IMG as without --remap. A line tells how many pixels and colours "
                     "changed and the largest distance. An indexed PNG is never remapped.") +
             "Example: quarnel-cli img-compose --image alder.png --name1 name.png \\\n"
             "           --name2 name_mirrored.png --output alder.img\n"
             "Example: quarnel-cli img-compose --image edited.png --name1 name.png \\\n"
             "           --name2 name_mirrored.png --output alder.img --remap dither\n",
         {valueOption("image", "IN",
                      "The circuit image: 288 pixels wide, 167 to 170 rows (raw: 144288 to "
                      "146880 bytes).",
                      true),
          valueOption("name1", "IN",
                      "The name image drawn normally: 68 x 17 pixels (raw: 3468 bytes).", true),
          valueOption("name2", "IN", "The mirrored name image: 68 x 17 pixels (raw: 3468 bytes).",
                      true),
          outputOption("OUT.img", "The IMG file to write."), PaletteFileToRead,
          flagOption("report-colours", "List every colour that is not in the palette."),
          valueOption("remap", "MODE",
                      "nearest or dither: fit colours that are not in the palette to it.")},
         imgCompose},
        {"palette-create",
         "IN",
         "A raw palette of 256 RGB triples (768 bytes), a 16 x 16 PNG, or a .gpl, .act or .pal "
         "palette.",
         false,
         "Convert a raw or PNG palette into Palette.555.",
         "Writes Palette.555 (256 RGB555 words, 512 bytes). A PNG gives entry i from column\n"
         "i % 16 of row i / 16. A source of any other size converts nothing: it is named with\n"
         "its size, Palette.555 is left as it was and the exit status is 1.\n"
         "Example: quarnel-cli palette-create palette.png --palette-file ./Palette.555\n",
         {PaletteFileToWrite},
         paletteCreate},
        {"palette-extract",
         "OUT",
         "The palette to write: raw (768 bytes), a 16 x 16 PNG (.png), or a GIMP (.gpl), Adobe "
         "(.act) or JASC (.pal) palette.",
         false,
         "Convert Palette.555 into a raw or PNG palette.",
         "A Palette.555 of any size but 512 bytes converts nothing: it is named with its\n"
         "size, OUT is not written and the exit status is 1.\n"
         "Example: quarnel-cli palette-extract palette.raw\n",
         {PaletteFileToRead},
         paletteExtract},
        {"preview",
         "FILE.img",
         "The IMG file to show.",
         false,
         "Draw an IMG file's three images, labelled, as one PNG.",
         "The circuit image is drawn above the two name images, each pixel as a square of\n"
         "N x N pixels; the picture is 304 x (H + 73) pixels times N, H being the circuit\n"
         "image's height. A load whose result is not 0 prints 'FILE.img: Error : N' and\n"
         "writes nothing. Needs no display.\n"
         "Example: quarnel-cli preview alder.img -o alder-preview.png --scale 3\n",
         {outputOption("OUT.png", "The PNG to write."),
          valueOption("scale", "N", "Pixels per image pixel, 1 to 16 (default 2).")},
         preview},
        {"palette-show",
         nullptr,
         nullptr,
         false,
         "Draw Palette.555 as a labelled 16 x 16 grid of swatches.",
         "Each of the 256 entries is a swatch with its index, entry 0 at the top left, rows\n"
         "of 16; the picture is 592 x 612 pixels. A Palette.555 of any size but 512 bytes\n"
         "is refused with its size. Needs no display.\n"
         "Example: quarnel-cli palette-show -o palette.png\n",
         {outputOption("OUT.png", "The PNG to write."), PaletteFileToRead},
         paletteShow},
        {"circuits-write",
         "OUT",
         "The track list to write (Circuits.bin).",
         false,
         "Write a Circuits.bin track list for one track.",
         "Names are UTF-8 and must fit the track list's character set (Windows-1252);\n"
         "letters include accented ones. The file name is stored with its first letter in\n"
         "upper case and the rest in lower case; the picture names sm_P.tga, sk_P.tga and\n"
         "sk_P_2.tga take P, the first 6 characters of the file name, as typed.\n"
         "A value outside these rules is refused with a message naming its option, the\n"
         "exit status is 2 and nothing is written.\n"
         "Example: quarnel-cli circuits-write Circuits.bin --file-name alder --menu-name Ridge \\\n"
         "           --id1 1 --id2 0 --length 2500 --laps 3 --level 2\n",
         {valueOption("file-name", "T",
                      "Track file name: " + std::string(tracklist::FileNameRule) + ".", true),
          valueOption("menu-name", "M",
                      "Track menu name: " + std::string(tracklist::MenuNameRule) + ".", true),
          valueOption("id1", "N", rangeDescription("Track version ID1", tracklist::Id1Range), true),
          valueOption("id2", "N", rangeDescription("Track version ID2", tracklist::Id2Range), true),
          valueOption("length", "N",
                      "Track length in metres: 1 to " +
                          std::to_string(tracklist::LengthRange.digits()) + " digits, " +
                          tracklist::LengthRange.text() + ".",
                      true),
          valueOption("laps", "N",
                      rangeDescription("Number of laps per race", tracklist::LapsRange), true),
          valueOption("level", "N", rangeDescription("Track level", tracklist::LevelRange), true)},
         circuitsWrite},
        {"circuits-read",
         "FILE",
         "The track list to read.",
         false,
         "Print the fields of a track list.",
         "Prints file_name=, menu_name=, tga_1=, tga_2=, tga_3= and, when the file holds\n"
         "valid numbers, id1=, id2=, length=, laps=, level=, one a line. Texts are printed\n"
         "in UTF-8, control characters as \\xHH and a backslash as \\\\. A file that is not\n"
         "a track list for one track gets a message and the exit status 1.\n"
         "Example: quarnel-cli circuits-read Circuits.bin\n",
         {},
         circuitsRead},
    };
    return Commands;
}

const CommandEntry* findCommand(const std::string& name) {
    for (const CommandEntry& entry : commands()) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

std::string synopsis(const CommandEntry& entry) {
    std::string text = std::string(ProgramName) + " " + entry.name;
    if (entry.argument)
        text += std::string(" ") + entry.argument + (entry.several ? "..." : "");
    for (const OptionEntry& option : entry.options) {
        std::string usage = std::string("--") + option.name;
        if (option.valueName)
            usage += std::string(" ") + option.valueName;
        text += option.required ? " " + usage : " [" + usage + "]";
    }
    return text;
}

const char* const HelpDescription = "Shows this help.";

// The option and argument listing of one subcommand's help, names in one column.
std::string listing(const CommandEntry& entry) {
    std::vector<std::pair<std::string, std::string>> options{{"-h, --help", HelpDescription}};
    for (const OptionEntry& option : entry.options) {
        std::string names = option.shortName ? std::string("-") + option.shortName + ", " : "";
        names += std::string("--") + option.name;
        if (option.valueName)
            names += std::string(" <") + option.valueName + ">";
        options.emplace_back(names, option.description);
    }
    std::size_t width = 0;
    for (const auto& [names, description] : options)
        width = std::max(width, names.size());
    if (entry.argument)
        width = std::max(width, std::string(entry.argument).size());
    auto line = [width](const std::string& left, const std::string& right) {
        return "  " + left + std::string(width + 2 - left.size(), ' ') + right + "\n";
    };
    std::string text = "\nOptions:\n";
    for (const auto& [names, description] : options)
        text += line(names, description);
    if (entry.argument)
        text += "\nArguments:\n" + line(entry.argument, entry.argumentDescription);
    return text;
}

std::string commandHelp(const CommandEntry& entry) {
    return "Usage: " + synopsis(entry) + "\n" + entry.summary + "\n" + entry.details +
           listing(entry);
}

// Where the program's own Palette.555 is, and why; the same rule as the window's.
std::string paletteHelp() {
    const colour::PalettePlaces places = colour::programPalettePlaces();
    const std::string toRead = colour::palette555ToRead(places);
    const std::string toWrite = colour::palette555PlaceToWrite(places);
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
    if (toRead == toWrite)
        return text + "Here that is " + toRead + "\n";
    return text + "Here it is read from " + toRead + "\nand written to " + toWrite + "\n";
}

std::string fullHelp() {
    std::string text =
        "quarnel-cli: batch conversions of IMG circuit-menu pictures, raw RGB files,\n"
        "Palette.555 and Circuits.bin track lists, without a window.\n"
        "\n"
        "Usage: quarnel-cli SUBCOMMAND [options] [argument]\n"
        "       quarnel-cli help SUBCOMMAND    (or: quarnel-cli SUBCOMMAND --help)\n"
        "       quarnel-cli --help | --version\n"
        "\n"
        "Subcommands:\n";
    for (const CommandEntry& entry : commands()) {
        std::string name = entry.name;
        name.resize(18, ' ');
        text += "  " + name + entry.summary + "\n";
    }
    text += "Run 'quarnel-cli help SUBCOMMAND' for its options, details and examples.\n"
            "\n"
            "Exit status:\n"
            "  0  done.\n"
            "  1  the operation failed: a file could not be read or written, a result code\n"
            "     was not 0, a palette file or PNG had the wrong size, or a file was not a\n"
            "     track list; with several files, at least one of them failed. The reason\n"
            "     is on standard error, in the texts the window shows, after the name of\n"
            "     the file it is about: \"alder.img: File not found.\", \"Error : 3\". A\n"
            "     failure that every file would meet (the PNG module missing) is reported\n"
            "     once and stops a batch.\n"
            "  2  the command line was refused: an unknown subcommand or option, a missing,\n"
            "     empty or repeated option, or a circuits-write value outside its rules.\n"
            "     Nothing was written.\n"
            "\n"
            "Wherever a raw RGB file is read or written, a name ending in .png (any case)\n"
            "means a PNG instead: an 8-bit indexed one for a circuit image that is written.\n"
            "\n";
    return text + paletteHelp();
}

// The usage lines of one subcommand, or of all of them when `entry` is null, followed by where
// to find the help.
std::string usageText(const CommandEntry* entry) {
    if (entry)
        return "Usage: " + synopsis(*entry) + "\nRun '" + ProgramName + " " + entry->name +
               " --help' for its options.";
    std::string text = std::string("Usage: ") + ProgramName +
                       " SUBCOMMAND [options] [argument]\n"
                       "Subcommands:";
    for (const CommandEntry& command : commands())
        text += std::string(" ") + command.name;
    return text + "\nRun '" + ProgramName + " --help' for what each does.";
}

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

const char* const HelpCommand = "help";
const char* const VersionFlag = "--version";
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
        if (option.required)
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

} // namespace

CommandLine::CommandLine()
    : m_app(std::make_unique<CLI::App>("Batch conversions without a window.", ProgramName)) {
    // Subcommands take their help flag from here.
    m_app->set_help_flag("-h,--help", HelpDescription);
    const std::string versionDescription = "Prints quarnel-cli's version.";
    m_app->add_flag(VersionFlag, versionDescription)->disable_flag_override();
    for (const CommandEntry& entry : commands())
        addSubcommand(*m_app, entry);
    m_app->add_subcommand(HelpCommand, "Shows the list of subcommands, or one subcommand's help.")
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

int CommandLine::run(const std::vector<std::string>& arguments) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed;
    reversed.reserve(arguments.size());
    for (auto word = arguments.rbegin(); word != arguments.rend(); ++word)
        reversed.push_back(keptWhole(*word));
    try {
        m_app->parse(std::move(reversed));
    } catch (const CLI::CallForHelp&) {
        throw;
    } catch (const CLI::ParseError& error) {
        throw UsageError(unmarked(error.what()));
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
        throw UsageError(named ? "unexpected argument '" + first + "'"
                               : "unknown subcommand '" + first + "'");
    }
    if (m_app->get_option(VersionFlag)->count() > 0) {
        if (named)
            throw UsageError("--version goes alone, without a subcommand");
        printOut(std::string(ProgramName) + " " + QuarnelVersion);
        return 0;
    }
    if (!named)
        throw UsageError("no subcommand given");

    if (named->get_name() == HelpCommand) {
        const CLI::Option* asked = named->get_option(HelpArgument);
        if (asked->count() == 0) {
            printOut(fullHelp());
            return 0;
        }
        const std::string name = unmarked(asked->results().front());
        const CommandEntry* entry = findCommand(name);
        if (!entry)
            throw UsageError("unknown subcommand '" + name + "'");
        printOut(commandHelp(*entry));
        return 0;
    }

    const CommandEntry* entry = findCommand(named->get_name());
    return entry->body(parsed(*entry, *named));
}

std::string CommandLine::help() const {
    const CLI::App* named = namedSubcommand();
    const CommandEntry* entry = named ? findCommand(named->get_name()) : nullptr;
    return entry ? commandHelp(*entry) : fullHelp();
}

std::string CommandLine::usage() const {
    const CLI::App* named = namedSubcommand();
    return usageText(named ? findCommand(named->get_name()) : nullptr);
}

} // namespace cli
