/*
 * Small helpers that the subcommands' bodies share: choosing the Palette.555 to use, and wording
 * results and failures alike for every command. The palette functions prefer --palette-file and
 * turn to the program's own places without it. The print functions write to the Output they are
 * given, while the text functions return a string and leave printing to the caller.
 */
#include "cli/CommandSupport.h"

#include "colour/PalettePlace.h"
#include "pictures/PictureFiles.h"

namespace cli {

const char* const NoFontText =
    "No font was found, so the labels were left out (install fonts-dejavu-core).";

std::string paletteToRead(const CommandArguments& command) {
    if (const std::string* path = command.option("palette-file"))
        return *path;
    return colour::palette555ToRead(colour::programPalettePlaces());
}

std::string paletteToWrite(const CommandArguments& command) {
    // With the option given, preparePalette555ToWrite is not called, so no data folder is made.
    if (const std::string* path = command.option("palette-file"))
        return *path;
    return colour::preparePalette555ToWrite(colour::programPalettePlaces());
}

std::optional<colour::PaletteWords>
readExactPalette(const std::string& palette, const std::string& destination, const Output& output) {
    // Handles BadContent alone; an IoError from reading the palette goes on to the caller.
    try {
        return pictures::readExactPalette555(palette);
    } catch (const platform::BadContent& error) {
        output.printError("Nothing was converted: " + std::string(error.what()) + "; '" +
                          destination + "' was not written.");
        return std::nullopt;
    }
}

void printBox(const std::optional<img::Message>& box, const std::string& about,
              const Output& output) {
    if (!box)
        return;
    if (box->kind == img::MessageKind::Error)
        output.printError(about + ": " + box->text);
    else
        output.print(box->text);
}

void printFailure(const std::string& path, int code,
                  const std::optional<platform::BadContent>& reason, bool missing,
                  const Output& output) {
    output.printError(path + ": " + img::errorFieldText(code));
    // An empty reason means that the code's line says enough, and no second line is printed.
    if (const std::string why = pictures::failureReason(reason, missing, path); !why.empty())
        output.printError(why);
}

void printLoadFailure(const std::string& path, const img::LoadOutcome& load, const Output& output) {
    printFailure(path, img::resultCode(load.result), load.reason,
                 load.result == img::LoadResult::NoSuchFile, output);
}

std::string formatOf(const CommandArguments& command) {
    const std::string* format = command.option("format");
    return format ? *format : std::string();
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string ioFailureText(const platform::IoError& error) {
    const std::string text = platform::errorDisplayText(error.what());
    // The path is put in front before the reason is added, so that it stands on the first line.
    return withReason(error.path().empty() ? text : error.path() + ": " + text, error);
}

std::string withReason(const std::string& text, const platform::IoError& error) {
    return error.reason().empty() ? text : text + "\n" + error.reason();
}

} // namespace cli
