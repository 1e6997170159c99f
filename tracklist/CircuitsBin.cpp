/*
 * Builds and parses the fixed-size image of a one-track list. Writing lays the texts into a zeroed
 * image, puts the numbers over them, applies the XOR to the whole and hands the result to the
 * platform layer; reading checks the plain count, undoes the XOR on a copy and cuts out the
 * fields. Both directions share the offsets below, so moving a field changes them together. The
 * writer bounds a text only by the image's end, whereas the reader stops at each field's limit.
 */
#include "tracklist/CircuitsBin.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/FileSystem.h"

namespace {

// Field offsets in the file, and where the reader stops each text.
constexpr std::size_t File_Name_Offset = 4;
// Stops are exclusive: bytes 4 to 11 hold the 8 characters that Normalize_File_Name lets through,
// and a name of full length is read without needing its zero byte.
constexpr std::size_t File_Name_Stop = 12;
constexpr std::size_t Menu_Name_Offset = 24;
constexpr std::size_t Menu_Name_Stop = 34;
constexpr std::size_t Tga_1_Offset = 88;
constexpr std::size_t Tga_2_Offset = 101;
constexpr std::size_t Tga_3_Offset = 114;
constexpr std::size_t Tga_3_Stop = 128;
constexpr std::size_t Marker_Offset = 128; // always 3
constexpr std::size_t Id1_Offset = 129;
constexpr std::size_t Id2_Offset = 130;
constexpr std::size_t Length_Offset = 132;
constexpr std::size_t Laps_Offset = 136;
constexpr std::size_t Level_Offset = 137;

constexpr std::uint8_t Marker = 3;
constexpr std::uint8_t Xor_Key = 0x50;
constexpr std::size_t Plain_Prefix = 4; // the track count is stored without the XOR

constexpr std::size_t File_Size = static_cast<std::size_t>(Circuits_Bin_Size);

char Ascii_Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char Ascii_Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Copies the text's characters and one zero byte; a text that would run past the end of the
// image is cut there rather than written past it.
void Put_Text(std::string& image, std::size_t offset, const std::string& text) {
    for (std::size_t i = 0; i <= text.size() && offset + i < image.size(); ++i)
        image[offset + i] = i < text.size() ? text[i] : '\0';
}

std::string Get_Text(const std::array<std::uint8_t, File_Size>& image, std::size_t offset,
                     std::size_t stop) {
    std::string text;
    // The limit ends a text that fills its field; a zero byte ends a shorter one, and an empty
    // field gives an empty string.
    for (std::size_t i = offset; i < stop && image[i] != 0; ++i)
        text += static_cast<char>(image[i]);
    return text;
}

} // namespace

std::string Normalize_File_Name(const std::string& text) {
    // substr accepts a shorter or empty text as it is. "SILVERSTONE" is cut to "SILVERST" and
    // becomes "Silverst"; digits and accented bytes stay unchanged.
    std::string name = text.substr(0, 8);
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = i == 0 ? Ascii_Upper(name[i]) : Ascii_Lower(name[i]);
    return name;
}

TgaNames Derive_Tga_Names(const std::string& text) {
    // The case of the text is kept: "Silverst" gives "sm_Silver.tga", "sk_Silver.tga" and
    // "sk_Silver_2.tga".
    std::string prefix = text.substr(0, 6);
    return {"sm_" + prefix + ".tga", "sk_" + prefix + ".tga", "sk_" + prefix + "_2.tga"};
}

