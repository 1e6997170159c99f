// The IMG file layout in one place: block offsets and sizes, the meaning of the header words,
// the header a valid file carries, and the little-endian helpers that turn bytes into words and
// back. Private to img/ (and its tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace img_layout {

// Blocks of the file, in order.
constexpr std::size_t Header_Bytes = 60;
constexpr std::size_t Palette_Bytes = 512;
constexpr std::size_t Pixels_Offset = Header_Bytes + Palette_Bytes; // 572
constexpr std::size_t Name_Image_Bytes = 2312;                      // 1,156 words

// Raw RGB files: three bytes per pixel or palette entry.
constexpr std::size_t Raw_Triple_Bytes = 3;
constexpr std::size_t Raw_Palette_Bytes = 768;
constexpr std::size_t Raw_Name_Bytes = 3468;

// Header words that carry more than a constant.
constexpr int Word_Picture_Count = 0;
constexpr int Word_Data_Bytes = 2; // picture data after the palette: B + 4,624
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

constexpr std::uint16_t Picture_Count = 3;
constexpr std::uint16_t Name_Flag = 0xFFFF;

// The header of a valid file of `height` rows. The offsets wrap at 16 bits, as they are stored.
std::array<std::uint16_t, 30> Header_Template(std::uint16_t height);

// The size a file of `height` rows must have: 288 x height + 5,196.
constexpr std::int64_t File_Size_For(std::uint16_t height) {
    return static_cast<std::int64_t>(height) * 288 + 5196;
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

} // namespace img_layout
