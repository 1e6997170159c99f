#include "cli/CommandSupport.h"

#include "cli/Output.h"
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

std::optional<colour::PaletteWords> readExactPalette(const std::string& palette,
                                                     const std::string& destination) {
    try {
        return pictures::readExactPalette555(palette);
    } catch (const pictures::Palette555SizeError& error) {
        printErr("Nothing was converted: " + std::string(error.what()) + "; '" + destination +
                 "' was not written.");
        return std::nullopt;
    }
}

void printBox(const std::optional<img::Message>& box) {
    if (!box)
        return;
    if (box->kind == img::MessageKind::Error)
        printErr(box->text);
    else
        printOut(box->text);
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string ioFailureText(const platform::IoError& error) {
    const std::string text = platform::errorDisplayText(error.what());
    return error.path().empty() ? text : error.path() + ": " + text;
}

} // namespace cli
