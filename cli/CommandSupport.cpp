#include "cli/CommandSupport.h"

#include "colour/PalettePlace.h"
#include "pictures/PictureFiles.h"

namespace cli {

std::string paletteToRead(const CommandArguments& command) {
    if (const std::string* path = command.option("palette-file"))
        return *path;
    return colour::palette555ToRead(colour::programPalettePlaces());
}

std::string paletteToWrite(const CommandArguments& command) {
    if (const std::string* path = command.option("palette-file"))
        return *path;
    return colour::preparePalette555ToWrite(colour::programPalettePlaces());
}

std::optional<colour::PaletteWords>
readExactPalette(const std::string& palette, const std::string& destination, const Output& output) {
    try {
        return pictures::readExactPalette555(palette);
    } catch (const pictures::Palette555SizeError& error) {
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

std::string formatOf(const CommandArguments& command) {
    const std::string* format = command.option("format");
    return format ? *format : std::string();
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string ioFailureText(const platform::IoError& error) {
    const std::string text = platform::errorDisplayText(error.what());
    return error.path().empty() ? text : error.path() + ": " + text;
}

} // namespace cli
