#include "cli/CommandSupport.h"

#include "cli/Output.h"
#include "pictures/PictureFiles.h"
#include "platform/Program.h"

namespace cli {

std::string chosenPalettePath(const CommandArguments& command) {
    if (const std::string* path = command.option("palette-file"))
        return *path;
    return colour::palette555Path(platform::programFolder());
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

} // namespace cli
