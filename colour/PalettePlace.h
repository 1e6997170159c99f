// Where the program's own "Palette.555" is. Beside the program wherever that works (a build
// folder, an unpacked copy): a Palette.555 there is used when it is there, and written there when
// the program's folder is writable. An installed program's folder is not writable by its user,
// so its Palette.555 is in the user's data folder instead. The window and quarnel-cli both ask
// here, so they always agree.
#pragma once

#include <string>

namespace colour {

// The two places a Palette.555 may be kept.
struct PalettePlaces {
    std::string programFolder; // with its trailing separator
    std::string dataFolder;    // with its trailing separator; empty when the user has none
};

// The running program's: platform::programFolder() and platform::userDataFolder(). Throws
// platform::IoError when the program's own path cannot be read.
PalettePlaces programPalettePlaces();

// The Palette.555 to read: the one beside the program when that file exists; otherwise the one in
// the data folder when that file exists; otherwise the one choosePalette555ToWrite chooses, so that
// "File not found" names the place where one is expected. Never throws.
std::string palette555ToRead(const PalettePlaces& places);

// The Palette.555 to write: the one beside the program when that file exists (a read-only one is
// then refused by the writer, rather than a second palette made that would never be read) or when
// the program's folder is writable; otherwise the one in the data folder. With no data folder,
// the one beside the program. Makes nothing; never throws.
std::string choosePalette555ToWrite(const PalettePlaces& places);

// The same, with the data folder made (its new folders for their owner only) when it is chosen
// and missing, ready for the writer. Throws platform::IoError when it cannot be made.
std::string preparePalette555ToWrite(const PalettePlaces& places);

} // namespace colour
