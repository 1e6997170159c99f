// "Circuits.bin": the game's track list, written and read for exactly one track.
//
// 4,484 bytes. Bytes 0 to 3 hold the track count (1) plainly; every later byte is stored
// XOR 0x50. Texts are stored one byte per character (8-bit character set) with no length byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tracklist {

constexpr int TrackListSize = 4484;

struct TrackRecord {
    std::string fileName; // bytes, one per character
    std::string menuName;
    std::string tga1;
    std::string tga2;
    std::string tga3;
    std::uint8_t id1 = 1;
    std::uint8_t id2 = 0;
    std::uint16_t length = 0;
    std::uint8_t laps = 1;
    std::uint8_t level = 2;
};

struct TgaNames {
    std::string tga1;
    std::string tga2;
    std::string tga3;
};

// First character upper case, characters 2 to 8 lower case (ASCII letters only); the result
// is at most 8 characters.
std::string normalizeFileName(const std::string& text);

// "sm_" + p + ".tga", "sk_" + p + ".tga", "sk_" + p + "_2.tga" with p the first 6 characters.
TgaNames deriveTgaNames(const std::string& text);

// The 4,484 bytes that writeTrackList stores for `record`, XOR already applied.
std::string encodeTrackList(const TrackRecord& record);

// Writes the record, replacing the file only once all of it is written. Checks no length or
// range. Throws platform::IoError on failure (a read-only file: "File access denied").
void writeTrackList(const std::string& path, const TrackRecord& record);

struct TrackListContent {
    std::string fileName, menuName, tga1, tga2, tga3;
    // Present only when byte 128 is 3 and byte 129 is 1 to 3.
    struct Numbers {
        std::uint8_t id1, id2;
        std::uint16_t length;
        std::uint8_t laps, level;
    };
    std::optional<Numbers> numberFields;
};

// What a track list holds, from its first bytes (only the first 4,484 count). Empty when fewer
// arrived or they do not start with 01 00 00 00 (a silent rejection).
std::optional<TrackListContent> decodeTrackList(std::span<const std::uint8_t> bytes);

// Reads the first 4,484 bytes of a file and decodes them. Throws platform::IoError when it
// cannot be opened (a missing file: "File not found").
std::optional<TrackListContent> readTrackList(const std::string& path);

} // namespace tracklist
