#include "colour/PalettePlace.h"

#include "colour/PaletteFile.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"

namespace colour {

std::string palette555PlaceToWrite(const PalettePlaces& places) {
    const std::string beside = palette555Path(places.programFolder);
    if (places.dataFolder.empty() || platform::fileExists(beside) ||
        platform::folderWritable(places.programFolder))
        return beside;
    return palette555Path(places.dataFolder);
}

PalettePlaces programPalettePlaces() {
    return {platform::programFolder(), platform::userDataFolder()};
}

std::string palette555ToRead(const PalettePlaces& places) {
    const std::string beside = palette555Path(places.programFolder);
    if (platform::fileExists(beside))
        return beside;
    if (!places.dataFolder.empty()) {
        const std::string inData = palette555Path(places.dataFolder);
        if (platform::fileExists(inData))
            return inData;
    }
    return palette555PlaceToWrite(places);
}

std::string palette555ToWrite(const PalettePlaces& places) {
    const std::string path = palette555PlaceToWrite(places);
    if (path != palette555Path(places.programFolder))
        platform::makeFolders(places.dataFolder);
    return path;
}

} // namespace colour
