// The files a walk chooses from: made afresh for every walk in a folder of its own, with the
// program's Palette.555 in a program folder beside it. Sources of every kind the window meets,
// good and bad, and destinations that cannot be written; every file may be chosen for any action.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace walk {

using Bytes = std::vector<std::uint8_t>;

// What a file is meant for: the dialogs of an action offer these first.
enum Role : unsigned {
    ImgRole = 1,
    ImageRole = 2,   // a circuit image for the IMG Composer
    NameRole = 4,    // a name image
    PaletteRole = 8, // a source of Create New Palette.555
    TrackRole = 16,  // a track list
    DestinationRole = 32,
};

struct PoolEntry {
    enum class Type { File, Folder, Absent };
    std::string name; // "Palette.555" is the program's; any other is in the pool folder
    Type type = Type::File;
    Bytes bytes;
    bool readOnly = false;
    bool otherUser = false; // owned by another user; made only where the system allows it
    unsigned roles = 0;
};

// The Palette.555 a walk starts with.
struct PaletteSetup {
    const char* name;
    PoolEntry::Type type;
    Bytes bytes;
    bool readOnly;
};
const std::vector<PaletteSetup>& paletteSetups();
// The index of the setup of that name; -1 for none.
int paletteSetupNamed(const std::string& name);

// The folders of one walk, each with its trailing separator.
struct Places {
    std::string pool;
    std::string program; // Palette.555 is here
    std::string data;    // the user's data folder, which the window must leave alone
};

// The pool with the program's Palette.555 of `setup`. Built once; the same for every walk.
const std::vector<PoolEntry>& poolEntries(int setup);

std::string pathOf(const Places& places, const std::string& name);

// Makes every file and folder of the pool in `places`, which must be empty.
void makePool(const Places& places, const std::vector<PoolEntry>& entries);

// The user that files of otherUser belong to.
constexpr unsigned OtherUserId = 65534;
bool canMakeOtherUsersFiles();

} // namespace walk
