/*
 * Turns a list of UTF-8 arguments into the call of one subcommand and its exit status.
 * Run_Command_Line decodes the arguments, looks the subcommand up in the table of Commands(), and
 * lets Parse check the rest against that row before the row's Body gets the resulting
 * Parsed_Command. The same table feeds the Qt parser, the help and the usage lines, so a change to
 * a row reaches all of them. Bodies return 0 or 1, while a refused command line leaves as a thrown
 * Usage_Error that nothing here catches. Bodies rely on Parse having run first, since they fetch
 * required options without checking for them.
 */
#include "cli/Commands.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringDecoder>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "cli/Fields.h"
#include "cli/Output.h"
#include "cli/Usage_Error.h"
#include "colour/TextFunc.h"
#include "img/ImgFile.h"
#include "platform/FileSystem.h"
#include "tracklist/Charset.h"
#include "tracklist/CircuitsBin.h"

namespace cli {

namespace {

const char* const Program_Name = "quarnel-cli";

// An option as the table describes it. Each one takes a value; the help switch, which takes none,
// is built apart in Help_Option.
struct Option_Entry {
    const char* Name;
    // Must be a non-empty text: Synopsis appends it to a std::string, and Qt treats an option
    // without a value name as a flag, for which Parse would find no values and take the option as
    // not given.
    const char* Value_Name;
    const char* Description;
    // Decides both whether Parse refuses a command line without the option and whether Synopsis
    // shows it without brackets.
    bool Required;
};

struct Parsed_Command {
    std::string Argument; // the one positional argument, for subcommands that take one
    // Keyed by the long name without "--". It holds just the options that were given, and their
    // values are never empty, because Parse refuses an empty one.
    std::map<std::string, std::string> Options;

