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

namespace img {

// The circuit image.
constexpr int ImgWidth = 288;
constexpr int ImgMinHeight = 167; // the lowest height an import accepts; a load takes any
constexpr int ImgMaxHeight = 170;
constexpr int ImgPixelCapacity = ImgWidth * ImgMaxHeight; // 48,960

// The two name images.
constexpr int ImgNameWidth = 68;
constexpr int ImgNameHeight = 17;
constexpr int ImgNameWords = ImgNameWidth * ImgNameHeight; // 1,156

constexpr int ImgHeaderWords = 30;
constexpr int ImgPaletteEntries = 256;

// Blocks of the file, in order.
constexpr std::size_t HeaderBytes = 2 * ImgHeaderWords;                   // 60
constexpr std::size_t PaletteBytes = 2 * ImgPaletteEntries;               // 512
constexpr std::size_t PixelsOffset = HeaderBytes + PaletteBytes;          // 572
constexpr std::size_t NameImageBytes = 2 * ImgNameWords;                  // 2,312
constexpr std::size_t ImgFixedBytes = PixelsOffset + 2 * NameImageBytes;  // 5,196
constexpr std::size_t LargestImgBytes = ImgPixelCapacity + ImgFixedBytes; // 54,156

// A name image as a raw RGB file: 3 bytes a pixel.
constexpr std::size_t RawNameBytes = 3 * ImgNameWords; // 3,468
// The largest raw circuit-image source an import accepts: 170 rows of 3 bytes a pixel and a
// partial row.
constexpr std::size_t LargestImageSourceBytes =
    static_cast<std::size_t>(ImgMaxHeight + 1) * ImgWidth * 3 - 1;

// Header words: the prologue (three 32-bit values), then three picture entries of a 16-bit
// width and height and 32-bit number, offset (counted from file offset 572) and flag.
constexpr int WordPictureCount = 0;
constexpr int WordDataBytes = 2; // picture data after the palette: B + 4,624, B = 288 x H
constexpr int WordPrologueFlag = 4;
constexpr int WordWidth = 6;
constexpr int WordHeight = 7;
constexpr int WordName1Width = 14;
constexpr int WordName1Height = 15;
constexpr int WordName1Number = 16;
constexpr int WordName1Offset = 18; // B
constexpr int WordName1Flag = 20;
constexpr int WordName2Width = 22;
constexpr int WordName2Height = 23;
constexpr int WordName2Number = 24;
constexpr int WordName2Offset = 26; // B + 2,312
constexpr int WordName2Flag = 28;

// The values those words hold in a valid file.
constexpr std::uint16_t PictureCount = 3;
constexpr std::uint16_t PrologueFlag = 1;
constexpr std::uint16_t Name1Number = 1;
constexpr std::uint16_t Name2Number = 2;
constexpr std::uint16_t NameFlag = 0xFFFF;

// The words that every valid header holds whatever its picture's size (the prologue's flag, the
// name images' size and flags), every other word 0.
std::array<std::uint16_t, ImgHeaderWords> fixedHeaderWords();

// The header of a valid file of `height` rows: the fixed words and those that the size decides.
// The offsets wrap at 16 bits, as they are stored.
std::array<std::uint16_t, ImgHeaderWords> headerTemplate(std::uint16_t height);

// The size a file of `height` rows must have: 288 x height + 5,196.
constexpr std::int64_t fileSizeFor(std::uint16_t height) {
    return static_cast<std::int64_t>(height) * ImgWidth + static_cast<std::int64_t>(ImgFixedBytes);
}

inline std::uint16_t getU16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Stores `count` bytes over the little-endian words starting at `words`, byte k going to word
// k / 2. A trailing odd byte replaces only the low byte of its word, as a short read leaves it.
inline void storeBytesInWords(std::uint16_t* words, const std::uint8_t* bytes, std::size_t count) {
    const std::size_t whole = count / 2;
    for (std::size_t i = 0; i < whole; ++i)
        words[i] = getU16(bytes + 2 * i);
    if (count % 2 != 0)
        words[whole] = static_cast<std::uint16_t>((words[whole] & 0xFF00) | bytes[count - 1]);
}

} // namespace img
