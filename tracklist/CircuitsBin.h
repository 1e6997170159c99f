// "Circuits.bin": the game's track list, written and read for exactly one track.
//
// 4,484 bytes. Bytes 0 to 3 hold the track count (1) plainly; every later byte is stored
// XOR 0x50. Texts are stored one byte per character (8-bit character set) with no length byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

constexpr int Circuits_Bin_Size = 4484;

struct CircuitRecord {
    std::string File_Name; // bytes, one per character
    std::string Menu_Name;
    std::string Tga_1;
    std::string Tga_2;
    std::string Tga_3;
    std::uint8_t Id1 = 1;
    std::uint8_t Id2 = 0;
    std::uint16_t Length = 0;
    std::uint8_t Laps = 1;
    std::uint8_t Level = 2;
};

struct TgaNames {
    std::string Tga_1;
    std::string Tga_2;
    std::string Tga_3;
};

// First character upper case, characters 2 to 8 lower case (ASCII letters only); the result
// is at most 8 characters.
std::string Normalize_File_Name(const std::string& text);

// "sm_" + p + ".tga", "sk_" + p + ".tga", "sk_" + p + "_2.tga" with p the first 6 characters.
TgaNames Derive_Tga_Names(const std::string& text);

// The 4,484 bytes that Write_Circuits_Bin stores for `record`, XOR already applied.
std::string Encode_Circuits_Bin(const CircuitRecord& record);

// Writes the record, replacing the file only once all of it is written. Checks no length or
// range. Throws platform::IoError on failure (a read-only file: "File access denied").
void Write_Circuits_Bin(const std::string& path, const CircuitRecord& record);

struct CircuitReadOutcome {
    std::string File_Name, Menu_Name, Tga_1, Tga_2, Tga_3;
    // Present only when byte 128 is 3 and byte 129 is 1 to 3.
    struct Numbers {
        std::uint8_t Id1, Id2;
        std::uint16_t Length;
        std::uint8_t Laps, Level;
    };
    std::optional<Numbers> Number_Fields;
};

// What a track list holds, from its first bytes (only the first 4,484 count). Empty when fewer
// arrived or they do not start with 01 00 00 00 (a silent rejection).
std::optional<CircuitReadOutcome> Decode_Circuits_Bin(std::span<const std::uint8_t> bytes);

// Reads the first 4,484 bytes of a file and decodes them. Throws platform::IoError when it
// cannot be opened (a missing file: "File not found").
std::optional<CircuitReadOutcome> Read_Circuits_Bin(const std::string& path);
