// "Palette.555": the palette that every composed IMG file takes, kept beside the program or in the
// user's data folder (colour/PalettePlace.h says which). It holds 256 RGB555 words,
// little-endian, entry 0 first (512 bytes). Here are its layout, the rule that says how many of
// its entries the circuit-image match may use, and its conversions to and from a raw palette
// (256 RGB triples, 768 bytes), all on bytes in memory (pictures/PictureFiles.h reads and writes
// the files).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace colour {

constexpr int PaletteEntries = 256;
constexpr std::size_t Palette555Bytes = 512;
constexpr std::size_t RawPaletteBytes = 768;
inline constexpr const char* Palette555Name = "Palette.555";

using PaletteWords = std::array<std::uint16_t, PaletteEntries>;

// "Palette.555" in `folder` (given with its trailing separator, as programFolder() gives it).
std::string palette555Path(const std::string& folder);

// What reading "Palette.555" brought: its first bytes, at most one more than a palette has, and
// its size when it was opened.
struct Palette555Contents {
    std::array<std::uint8_t, Palette555Bytes + 1> bytes{};
    std::size_t count = 0; // bytes that arrived, at most 513
    std::int64_t fileSize = 0;

    // The first 512 bytes arrived: enough for the circuit-image import, which uses a longer file
    // for its first 512 bytes.
    bool complete() const { return count >= Palette555Bytes; }
    // Exactly 512 bytes arrived: a palette the conversions accept.
    bool exact() const { return count == Palette555Bytes; }
    // The words as far as the bytes reach; the rest are zero.
    PaletteWords words() const;
};

// The contents for bytes already in memory (only the first 513 count) of a file of `fileSize`.
Palette555Contents palette555FromBytes(std::span<const std::uint8_t> bytes, std::int64_t fileSize);

// How many entries, from entry 0, the circuit-image match may use: up to and including the
// first zero entry after entry 0; with no zero among entries 1 to 254, 256 when entry 255 is not
// zero and 255 when it is.
std::int32_t usableEntries(const PaletteWords& palette);

// What a picture matched against `palette` can use, in sentences for the person who made it:
// which entries, and the black (zero) entry that ends them when not all 256; then each colour
// that two or more of those entries hold, and the entry that a pixel of it takes (the lowest).
std::vector<std::string> paletteUseLines(const PaletteWords& palette);

// The 512 bytes of "Palette.555" for a raw palette, each triple packed with rgbToColor555; nothing
// unless exactly 768 bytes arrived of a file of 768 bytes.
std::optional<std::vector<std::uint8_t>> palette555FromRaw(std::span<const std::uint8_t> raw,
                                                           std::int64_t fileSize);

// The 768 bytes of a raw palette, each word unpacked with color555ToRgb.
std::vector<std::uint8_t> rawFromPalette(const PaletteWords& palette);

} // namespace colour