    // Null means the option was not given. The pointer leads into the map, so it must not outlive
    // this object.
    const std::string* Option(const std::string& name) const {
        auto found = Options.find(name);
        return found == Options.end() ? nullptr : &found->second;
    }
    // Only for options marked Required: parsing has made sure they are present.
    const std::string& Required(const std::string& name) const { return Options.at(name); }
};

// One row of the table, from which parsing, help and dispatch all work.
struct Command_Entry {
    const char* Name;
    // With a name here Parse demands exactly one non-empty positional argument; with nullptr it
    // refuses any.
    const char* Argument; // the positional argument's name, or nullptr when there is none
    const char* Argument_Description;
    const char* Summary;
    const char* Details; // further help lines, each ending in a line break
    // The order matters to the help and to Parse, which pairs these entries by index with the Qt
    // options made from them.
    std::vector<Option_Entry> Options;
    // Called after Parse has accepted the command line; what it returns becomes the result of
    // Run_Command_Line.
    int (*Body)(const Parsed_Command&);
};

// ---- The subcommands' bodies ----------------------------------------------------------------

int Img_Info(const Parsed_Command& command) {
    auto document = std::make_unique<TImg_File>();
    int result = document->Load_IMG_File(command.Argument);
    // All three lines are printed before the result is judged, so a script reading standard output
    // finds the same keys after a failed load as after a good one.
    Print_Out("result: " + std::to_string(result));
    Print_Out("width: " + std::to_string(document->Get_Width()));
    Print_Out("height: " + std::to_string(document->Get_Height()));
    if (result != 0) {
        Print_Err(Result_Text(result));
        return 1;
    }
    return 0;
}

// Loads one IMG file and exports the parts that were asked for.
int Img_Extract(const Parsed_Command& command) {
    const std::string* image = command.Option("image");
    const std::string* palette = command.Option("palette");
    const std::string* name1 = command.Option("name1");
    const std::string* name2 = command.Option("name2");
    // Tested before the file is loaded, so a call without any destination is refused as a usage
    // error even when the IMG file does not exist.
    if (!image && !palette && !name1 && !name2)
        throw Usage_Error("nothing to extract: give at least one of --image, --palette, "
                          "--name1 and --name2",
                          "img-extract");

    auto document = std::make_unique<TImg_File>();
    int result = document->Load_IMG_File(command.Argument);
    if (result != 0) {
        Print_Err(Result_Text(result));
        return 1;
    }
    // The four parts are independent. With --name2 and --palette given in that order, the palette
    // is still written first, because the order here counts and not the one on the command line.
    if (image)
        document->Export_Circuit_Image(*image);
    if (palette)
        document->Export_Circuit_Palette(*palette);
    if (name1)
        document->Export_Circuit_Name_1(*name1);
    if (name2)
        document->Export_Circuit_Name_2(*name2);
    return 0;
}

// Changes a path that the palette functions share, so it has to run before anything that reads
// Palette_555_Path() or uses Palette.555. Without the option the path stays as it is.
void Use_Palette_File(const Parsed_Command& command) {
    if (const std::string* path = command.Option("palette-file"))
        Set_Palette_555_Path(*path);
}

// Builds a document in memory from three raw files and saves it once all the imports have
// succeeded.
int Img_Compose(const Parsed_Command& command) {
    // Must precede the imports, since the image import matches its pixels against Palette.555.
    Use_Palette_File(command);
    auto document = std::make_unique<TImg_File>();
    // The header has to be set up before the first import, as the imports go on to complete it.
    Init_Composer_Header(*document);

    // The imports in the window's order: each completes the header words the next relies on.
    struct Step {
        // Serves both as the key for Required() and as the name in the error message, so it must
        // equal the option's name in the table.
        const char* Option;
        int (TImg_File::*Import)(const std::string&);
    };
    // All three options are marked required in the table, so Required() finds each of them.
    // Reordering these rows would run an import before the header words it needs are there.
    const Step steps[] = {{"image", &TImg_File::Import_Circuit_Image},
                          {"name1", &TImg_File::Import_Circuit_Name_1},
                          {"name2", &TImg_File::Import_Circuit_Name_2}};
    for (const Step& step : steps) {
        const std::string& source = command.Required(step.Option);
        // Calls the import through its member pointer; the inner brackets are needed because .*
        // binds more loosely than a call.
        int result = ((*document).*step.Import)(source);
        // The first failure ends the command. If --name1 fails, for example, the image already
        // imported exists just in memory, --name2 is not tried and the output file is not touched.
        if (result != 0) {
            Print_Err(Result_Text(result));
            Print_Err(std::string("Nothing was written: the import of --") + step.Option + " '" +
                      source + "' failed.");
            return 1;
        }
    }
    document->Save_IMG_File(command.Required("output"));
    return 0;
}

// The core ignores a palette source of the wrong size without a word; here the size is judged
// first, so that a batch learns that nothing was converted.
int Palette_Create(const Parsed_Command& command) {
    // Comes first because both the refusal below and the conversion use the path it may change.
    Use_Palette_File(command);
    const std::string& source = command.Argument;
    std::int64_t size = platform::Input_File(source).Size();
    // 256 colours of 3 bytes each make 768.
    if (size != 768) {
        Print_Err("Nothing was converted: '" + source + "' is " + std::to_string(size) +
                  " bytes, but a raw palette must be exactly 768 bytes; '" + Palette_555_Path() +
                  "' was not written.");
        return 1;
    }
    Create_Palette_555(source);
    return 0;
}

// The reverse of Palette_Create: here Palette.555 is the source, and the positional argument names
// the file to write.
int Palette_Extract(const Parsed_Command& command) {
    Use_Palette_File(command);
    const std::string& destination = command.Argument;
    const std::string palette = Palette_555_Path();
    std::int64_t size = platform::Input_File(palette).Size();
    // 256 colours of one 2-byte word each make 512. The size is judged before the conversion, so a
    // refusal leaves the destination unwritten.
    if (size != 512) {
        Print_Err("Nothing was converted: '" + palette + "' is " + std::to_string(size) +
                  " bytes, but a Palette.555 must be exactly 512 bytes; '" + destination +
                  "' was not written.");
        return 1;
    }
    Extract_Palette_555(destination);
    return 0;
}

int Circuits_Write(const Parsed_Command& command) {
    // Every field is checked before anything is written.
    TCircuit_Record record;
    // Each helper gets the option's name along with its text, so that a refusal can say which
    // option is wrong. The fields are checked in this order, and with several bad values the first
    // one is reported.
    record.File_Name = Track_File_Name("file-name", command.Required("file-name"));
    record.Menu_Name = Track_Menu_Name("menu-name", command.Required("menu-name"));
    // The last two arguments are the lowest and highest values accepted, both included. The same
    // ranges are spelled out in the table's descriptions, so a change has to be made in both
    // places.
    record.Id1 = Spin_Value("id1", command.Required("id1"), 1, 3);
    record.Id2 = Spin_Value("id2", command.Required("id2"), 0, 255);
    record.Length = Track_Length("length", command.Required("length"));
    record.Laps = Spin_Value("laps", command.Required("laps"), 1, 255);
    record.Level = Spin_Value("level", command.Required("level"), 2, 4);
    // The picture names follow the file name as typed; the writer normalises only the file name.
    TTga_Names names = Derive_Tga_Names(record.File_Name);
    // Following the rule in the help, the file name "suburbia" gives P = "suburb" and the picture
    // name sm_suburb.tga, while the file name itself is stored as "Suburbia".
    record.Tga_1 = names.Tga_1;
    record.Tga_2 = names.Tga_2;
    record.Tga_3 = names.Tga_3;
    Write_Circuits_Bin(command.Argument, record);
    return 0;
}

// Prints a track list as key=value lines, or refuses a file that is not one.
int Circuits_Read(const Parsed_Command& command) {
    const std::string& path = command.Argument;
    // An empty optional means the file was not recognised as a track list; the numbers inside a
    // recognised one may still be absent.
    std::optional<TCircuit_Read_Outcome> outcome = Read_Circuits_Bin(path);
    if (!outcome) {
        Print_Err("'" + path + "' is not a track list: it must be at least " +
                  std::to_string(Circuits_Bin_Size) +
                  " bytes and begin with 01 00 00 00. Nothing was read.");
        return 1;
    }
    // Printable_Text escapes control characters, so a line break stored in a name cannot split the
    // output into a false extra line.
    Print_Out("file_name=" + Printable_Text(outcome->File_Name));
    Print_Out("menu_name=" + Printable_Text(outcome->Menu_Name));
    Print_Out("tga_1=" + Printable_Text(outcome->Tga_1));
    Print_Out("tga_2=" + Printable_Text(outcome->Tga_2));
    Print_Out("tga_3=" + Printable_Text(outcome->Tga_3));
    // Tests whether the numbers are there, not whether they are non-zero. Without them the five
    // lines are left out and the status is still 0, so a caller must look for the keys and not
    // rely on the status.
    if (const auto& numbers = outcome->Number_Fields) {
        Print_Out("id1=" + std::to_string(numbers->Id1));
        Print_Out("id2=" + std::to_string(numbers->Id2));
        Print_Out("length=" + std::to_string(numbers->Length));
        Print_Out("laps=" + std::to_string(numbers->Laps));
        Print_Out("level=" + std::to_string(numbers->Level));
    }
    return 0;
}

// ---- The table ------------------------------------------------------------------------------

const Option_Entry Palette_File_To_Read = {
    "palette-file", "PATH", "The Palette.555 to read, instead of the one beside quarnel-cli.",
    false};
// The same option as the one above with a different description, for the one subcommand that
// writes the palette.
const Option_Entry Palette_File_To_Write = {
    "palette-file", "PATH", "The Palette.555 to write, instead of the one beside quarnel-cli.",
    false};

// The table is built on the first call and then lives until the program ends, so the references
// and pointers handed out stay valid. Its order is that of the help.
const std::vector<Command_Entry>& Commands() {
    static const std::vector<Command_Entry> commands = {
        {"img-info",
         "FILE.img",
         "The IMG file to load.",
         "Load an IMG file and print its result code, width and height.",
         "Prints 'result: N', 'width: W' and 'height: H', one a line, and exits with 0 only\n"
         "when the result is 0; otherwise it also prints 'Error : N' on standard error.\n"
         "Results: 0 loaded, 1 no such file, 2 header short or invalid, 3 palette short,\n"
         "4 pixels short, 5 first name image short, 6 second name image short or bytes\n"
         "left after it.\n",
         {},
         Img_Info},
        {"img-extract",
         "FILE.img",
         "The IMG file to load.",
         "Write parts of an IMG file as raw RGB files (3 bytes a pixel, no header).",
         "Loads FILE.img, then writes the chosen files in the order image, palette, name1,\n"
         "name2; give at least one. A load whose result is not 0 prints 'Error : N' and\n"
         "writes nothing. A read-only --image destination is overwritten; the other three\n"
         "refuse a read-only destination with \"File access denied.\"\n",
         {{"image", "OUT", "The circuit image: 864 bytes a row.", false},
          {"palette", "OUT", "The IMG's own palette: 768 bytes.", false},
          {"name1", "OUT", "The name image drawn normally: 68 x 17 pixels, 3468 bytes.", false},
          {"name2", "OUT", "The mirrored name image: 68 x 17 pixels, 3468 bytes.", false}},
         Img_Extract},
        {"img-compose",
         nullptr,
         nullptr,
         "Compose a new IMG file from three raw RGB files.",
         "Matches every pixel of the circuit image exactly against Palette.555, packs both\n"
         "name images and writes OUT.img. Information texts go to standard output, error\n"
         "texts to standard error. An import whose result is not 0 prints 'Error : N' and\n"
         "nothing is written. Circuit image results: 1 bad Palette.555, 2 a colour not in\n"
         "the palette, 3 height out of range, 4 no such file. Name image results: 1 wrong\n"
         "file size, 2 no such file.\n",
         {{"image", "RAW",
           "The circuit image: 288 pixels wide, 167 to 170 rows (144288 to 146880 bytes).", true},
          {"name1", "RAW", "The name image drawn normally: 68 x 17 pixels (3468 bytes).", true},
          {"name2", "RAW", "The mirrored name image: 68 x 17 pixels (3468 bytes).", true},
          {"output", "OUT.img", "The IMG file to write.", true},
          Palette_File_To_Read},
         Img_Compose},
        {"palette-create",
         "RAW",
         "A raw palette of 256 RGB triples (768 bytes).",
         "Convert a raw palette into Palette.555.",
         "Writes Palette.555 (256 RGB555 words, 512 bytes). A source of any other size\n"
         "converts nothing: it is named with its size, Palette.555 is left as it was and\n"
         "the exit status is 1.\n",
         {Palette_File_To_Write},
         Palette_Create},
        {"palette-extract",
         "OUT",
         "The raw palette to write (768 bytes).",
         "Convert Palette.555 into a raw palette.",
         "A Palette.555 of any size but 512 bytes converts nothing: it is named with its\n"
         "size, OUT is not written and the exit status is 1.\n",
         {Palette_File_To_Read},
         Palette_Extract},
        {"circuits-write",
         "OUT",
         "The track list to write (Circuits.bin).",
         "Write a Circuits.bin track list for one track.",
         "Names are UTF-8 and must fit the track list's character set (Windows-1252);\n"
         "letters include accented ones. The file name is stored with its first letter in\n"
         "upper case and the rest in lower case; the picture names sm_P.tga, sk_P.tga and\n"
         "sk_P_2.tga take P, the first 6 characters of the file name, as typed.\n"
         "A value outside these rules is refused with a message naming its option, the\n"
         "exit status is 2 and nothing is written.\n",
         {{"file-name", "T",
           "Track file name: 2 to 8 characters, a letter, then letters or digits.", true},
          {"menu-name", "M",
           "Track menu name: 2 to 9 characters, a letter, then any characters but '_'.", true},
          {"id1", "N", "Track version ID1: 1 to 3.", true},
          {"id2", "N", "Track version ID2: 0 to 255.", true},
          {"length", "N", "Track length in metres: 1 to 5 digits, 0 to 65535.", true},
          {"laps", "N", "Number of laps per race: 1 to 255.", true},
          {"level", "N", "Track level: 2 to 4.", true}},
         Circuits_Write},
        {"circuits-read",
         "FILE",
         "The track list to read.",
         "Print the fields of a track list.",
         "Prints file_name=, menu_name=, tga_1=, tga_2=, tga_3= and, when the file holds\n"
         "valid numbers, id1=, id2=, length=, laps=, level=, one a line. Texts are printed\n"
         "in UTF-8, control characters as \\xHH and a backslash as \\\\. A file that is not\n"
         "a track list for one track gets a message and the exit status 1.\n",
         {},
         Circuits_Read},
    };
    return commands;
}

// The match is exact and case-sensitive. "help" has no row, so it gives nullptr here and has to be
// handled before the lookup.
const Command_Entry* Find_Command(const std::string& name) {
    for (const Command_Entry& entry : Commands()) {
        if (name == entry.Name)
            return &entry;
    }
    return nullptr;
}

// For palette-create this gives "quarnel-cli palette-create RAW [--palette-file PATH]": the
// positional argument comes first, then the options in table order, with brackets round those that
// may be left out.
std::string Synopsis(const Command_Entry& entry) {
    std::string text = std::string(Program_Name) + " " + entry.Name;
    if (entry.Argument)
        text += std::string(" ") + entry.Argument;
    for (const Option_Entry& option : entry.Options) {
        std::string usage = std::string("--") + option.Name + " " + option.Value_Name;
        text += option.Required ? " " + usage : " [" + usage + "]";
    }
    return text;
}

// The parser of one subcommand. `options` receives the option objects in table order.
void Build_Parser(const Command_Entry& entry, QCommandLineParser& parser,
                  QCommandLineOption& help_option, std::vector<QCommandLineOption>& options) {
    // The help option goes in beside the table's but not into `options`, which would shift the
    // indexes that Parse relies on.
    parser.addOption(help_option);
    for (const Option_Entry& option : entry.Options) {
        // Adds one element for each table option, so `options` must come in empty for options[i]
        // to belong to entry.Options[i].
        options.emplace_back(QString::fromLatin1(option.Name),
                             QString::fromUtf8(option.Description),
                             QString::fromLatin1(option.Value_Name));
        // The parser keeps a copy, so it does not matter that the vector may move its elements as
        // it grows.
        parser.addOption(options.back());
    }
    // This serves the help text alone: Qt does not enforce the number of positional arguments, and
    // Parse counts them itself.
    if (entry.Argument)
        parser.addPositionalArgument(QString::fromLatin1(entry.Argument),
                                     QString::fromUtf8(entry.Argument_Description));
}

// An ordinary option without a value. Qt just records that it was given, and Parse decides what to
// print.
QCommandLineOption Help_Option() {
    return QCommandLineOption(QStringList{"h", "help"}, "Shows this help.");
}

std::string Command_Help(const Command_Entry& entry) {
    QCommandLineParser parser;
    QCommandLineOption help_option = Help_Option();
    std::vector<QCommandLineOption> options;
    Build_Parser(entry, parser, help_option, options);
    // The parser's own usage line names no subcommand: ours replaces it.
    QString listing = parser.helpText();
    // Cuts off everything up to the first line break, which is Qt's usage line. A text without any
    // break would leave nothing of the listing.
    qsizetype first_break = listing.indexOf(QLatin1Char('\n'));
    listing = first_break < 0 ? QString() : listing.mid(first_break + 1);
    // Details brings its own final line break and so needs none here, whereas Summary has none and
    // gets one.
    return "Usage: " + Synopsis(entry) + "\n" + entry.Summary + "\n" + entry.Details +
           listing.toStdString();
}

std::string Full_Help() {
    std::string text =
        "quarnel-cli: batch conversions of IMG circuit-menu pictures, raw RGB files,\n"
        "Palette.555 and Circuits.bin track lists, without a window.\n"
        "\n"
        "Usage: quarnel-cli SUBCOMMAND [options] [argument]\n"
        "       quarnel-cli SUBCOMMAND --help\n"
        "       quarnel-cli help [SUBCOMMAND]\n"
        "\n"
        "Subcommands:\n";
    for (const Command_Entry& entry : Commands()) {
        std::string name = entry.Name;
        // Pads the name to 18 characters so that the summaries line up. The longest,
        // "palette-extract", has 15 and keeps 3 spaces; a name of more than 18 would be cut short.
        name.resize(18, ' ');
        text += "  " + name + entry.Summary + "\n";
    }
    text += "\n"
            "Exit status:\n"
            "  0  done.\n"
            "  1  the operation failed: a file could not be read or written, a result code\n"
            "     was not 0, a palette file had the wrong size, or a file was not a track\n"
            "     list. The reason is on standard error, in the texts the window shows,\n"
            "     such as \"File not found.\" or \"Error : 3\".\n"
            "  2  the command line was refused: an unknown subcommand or option, a missing,\n"
            "     empty or repeated option, or a circuits-write value outside its rules.\n"
            "     Nothing was written.\n"
            "\n"
            "Palette.555 is the one beside quarnel-cli unless --palette-file names another.\n"
            "Arguments must be valid UTF-8.\n";
    // Appends the full help of each subcommand, so the text grows with the table by itself.
    for (const Command_Entry& entry : Commands())
        text += "\n" + Command_Help(entry);
    return text;
}

// Returns nothing when the help was asked for (and printed).
std::optional<Parsed_Command> Parse(const Command_Entry& entry, const QStringList& arguments) {
    QCommandLineParser parser;
    QCommandLineOption help_option = Help_Option();
    std::vector<QCommandLineOption> options;
    Build_Parser(entry, parser, help_option, options);

    // Qt takes the first element for the program's name and skips it. Without it the first real
    // argument would be lost.
    QStringList line{QString::fromLatin1(Program_Name)};
    line += arguments;
    // Catches what Qt itself can tell, such as an unknown option or one without its value. Unlike
    // process(), parse() returns false and does not end the program.
    if (!parser.parse(line))
        throw Usage_Error(parser.errorText().toStdString(), entry.Name);
    // Stands after the syntax check but before the checks for missing items: "img-compose --help"
    // works without the required options, while an unknown option beside --help is still refused.
    if (parser.isSet(help_option)) {
        Print_Out(Command_Help(entry));
        return std::nullopt;
    }

    Parsed_Command parsed;
    QStringList positional = parser.positionalArguments();
    if (!entry.Argument) {
        if (!positional.isEmpty())
            throw Usage_Error("unexpected argument '" + positional.first().toStdString() + "'",
                              entry.Name);
    } else if (positional.isEmpty()) {
        throw Usage_Error(std::string(entry.Argument) + " is missing", entry.Name);
    } else if (positional.size() > 1) {
        // The first argument is the expected one, so the message names the second.
        throw Usage_Error("unexpected argument '" + positional.at(1).toStdString() + "'",
                          entry.Name);
    } else if (positional.first().isEmpty()) {
        // An empty string, as from an unset shell variable in quotes, counts as an argument for Qt
        // and has to be refused separately.
        throw Usage_Error(std::string(entry.Argument) + " is empty", entry.Name);
    } else {
        parsed.Argument = positional.first().toStdString();
    }

    for (std::size_t i = 0; i < entry.Options.size(); ++i) {
        const Option_Entry& option = entry.Options[i];
        const std::string name = std::string("--") + option.Name;
        // Returns the values of every occurrence, which is how a repetition shows: "--laps 3
        // --laps 4" gives two values and is refused, so neither silently wins.
        QStringList values = parser.values(options[i]);
        if (values.size() > 1)
            throw Usage_Error(name + " is given more than once", entry.Name);
        if (values.isEmpty()) {
            if (option.Required)
                throw Usage_Error(name + " is missing", entry.Name);
            // Leaves the option out of the map, so that Option() later returns nullptr for it.
            continue;
        }
        if (values.first().isEmpty())
            throw Usage_Error(name + " is empty", entry.Name);
        // toStdString() encodes as UTF-8 again, so bodies receive names in the encoding the
        // arguments came in.
        parsed.Options[option.Name] = values.first().toStdString();
    }
    return parsed;
}

// Decodes all the arguments or throws at the first bad one. The result has the same length and
// order as the input.
QStringList Decode_Arguments(const std::vector<std::string>& arguments) {
    QStringList decoded;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Stateless, so that a sequence cut at the end is an error; an initial BOM is kept.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        // The call returns a lazy object, and the decoding happens as it is turned into the
        // QString. hasError() therefore has to be asked after this statement.
        QString text = decoder(
            QByteArrayView(arguments[i].data(), static_cast<qsizetype>(arguments[i].size())));
        // Arguments are counted from 1, with the subcommand as the first. In "img-info" followed
        // by a broken path, the message names argument 2 and the error carries "img-info"; a
        // broken first argument carries no subcommand.
        if (decoder.hasError())
            throw Usage_Error("argument " + std::to_string(i + 1) + " is not valid UTF-8",
                              i > 0 && Find_Command(arguments[0]) ? arguments[0] : "");
        decoded.append(text);
    }
    return decoded;
}

} // namespace

