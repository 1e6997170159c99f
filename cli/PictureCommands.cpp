#include "cli/PictureCommands.h"

#include <memory>

#include "cli/CommandSupport.h"
#include "cli/OptionValues.h"
#include "cli/Output.h"
#include "cli/PictureModule.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"

namespace cli {

namespace {

// Pixels per image pixel in a preview.
constexpr tracklist::FieldRange PreviewScale{1, 16};

} // namespace

int preview(const CommandArguments& command, const Output& output) {
    int scale = 2;
    if (const std::string* text = command.option("scale"))
        scale = wholeNumber("scale", *text, PreviewScale);
    auto document = std::make_unique<img::ImgFile>();
    const img::LoadOutcome load = pictures::loadImgFile(*document, command.argument);
    if (load.result != img::LoadResult::Loaded) {
        printLoadFailure(command.argument, load, output);
        return 1;
    }
    if (!pictures::writePreview(*document, scale, command.required("output"), pictureModule))
        output.printError(NoFontText);
    return 0;
}

int paletteShow(const CommandArguments& command, const Output& output) {
    const std::string palettePath = paletteToRead(command);
    const std::string& destination = command.required("output");
    const auto words = readExactPalette(palettePath, destination, output);
    if (!words)
        return 1;
    if (!pictures::writePalettePicture(*words, "Palette.555: " + palettePath, destination,
                                       pictureModule))
        output.printError(NoFontText);
    return 0;
}

} // namespace cli