std::string Encode_Circuits_Bin(const CircuitRecord& record) {
    std::string image(File_Size, '\0');
    // The XOR at the end also covers these four bytes, so they are set to values that it turns
    // into 01 00 00 00.
    image[0] = 0x51;
    image[1] = 0x50;
    image[2] = 0x50;
    image[3] = 0x50;

    // In this order: a later text overwrites the end of an earlier one where they meet.
    Put_Text(image, File_Name_Offset, Normalize_File_Name(record.File_Name));
    Put_Text(image, Menu_Name_Offset, record.Menu_Name);
    Put_Text(image, Tga_1_Offset, record.Tga_1);
    // A 13-character Tga_1 fills bytes 88 to 100 and puts its zero at 101, where Tga_2 now begins.
    // The reader still finds all of Tga_1 because it stops at 101. In the reverse order that zero
    // would erase the first character of Tga_2.
    Put_Text(image, Tga_2_Offset, record.Tga_2);
    Put_Text(image, Tga_3_Offset, record.Tga_3);

    // After the texts, so that these replace whatever a long Tga_3 left here.
    image[Marker_Offset] = static_cast<char>(Marker);
    image[Id1_Offset] = static_cast<char>(record.Id1);
    image[Id2_Offset] = static_cast<char>(record.Id2);
    image[Id2_Offset + 1] = '\0';
    // Low byte first: a length of 1000 (0x03E8) is stored as E8 03, followed by two zero bytes.
    image[Length_Offset] = static_cast<char>(record.Length & 0xFF);
    image[Length_Offset + 1] = static_cast<char>(record.Length >> 8);
    image[Length_Offset + 2] = '\0';
    image[Length_Offset + 3] = '\0';
    image[Laps_Offset] = static_cast<char>(record.Laps);
    image[Level_Offset] = static_cast<char>(record.Level);

    for (char& c : image)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ Xor_Key);
    return image;
}

void Write_Circuits_Bin(const std::string& path, const CircuitRecord& record) {
    std::string image = Encode_Circuits_Bin(record);
    platform::Replace_File(path, std::vector<std::uint8_t>(image.begin(), image.end()));
}

std::optional<CircuitReadOutcome> Decode_Circuits_Bin(std::span<const std::uint8_t> bytes) {
    // The size is tested first, so the four count bytes are read only when they exist.
    if (bytes.size() < File_Size || bytes[0] != 1 || bytes[1] != 0 || bytes[2] != 0 ||
        bytes[3] != 0)
        return std::nullopt;
    std::array<std::uint8_t, File_Size> image{};
    std::copy_n(bytes.begin(), File_Size, image.begin());
    for (std::size_t i = Plain_Prefix; i < File_Size; ++i)
        image[i] ^= Xor_Key;

    CircuitReadOutcome outcome;
    outcome.File_Name = Get_Text(image, File_Name_Offset, File_Name_Stop);
    outcome.Menu_Name = Get_Text(image, Menu_Name_Offset, Menu_Name_Stop);
    outcome.Tga_1 = Get_Text(image, Tga_1_Offset, Tga_2_Offset);
    outcome.Tga_2 = Get_Text(image, Tga_2_Offset, Tga_3_Offset);
    outcome.Tga_3 = Get_Text(image, Tga_3_Offset, Tga_3_Stop);

    std::uint8_t id1 = image[Id1_Offset];
    // The marker and Id1 decide whether the numbers count at all; the others are passed on as
    // found, without a range check. The texts are returned either way.
    if (image[Marker_Offset] == Marker && id1 >= 1 && id1 <= 3) {
        CircuitReadOutcome::Numbers numbers{};
        numbers.Id1 = id1;
        numbers.Id2 = image[Id2_Offset];
        numbers.Length =
            static_cast<std::uint16_t>(image[Length_Offset] | (image[Length_Offset + 1] << 8));
        numbers.Laps = image[Laps_Offset];
        numbers.Level = image[Level_Offset];
        outcome.Number_Fields = numbers;
    }
    return outcome;
}

// The size and count checks are left to Decode_Circuits_Bin, so a file that fails them gives an
// empty result, not an exception.
std::optional<CircuitReadOutcome> Read_Circuits_Bin(const std::string& path) {
    // Only the first 4,484 bytes of a longer file are used.
    return Decode_Circuits_Bin(platform::Read_File(path, File_Size).Bytes);
}
