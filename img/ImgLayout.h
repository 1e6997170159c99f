// The IMG file layout in one place: every size, offset and header word of the format, the header a
// valid file carries, and the little-endian helpers that turn bytes into words and back. Nothing
// else in the program spells out a number of the layout.
//
// File (little-endian): a 60-byte header of 30 words, a 512-byte palette of 256 RGB555 words, the
// circuit image of 288 x H palette indices, then two name images of 68 x 17 RGB555 words each
// (normal, then mirrored). The file is exactly 288 x H + 5,196 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The circuit image.
constexpr int Img_Width = 288;
constexpr int Img_Min_Height = 167; // the lowest height an import accepts; a load takes any
constexpr int Img_Max_Height = 170;
constexpr int Img_Pixel_Capacity = Img_Width * Img_Max_Height; // 48,960

// The two name images.
constexpr int Img_Name_Width = 68;
constexpr int Img_Name_Height = 17;
constexpr int Img_Name_Words = Img_Name_Width * Img_Name_Height; // 1,156

constexpr int Img_Header_Words = 30;
constexpr int Img_Palette_Entries = 256;

// Blocks of the file, in order.
constexpr std::size_t Header_Bytes = 2 * Img_Header_Words;                          // 60
constexpr std::size_t Palette_Bytes = 2 * Img_Palette_Entries;                      // 512
constexpr std::size_t Pixels_Offset = Header_Bytes + Palette_Bytes;                 // 572
constexpr std::size_t Name_Image_Bytes = 2 * Img_Name_Words;                        // 2,312
constexpr std::size_t Img_Fixed_Bytes = Pixels_Offset + 2 * Name_Image_Bytes;       // 5,196
constexpr std::size_t Largest_Img_Bytes = Img_Pixel_Capacity + Img_Fixed_Bytes;     // 54,156

// A name image as a raw RGB file: 3 bytes a pixel.
constexpr std::size_t Raw_Name_Bytes = 3 * Img_Name_Words; // 3,468

// Header words: the prologue (three 32-bit values), then three picture entries of a 16-bit
// width and height and 32-bit number, offset (counted from file offset 572) and flag.
constexpr int Word_Picture_Count = 0;
constexpr int Word_Data_Bytes = 2; // picture data after the palette: B + 4,624, B = 288 x H
constexpr int Word_Prologue_Flag = 4;
constexpr int Word_Width = 6;
constexpr int Word_Height = 7;
constexpr int Word_Name_1_Width = 14;
constexpr int Word_Name_1_Height = 15;
constexpr int Word_Name_1_Number = 16;
constexpr int Word_Name_1_Offset = 18; // B
constexpr int Word_Name_1_Flag = 20;
constexpr int Word_Name_2_Width = 22;
constexpr int Word_Name_2_Height = 23;
constexpr int Word_Name_2_Number = 24;
constexpr int Word_Name_2_Offset = 26; // B + 2,312
constexpr int Word_Name_2_Flag = 28;

// The values those words hold in a valid file.
constexpr std::uint16_t Picture_Count = 3;
constexpr std::uint16_t Prologue_Flag = 1;
constexpr std::uint16_t Name_1_Number = 1;
constexpr std::uint16_t Name_2_Number = 2;
constexpr std::uint16_t Name_Flag = 0xFFFF;

// The header of a valid file of `height` rows. The offsets wrap at 16 bits, as they are stored.
std::array<std::uint16_t, Img_Header_Words> Header_Template(std::uint16_t height);

// The size a file of `height` rows must have: 288 x height + 5,196.
constexpr std::int64_t File_Size_For(std::uint16_t height) {
    return static_cast<std::int64_t>(height) * Img_Width + static_cast<std::int64_t>(Img_Fixed_Bytes);
}

inline std::uint16_t Get_U16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline void Append_U16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Stores `count` bytes over the little-endian words starting at `words`, byte k going to word
// k / 2. A trailing odd byte replaces only the low byte of its word, as a short read leaves it.
inline void Store_Bytes_In_Words(std::uint16_t* words, const std::uint8_t* bytes,
                                 std::size_t count) {
    const std::size_t whole = count / 2;
    for (std::size_t i = 0; i < whole; ++i)
        words[i] = Get_U16(bytes + 2 * i);
    if (count % 2 != 0)
        words[whole] = static_cast<std::uint16_t>((words[whole] & 0xFF00) | bytes[count - 1]);
}