int Run_Command_Line(const std::vector<std::string>& arguments) {
    // Comes before everything else, so invalid UTF-8 is refused even in a call for help. An empty
    // list passes and is refused next.
    QStringList decoded = Decode_Arguments(arguments);
    if (arguments.empty())
        throw Usage_Error("no subcommand given");

    const std::string& first = arguments[0];
    // All three spellings take an optional subcommand, so "--help img-info" prints the same as
    // "help img-info".
    if (first == "help" || first == "--help" || first == "-h") {
        if (arguments.size() == 1) {
            Print_Out(Full_Help());
            return 0;
        }
        const Command_Entry* entry = Find_Command(arguments[1]);
        if (!entry)
            throw Usage_Error("unknown subcommand '" + arguments[1] + "'");
        // Checked after the name, so with an unknown subcommand and surplus arguments the unknown
        // name is what gets reported.
        if (arguments.size() > 2)
            throw Usage_Error("help takes one subcommand at most");
        Print_Out(Command_Help(*entry));
        return 0;
    }

    const Command_Entry* entry = Find_Command(first);
    if (!entry)
        throw Usage_Error("unknown subcommand '" + first + "'");
    // mid(1) drops the subcommand's own name, which Parse would otherwise count as a positional
    // argument.
    std::optional<Parsed_Command> parsed = Parse(*entry, decoded.mid(1));
    // Nothing came back because Parse has already printed the help, which counts as success.
    if (!parsed)
        return 0;
    return entry->Body(*parsed);
}

// The short hint for a refused command line. A known subcommand gets its own synopsis; an unknown
// or empty name falls through to the list of subcommands. Neither text ends in a line break.
std::string Usage_Text(const std::string& command) {
    if (const Command_Entry* entry = Find_Command(command))
        return "Usage: " + Synopsis(*entry) + "\nRun '" + Program_Name + " " + entry->Name +
               " --help' for its options.";
    std::string text = std::string("Usage: ") + Program_Name +
                       " SUBCOMMAND [options] [argument]\n"
                       "Subcommands:";
    for (const Command_Entry& entry : Commands())
        text += std::string(" ") + entry.Name;
    return text + "\nRun '" + Program_Name + " --help' for the full help.";
}

} // namespace cli
