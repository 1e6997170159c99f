/*
 * Chooses between two folders for the palette's path by asking the file system on each call. No
 * choice is remembered, so the answer can change once a file appears or a folder becomes writable.
 */
#include "colour/PalettePlace.h"

#include "colour/PaletteFile.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"

namespace colour {

std::string choosePalette555ToWrite(const PalettePlaces& places) {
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
    return choosePalette555ToWrite(places);
}

std::string preparePalette555ToWrite(const PalettePlaces& places) {
    const std::string path = choosePalette555ToWrite(places);
    // The folder is made only when the choice fell on it. An empty data folder yields the
    // program's path, so makeFolders is not called with an empty name.
    if (path != palette555Path(places.programFolder))
        platform::makeFolders(places.dataFolder);
    return path;
}

} // namespace colour
