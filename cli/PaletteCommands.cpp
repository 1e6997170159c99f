#include "cli/PaletteCommands.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/CommandSupport.h"
#include "cli/Output.h"
#include "colour/PaletteFile.h"
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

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
    platform::refuseSameFile(palettePath, {command.argument});
    std::optional<std::vector<std::uint8_t>> written;
    try {
        written = pictures::createPalette555(command.argument, palettePath,
                                             pictures::WrongSizeRaw::Refused);
    } catch (const platform::BadContent& error) {
        return nothingConverted(error.what(), palettePath, output);
    }
    // Which entries a picture can use, from the words written.
    if (written) {
        const colour::PaletteWords words =
            colour::palette555FromBytes(*written, static_cast<std::int64_t>(written->size()))
                .words();
        for (const std::string& line : colour::paletteUseLines(words))
            output.print(line);
    }
    return 0;
}

int paletteExtract(const CommandArguments& command, const Output& output) {
    const std::string& destination = command.argument;
    const std::string palettePath = paletteToRead(command);
    platform::refuseSameFile(destination, {palettePath});
    try {
        pictures::extractPalette555(palettePath, destination,
                                    pictures::kindToWrite(destination, formatOf(command)),
                                    pictures::WrongSizeRaw::Refused);
    } catch (const platform::BadContent& error) {
        return nothingConverted(error.what(), destination, output);
    }
    return 0;
}

} // namespace cli
