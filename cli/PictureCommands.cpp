/*
 * Draws a preview of an IMG file or a picture of a palette into the file named by the output
 * option. Both commands settle their options and compare output with input before reading any
 * content. They pass pictureModule on as a function without calling it here, so a failed read ends
 * the command before this code hands over any drawing.
 */
#include "cli/PictureCommands.h"

#include <memory>

#include "cli/CommandSupport.h"
#include "cli/OptionValues.h"
#include "cli/Output.h"
#include "cli/PictureModule.h"
#include "colour/PaletteFile.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "platform/FileSystem.h"

namespace cli {

namespace {

// Pixels per image pixel in a preview.
constexpr tracklist::FieldRange PreviewScale{1, 16};

} // namespace

int preview(const CommandArguments& command, const Output& output) {
    int scale = 2;
    if (const std::string* text = command.option("scale"))
        scale = wholeNumber("scale", *text, PreviewScale);
    const std::string& destination = command.required("output");
    platform::refuseSameFile(destination, {command.argument});
    auto document = std::make_unique<img::ImgFile>();
    const img::LoadOutcome load = pictures::loadImgFile(*document, command.argument);
    if (load.result != img::LoadResult::Loaded) {
        printLoadFailure(command.argument, load, output);
        return 1;
    }
    // A false result only adds a note on standard error; the picture counts as done and the status
    // stays 0.
    if (!pictures::writePreview(*document, scale, destination, pictureModule))
        output.printError(NoFontText);
    return 0;
}

int paletteShow(const CommandArguments& command, const Output& output) {
    const std::string palettePath = paletteToRead(command);
    const std::string& destination = command.required("output");
    platform::refuseSameFile(destination, {palettePath});
    const auto words = readExactPalette(palettePath, destination, output);
    if (!words)
        return 1;
    if (!pictures::writePalettePicture(*words, "Palette.555: " + palettePath, destination,
                                       pictureModule))
        output.printError(NoFontText);
    // Printed after the picture is written, so an exception from the writing leaves no report on
    // standard output.
    for (const std::string& line : colour::paletteUseLines(*words))
        output.print(line);
    return 0;
}

} // namespace cli
