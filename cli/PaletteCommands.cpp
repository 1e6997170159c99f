#include "cli/PaletteCommands.h"

#include "cli/CommandSupport.h"
#include "cli/Output.h"
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"

namespace cli {

namespace {

int nothingConverted(const std::string& reason, const std::string& unwritten,
                     const Output& output) {
    output.printError("Nothing was converted: " + reason + "; '" + unwritten +
                      "' was not written.");
    return 1;
}

} // namespace

// The source is read as what its bytes hold, whatever its name. The window's conversion ignores
// a raw source of the wrong size without a word; here it is refused with the reason, so that a
// batch learns that nothing was converted.
int paletteCreate(const CommandArguments& command, const Output& output) {
    const std::string palettePath = paletteToWrite(command);
    try {
        pictures::createPalette555(command.argument, palettePath, pictures::WrongSizeRaw::Refused);
    } catch (const platform::BadContent& error) {
        return nothingConverted(error.what(), palettePath, output);
    }
    return 0;
}

int paletteExtract(const CommandArguments& command, const Output& output) {
    const std::string& destination = command.argument;
    try {
        pictures::extractPalette555(paletteToRead(command), destination,
                                    pictures::kindToWrite(destination, formatOf(command)),
                                    pictures::WrongSizeRaw::Refused);
    } catch (const platform::BadContent& error) {
        return nothingConverted(error.what(), destination, output);
    }
    return 0;
}

} // namespace cli
