#include "cli/PaletteCommands.h"

#include "cli/CommandSupport.h"
#include "cli/Output.h"
#include "cli/PictureModule.h"
#include "colour/EditorPalettes.h"
#include "colour/PaletteFile.h"
#include "pictures/PictureFiles.h"
#include "platform/FileSystem.h"

namespace cli {

// The core ignores a palette source of the wrong size without a word; here the size is judged,
// so that a batch learns that nothing was converted.
int paletteCreate(const CommandArguments& command, const Output& output) {
    const std::string palettePath = paletteToWrite(command);
    const std::string& source = command.argument;
    if (colour::editorPaletteOf(source)) {
        try {
            pictures::createPalette555FromEditorPalette(source, palettePath);
        } catch (const pictures::EditorPaletteError& error) {
            output.printError("Nothing was converted: " + std::string(error.what()) + "; '" +
                              palettePath + "' was not written.");
            return 1;
        }
        return 0;
    }
    if (pictures::isPngPath(source)) {
        try {
            pictures::createPalette555FromPng(source, palettePath, pictureModule);
        } catch (const pictures::PngSizeError& error) {
            output.printError("Nothing was converted: " + std::string(error.what()) + "; '" +
                              palettePath + "' was not written.");
            return 1;
        }
        return 0;
    }
    const platform::FileContents raw = platform::readFile(source, colour::RawPaletteBytes + 1);
    const auto words = colour::palette555FromRaw(raw.bytes, raw.sizeAtOpen);
    if (!words) {
        output.printError("Nothing was converted: '" + source + "' is " +
                          std::to_string(raw.sizeAtOpen) +
                          " bytes, but a raw palette must be exactly 768 bytes; '" + palettePath +
                          "' was not written.");
        return 1;
    }
    platform::replaceFile(palettePath, *words);
    return 0;
}

int paletteExtract(const CommandArguments& command, const Output& output) {
    const std::string& destination = command.argument;
    const auto words = readExactPalette(paletteToRead(command), destination, output);
    if (!words)
        return 1;
    if (const auto format = colour::editorPaletteOf(destination))
        platform::replaceFile(destination,
                              colour::editorPaletteBytes(*format, colour::rawFromPalette(*words)));
    else if (pictures::isPngPath(destination))
        pictureModule().writePalettePng(*words, destination);
    else
        platform::replaceFile(destination, colour::rawFromPalette(*words));
    return 0;
}

} // namespace cli
