// Exact colour matching for the circuit-image import: which palette index a 15-bit colour maps
// to. Private to img/ (and its tests).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A lookup table of the lowest index j below `count` with palette[j] == colour, built once per
// import so that each pixel costs one look-up instead of a search through the palette.
class Palette_Match {
public:
    static constexpr int None = -1;

    // `count` is clamped to 0..256. Entries with bit 15 set can never equal a packed colour, so
    // they never match.
    Palette_Match(const std::array<std::uint16_t, 256>& palette, std::int32_t count);

    // The lowest matching index, or None. Colours with bit 15 set never match.
    int Index_Of(std::uint16_t colour) const {
        return colour < table.size() ? table[colour] : None;
    }

private:
    std::vector<std::int16_t> table; // one entry per 15-bit colour
};
