/*
 * Holds the one description of every subcommand: its argument, options, usage forms, help text and
 * the function that carries it out. Small builders fill in the recurring shapes of an option,
 * commands() assembles the table on its first call, and the find functions and usageForms read
 * from it. The reference documents are made from the same table, so a change to an entry shows
 * there too. Names tie the parts together: slots, required lists and unlessGiven refer to options
 * by their long name without dashes, and the bodies ask for values by that same name.
 */
#include "cli/CommandTable.h"

#include "cli/CommandHelp.h"
#include "cli/ImgCommands.h"
#include "cli/PaletteCommands.h"
#include "cli/PictureCommands.h"
#include "cli/TrackListCommands.h"
#include "img/Results.h"
#include "tracklist/FieldRules.h"

namespace cli {

namespace {

// An option that takes a value and is optional unless the last argument is true, as for --image of
// img-compose. It leaves `written` at its default, so an option that names a file to write belongs
// in destinationOption or outputOption instead.
OptionEntry valueOption(const char* name, const char* valueName, std::string description,
                        bool required = false) {
    // Designated initialisers must follow the order in which OptionEntry declares its fields, or
    // the code does not compile. Fields that are not named keep their defaults, here the short
    // name, the choices and the mark for a written file.
    return {.name = name,
            .valueName = valueName,
            .description = std::move(description),
            .required = required};
}
// An option whose value names a file that the command writes.
OptionEntry destinationOption(const char* name, const char* valueName, std::string description) {
    // `written` marks the value as a file the command writes. It is set for outputs such as
    // --image of img-extract, while --image of img-compose is an input and comes from valueOption,
    // although the two share a name.
    return {.name = name,
            .valueName = valueName,
            .description = std::move(description),
            .written = true};
}
// Needed to compose an IMG file, but not to draw the fits instead (--preview).
OptionEntry neededForComposing(OptionEntry option) {
    // The option stays required, and unlessGiven names the option that lifts this. For
    // img-compose, --name1, --name2 and --output are needed until --preview is on the command
    // line. --image is not passed through here because the preview is drawn from it too. The word
    // must be the long name of an option of the same command.
    option.unlessGiven = "preview";
    // The parameter is a copy, so the change reaches just the entry that is returned, not an
    // option shared with another command.
    return option;
}
// An option without a valueName takes no value: its presence is all it says, as with --raw and
// --report-colours.
OptionEntry flagOption(const char* name, std::string description) {
    return {.name = name, .description = std::move(description)};
}
// The main output of a command: --output or -o, required and marked as written. The caller chooses
// the placeholder and the description, so the spelling is the same for img-compose, preview and
// palette-show. img-compose wraps it in neededForComposing, which makes it optional beside
// --preview.
OptionEntry outputOption(const char* valueName, std::string description) {
    return {.name = "output",
            .valueName = valueName,
            .description = std::move(description),
            .required = true,
            .shortName = "o",
            .written = true};
}

// "Results: 1 no such file, 2 ..." for the failures of a family of results.
template <typename Result> std::string failures(const std::string& what) {
    // `Result` is named explicitly by the caller, since no parameter shows it:
    // failures<img::NameImportResult>("Name image results") gives "Name image results: ", the list
    // of that type's failures and a full stop. The list comes from the img module, so the help
    // need not repeat the codes by hand. img-info builds its own sentence because it also names
    // result 0.
    return what + ": " + img::failureList<Result>() + ".";
}

// What a number option takes, from the field rules.
std::string rangeDescription(const char* what, const tracklist::FieldRange& range) {
    // Taking the limits from the field rules keeps the help in step with them:
    // rangeDescription("Track level", tracklist::LevelRange) gives "Track level: ", the range's
    // text and a full stop. --length does not use this helper, because its text also states the
    // number of digits.
    return std::string(what) + ": " + range.text() + ".";
}

// The kind of file to write, whatever the name says.
OptionEntry formatOption(std::string description) {
    // Both img-extract and palette-extract take this option with the same five choices. The list
    // does not tell pictures from palettes: gpl, act and pal are in it for img-extract as well,
    // where the description limits them to --palette. Without the option formatOf returns an empty
    // string, so none of the choices acts as a default in the table.
    return {.name = "format",
            .valueName = "FORMAT",
            .description = std::move(description),
            .choices = {"raw", "png", "gpl", "act", "pal"},
            .choiceKind = "a kind of file"};
}

// Shared by img-compose, palette-extract and palette-show, which read Palette.555. The name must
// stay "palette-file", because paletteToRead and paletteToWrite both look the value up under it.
const OptionEntry PaletteFileToRead =
    valueOption("palette-file", "PATH",
                "The Palette.555 to read, instead of quarnel-cli's own (see quarnel-cli --help).");
// The same option name for palette-create, which writes the file; the entry differs in its
// description and in being marked as written. A command lists one of the two, not both, since
// findOption would return just the first.
const OptionEntry PaletteFileToWrite = destinationOption(
    "palette-file", "PATH",
    "The Palette.555 to write, instead of quarnel-cli's own (see quarnel-cli --help).");

} // namespace

// The table is built on the first call and shared by every later one, so references and pointers
// into it stay valid while the program runs. It copies the two palette options above, which are
// set up when the program starts; a call from another file's static initialiser could come before
// that and copy them unfinished. The order of the entries is the order of the commands in both
// reference documents.
const std::vector<CommandEntry>& commands() {
    // `several` allows more than one positional argument, and argumentWritten does for that
    // argument what `written` does for an option. A command with `forms` lists its options twice,
    // in `options` and in the slots, so a new option must be added to both. A form's `required`
    // counts for that form alone: --remap and --preview are optional in general but needed in the
    // preview form. Examples stand outside wrapped and bring their own line breaks. The `body` is
    // the function that carries the command out.
    static const std::vector<CommandEntry> Commands = {
        {.name = "img-info",
         .argument = "FILE.img",
         .argumentDescription = "The IMG files to load, one or more.",
         .several = true,
         .summary = "Load IMG files and print their result code, width and height.",
         .details =
             wrapped("Prints 'result: N', 'width: W' and 'height: H', one a line, and exits with 0 "
                     "only when every result is 0; otherwise it also prints 'PATH: Error : N' on "
                     "standard error. With several files, each file's lines follow a line "
                     "'file: PATH', and one bad file does not stop the others.") +
             wrapped("A file whose size is not the one its header describes (cut short, or "
                     "with bytes after it) gives 2, with both sizes; 3 to 6 are left for a file "
                     "that changes while it is read.") +
             wrapped("Results: 0 " + std::string(img::meaning(img::LoadResult::Loaded)) + ", " +
                     img::failureList<img::LoadResult>() + ".") +
             "Example: quarnel-cli img-info alder.img ridge.img\n",
         .body = imgInfo},
        {.name = "img-extract",
         .argument = "FILE.img",
         .argumentDescription = "The IMG files to load, one or more (several need --output-dir).",
         .several = true,
         .summary = "Write the parts of IMG files as PNG, raw RGB or image editors' palettes.",
         .details =
             wrapped("Loads FILE.img, then writes the chosen files in the order image, palette, "
                     "name1, name2; give at least one. A name ending in .png gets a PNG: the "
                     "circuit image as an 8-bit indexed PNG with the IMG's indices and palette, "
                     "the palette as a 16 x 16 swatch, each name as a 68 x 17 RGB picture. A "
                     "palette named .gpl, .act or .pal gets that image editor's palette (GIMP, "
                     "Adobe, JASC). Any other name gets raw RGB (3 bytes a pixel, no header). "
                     "--format chooses the kind instead of the names, for every part given. "
                     "Palette entries and name pixels are written as the colours they show, "
                     "which leave out bit 15 of their words: img-compose of the image, name1 "
                     "and name2 rebuilds an IMG of 167 to 170 rows byte for byte unless such a "
                     "word had bit 15 set (it comes back cleared). A load whose result is not 0 "
                     "prints 'FILE.img: Error : N' and writes nothing. A read-only --image "
                     "destination is overwritten, as the window's Extract Circuit Image does, "
                     "and is writable afterwards; the other three refuse a read-only "
                     "destination with \"File access denied.\"") +
             wrapped("With --output-dir, each file's parts go to DIR/NAME_image.png, "
                     "NAME_palette.png, NAME_name1.png and NAME_name2.png (.raw with --raw), "
                     "NAME being the file's name without its extension; a summary line is "
                     "printed per file, one bad file does not stop the others, and the exit "
                     "status is 0 only when all were extracted. With more than 5 files a "
                     "progress line is shown on standard error when it is a terminal.") +
             "Example: quarnel-cli img-extract alder.img --image alder.png --name1 name.png\n"
             "Example: quarnel-cli img-extract tracks/*.img --output-dir parts\n",
         .options = {destinationOption("image", "OUT",
                                       "The circuit image: indexed PNG, or raw with 864 bytes a "
                                       "row."),
                     destinationOption("palette", "OUT",
                                       "The IMG's own palette: 16 x 16 PNG, raw 768 bytes, or a "
                                       ".gpl, .act or .pal palette."),
                     destinationOption("name1", "OUT",
                                       "The name image drawn normally: 68 x 17 pixels."),
                     destinationOption("name2", "OUT", "The mirrored name image: 68 x 17 pixels."),
                     formatOption("Write the parts given as this kind of file, whatever their "
                                  "names: raw or png, or for --palette alone gpl, act or pal."),
                     valueOption("output-dir", "DIR",
                                 "Write every part of every file into DIR (made when missing)."),
                     flagOption("raw", "With --output-dir: raw RGB files instead of PNG.")},
         .forms = {{.several = false,
                    .slots = {{"image"}, {"palette"}, {"name1"}, {"name2"}, {"format"}}},
                   {.several = true,
                    .slots = {{"output-dir"}, {"raw"}},
                    .required = {"output-dir"}}},
         .body = imgExtract},
        {.name = "img-compose",
         .summary = "Compose a new IMG file from a circuit image and two name images.",
         .details =
             wrapped("Matches every pixel of the circuit image exactly against Palette.555, packs "
                     "both name images and writes OUT.img. Each input is a PNG when its bytes are "
                     "one (they start with PNG's signature), whatever its name, and raw RGB "
                     "otherwise. An indexed PNG circuit image keeps its indices and "
                     "brings its own palette (Palette.555 is not read); any other PNG is matched "
                     "like a raw file. A PNG of the wrong size is refused with its size and the "
                     "size expected, an indexed one with a pixel whose index lies past its colour "
                     "table with that pixel. A PNG with pixels that are not opaque is read by "
                     "their colour alone; a line says how many there were. Information texts go to "
                     "standard output (to standard error "
                     "when OUT.img is standard output), error texts to standard error. An import "
                     "whose result is not 0 prints its text after the name of the file it is "
                     "about, then 'IN: Error : N' (a picture of another format, or a PNG that "
                     "cannot be read, is refused by name instead), and nothing is written. " +
                     failures<img::ImageImportResult>("Circuit image results") + " " +
                     failures<img::NameImportResult>("Name image results")) +
             wrapped("With --report-colours, colours not in the palette are all listed on "
                     "standard output, each once, most frequent first, with its pixel count, its "
                     "first position (x, y) and the nearest palette entry that can match, with "
                     "its distance in RGB; then 'IN: Error : 2', and nothing is written.") +
             wrapped("With --remap nearest, each pixel whose colour is not in the palette gets "
                     "the usable entry nearest to it in CIELAB (delta E 1976; ties go to the "
                     "lowest entry); --remap dither does the same with Floyd-Steinberg error "
                     "diffusion, so that gradients and areas keep their look. Pixels whose "
                     "colour is in the palette keep their entry, so an image that fits gives the "
                     "same IMG as without --remap. A line tells how many pixels and colours "
                     "changed and the largest distance. An indexed PNG is fitted to Palette.555 in "
                     "the same way, its own palette set aside.") +
             wrapped("With --preview OUT.png and --remap, nothing is composed: OUT.png shows the "
                     "circuit image as painted, fitted to the nearest entries and dithered, side "
                     "by side at the game's pixel size, each fit with the line its remap would "
                     "print, so that the two can be compared before an IMG is made. Whichever "
                     "MODE is given, both fits are drawn. --name1, --name2 and --output are not "
                     "needed then; given, they are neither read nor written, so that --preview "
                     "can be added to a command line of a batch as it stands. The labels are left "
                     "out, with a warning, where no font is found.") +
             "Example: quarnel-cli img-compose --image alder.png --name1 name.png \\\n"
             "           --name2 name_mirrored.png --output alder.img\n"
             "Example: quarnel-cli img-compose --image edited.png --name1 name.png \\\n"
             "           --name2 name_mirrored.png --output alder.img --remap dither\n"
             "Example: quarnel-cli img-compose --image edited.png --remap dither \\\n"
             "           --preview fits.png\n",
         .options =
             {valueOption("image", "IN",
                          "The circuit image: 288 pixels wide, 167 to 170 rows (raw: 864 bytes a "
                          "row, 144288 to 146880 bytes; up to 147743 are taken, the bytes after "
                          "the last whole row said).",
                          true),
              neededForComposing(valueOption(
                  "name1", "IN", "The name image drawn normally: 68 x 17 pixels (raw: 3468 bytes).",
                  true)),
              neededForComposing(
                  valueOption("name2", "IN",
                              "The mirrored name image: 68 x 17 pixels (raw: 3468 bytes).", true)),
              neededForComposing(outputOption("OUT.img", "The IMG file to write.")),
              PaletteFileToRead,
              flagOption("report-colours", "List every colour that is not in the palette."),
              {.name = "remap",
               .valueName = "MODE",
               .description = "Fit colours that are not in the palette to it: each to its "
                              "nearest entry, or dithered.",
               .choices = {"nearest", "dither"},
               .choiceKind = "a way of remapping"},
              destinationOption("preview", "OUT.png",
                                "With --remap: write the picture and both its fits side by side "
                                "instead of composing.")},
         .forms = {{.slots = {{"image"},
                              {"name1"},
                              {"name2"},
                              {"output"},
                              {"palette-file"},
                              {"report-colours", "remap"}}},
                   {.slots = {{"image"},
                              {"remap"},
                              {"preview"},
                              {"name1"},
                              {"name2"},
                              {"output"},
                              {"palette-file"}},
                    .required = {"remap", "preview"}}},
         .body = imgCompose},
        {.name = "palette-create",
         .argument = "IN",
         .argumentDescription = "A raw palette of 256 RGB triples (768 bytes), a 16 x 16 PNG, "
                                "or a GIMP, Adobe or JASC palette, known by its bytes.",
         .summary = "Convert a raw, PNG or image editor's palette into Palette.555.",
         .details =
             wrapped("Writes Palette.555 (256 RGB555 words, 512 bytes). IN is read as what its "
                     "bytes hold, whatever its name: a PNG by its signature, a GIMP or JASC "
                     "palette by its first line, an Adobe colour table with its count by its "
                     "772 bytes, a raw palette by its 768 bytes; anything else as the editor's "
                     "palette its name says, or as a raw palette. A PNG gives entry i from "
                     "column i % 16 of row i / 16; an image editor's palette must hold 256 "
                     "colours. A source of any other size or count converts nothing: it is "
                     "named with the reason, Palette.555 is left as it was and the exit status "
                     "is 1. After it is written, lines say which entries a picture can use: "
                     "those up to the first black (0) entry after entry 0, which ends them "
                     "(entry 255 is never used when it is black), and each colour that two of "
                     "those entries hold, with the entry that a pixel of it takes (the lower).") +
             "Example: quarnel-cli palette-create palette.png --palette-file ./Palette.555\n",
         .options = {PaletteFileToWrite},
         .body = paletteCreate},
        {.name = "palette-extract",
         .argument = "OUT",
         .argumentDescription = "The palette to write: raw (768 bytes), a 16 x 16 PNG (.png), "
                                "or a GIMP (.gpl), Adobe (.act) or JASC (.pal) palette.",
         .argumentWritten = true,
         .summary = "Convert Palette.555 into a raw, PNG or image editor's palette.",
         .details = wrapped("OUT gets the kind its name says, or the one --format names. A "
                            "Palette.555 of any size but 512 bytes converts nothing: it is "
                            "named with its size, OUT is not written and the exit status is 1.") +
                    "Example: quarnel-cli palette-extract palette.raw\n"
                    "Example: quarnel-cli palette-extract game.pal --format raw\n",
         .options = {PaletteFileToRead,
                     formatOption("Write OUT as this kind of palette, whatever its name.")},
         .body = paletteExtract},
        {.name = "preview",
         .argument = "FILE.img",
         .argumentDescription = "The IMG file to show.",
         .summary = "Draw an IMG file's three images, labelled, as one PNG.",
         .details = wrapped("The circuit image is drawn above the two name images, each pixel as "
                            "a square of N x N pixels; the picture is 304 x (H + 73) pixels "
                            "times N, H being the circuit image's height. A load whose result is "
                            "not 0 prints 'FILE.img: Error : N' and writes nothing. Needs no "
                            "display; without a font the labels are left out, with a warning.") +
                    "Example: quarnel-cli preview alder.img -o alder-preview.png --scale 3\n",
         .options = {outputOption("OUT.png", "The PNG to write."),
                     valueOption("scale", "N", "Pixels per image pixel, 1 to 16 (default 2).")},
         .body = preview},
        {.name = "palette-show",
         .summary = "Draw Palette.555 as a labelled 16 x 16 grid of swatches.",
         .details = wrapped("Each of the 256 entries is a swatch with its index, entry 0 at the "
                            "top left, rows of 16; the picture is 592 x 612 pixels. A "
                            "Palette.555 of any size but 512 bytes is refused with its size. "
                            "Then, as palette-create does, lines say which entries a picture "
                            "can use and which colours two of them hold. "
                            "Needs no display; without a font the labels are left out, with a "
                            "warning.") +
                    "Example: quarnel-cli palette-show -o palette.png\n",
         .options = {outputOption("OUT.png", "The PNG to write."), PaletteFileToRead},
         .body = paletteShow},
        {.name = "circuits-write",
         .argument = "OUT",
         .argumentDescription = "The track list to write (Circuits.bin).",
         .argumentWritten = true,
         .summary = "Write a Circuits.bin track list for one track.",
         .details =
             wrapped("Names are UTF-8 and must fit the track list's character set "
                     "(Windows-1252); letters include accented ones. The file name is stored "
                     "with its first letter in upper case and the rest in lower case, which "
                     "changes only the letters A to Z (an accented letter stays as typed); the "
                     "picture names sm_P.tga, sk_P.tga and sk_P_2.tga take P, the first 6 "
                     "characters of the file name, as typed. Each picture name has 14 "
                     "characters in the file, so for a P of 6 characters the third is stored "
                     "as sk_abcdef_2.tg, as the game reads it. A value outside these rules is "
                     "refused with a message naming its option, the exit status is 2 and "
                     "nothing is written.") +
             "Example: quarnel-cli circuits-write Circuits.bin --file-name alder --menu-name Ridge "
             "\\\n"
             "           --id1 1 --id2 0 --length 2500 --laps 3 --level 2\n",
         .options =
             {valueOption("file-name", "T",
                          "Track file name: " + std::string(tracklist::FileNameRule) + ".", true),
              valueOption("menu-name", "M",
                          "Track menu name: " + std::string(tracklist::MenuNameRule) + ".", true),
              valueOption("id1", "N", rangeDescription("Track version ID1", tracklist::Id1Range),
                          true),
              valueOption("id2", "N", rangeDescription("Track version ID2", tracklist::Id2Range),
                          true),
              valueOption("length", "N",
                          "Track length in metres: 1 to " +
                              std::to_string(tracklist::LengthRange.digits()) + " digits, " +
                              tracklist::LengthRange.text() + ".",
                          true),
              valueOption("laps", "N",
                          rangeDescription("Number of laps per race", tracklist::LapsRange), true),
              valueOption("level", "N", rangeDescription("Track level", tracklist::LevelRange),
                          true)},
         .body = circuitsWrite},
        {.name = "circuits-read",
         .argument = "FILE",
         .argumentDescription = "The track list to read.",
         .summary = "Print the fields of a track list.",
         .details = wrapped("Prints file_name=, menu_name=, tga_1=, tga_2=, tga_3= and, when the "
                            "file holds valid numbers, id1=, id2=, length=, laps=, level=, one a "
                            "line. Texts are printed in UTF-8, control characters as \\xHH and a "
                            "backslash as \\\\. A file that is not a track list for one track "
                            "gets a message and the exit status 1.") +
                    "Example: quarnel-cli circuits-read Circuits.bin\n",
         .body = circuitsRead},
    };
    // Many sizes in the texts above are written by hand and depend on each other. A row of 288
    // pixels with 3 bytes each is 864 bytes, so 167 rows are 144288 and 170 rows 146880; the upper
    // limit of 147743 is one byte short of 171 rows (147744). A name image is 68 x 17 x 3 = 3468
    // bytes. Likewise sk_abcdef_2.tga has 15 characters, one more than the 14 a picture name
    // holds, which is why its last letter is dropped.
    return Commands;
}

// Looks a subcommand up by its exact name, upper and lower case told apart. The pointer leads into
// the static table, so the caller neither frees it nor has to copy the entry.
const CommandEntry* findCommand(const std::string& name) {
    // The loop must bind by reference: with a copy, the address returned below would be that of a
    // local object that is gone after the return.
    for (const CommandEntry& entry : commands()) {
        // The first match wins, so names in the table must be unique; a second entry with the same
        // name would never be reached.
        if (name == entry.name)
            return &entry;
    }
    // An unknown name is an ordinary result and not an error here. "help" ends here as well, since
    // it has no entry, so callers must test for nullptr before they use the pointer.
    return nullptr;
}

// Finds an option by its long name without dashes: for the preview command "output" is found,
// while "--output" and the short "o" give nullptr. The pointer leads into `entry`, so it lives as
// long as that entry does; do not pass a temporary copy.
const OptionEntry* findOption(const CommandEntry& entry, const std::string& name) {
    for (const OptionEntry& option : entry.options) {
        if (name == option.name)
            return &option;
    }
    // Also the result for a command without options, such as img-info or circuits-read, where the
    // loop does not run at all.
    return nullptr;
}

// Gives the ways in which a command can be called, at least one for every entry. The forms are
// returned by value, so a caller may change them without touching the table.
std::vector<UsageForm> usageForms(const CommandEntry& entry) {
    // Forms written in the table are taken as they stand and not checked against `options`: an
    // option that no slot names is absent from the result. img-extract has two, one for a single
    // file with its parts named one by one and one for several files with --output-dir.
    if (!entry.forms.empty())
        return entry.forms;
    // Without written forms the command has a single one that takes over its `several`. The form's
    // `required` stays empty; whether an option must be given is then told by the option's own
    // `required`.
    UsageForm form{.several = entry.several, .slots = {}};
    // Each option gets a slot of its own, in table order: preview, with --output and --scale,
    // gives the slots {"output"} and {"scale"}. Two options that share a slot, as --report-colours
    // and --remap do in img-compose, cannot come from here and need a written form. A command
    // without options gets a form with no slots.
    for (const OptionEntry& option : entry.options)
        form.slots.push_back({option.name});
    return {form};
}

} // namespace cli
