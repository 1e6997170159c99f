// Exact colour matching for the circuit-image import: which palette index a 15-bit colour maps
// to. Private to img/ (and its tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A lookup table of the lowest index j below `count` with palette[j] == colour, built once per
// import so that each pixel costs one look-up instead of a search through the palette.
//
// The table holds one byte per 15-bit colour (32 KiB, small enough to stay in the first-level
// cache), so "no match" has no value of its own: it is stored as 0. Whatever the table gives is
// confirmed by comparing the colour with the entry it names, which holds exactly when the colour
// matched: a matching colour names its own entry, and a colour without a match names entry 0,
// which would otherwise be its match.
class Palette_Match {
public:
    static constexpr int None = -1;

    // `count` is clamped to 0..256. Entries with bit 15 set can never equal a packed colour, so
    // they never match.
    Palette_Match(const std::array<std::uint16_t, 256>& palette, std::int32_t count);

    // The lowest matching index, or None. Colours with bit 15 set never match.
    int Index_Of(std::uint16_t colour) const {
        if (colour >= table.size())
            return None;
        const std::uint8_t index = table[colour];
        return entry[index] == colour ? index : None;
    }

    // Matches `count` raw RGB triples in order, each packed as Rgb_To_Color555 packs it.
    // Returns how many matched before the first one that has no match (`count` when all did).
    // The index of matched triple i goes to indices[i] while i < `capacity`; nothing else is
    // written, in particular nothing for the triple that failed or any after it.
    std::size_t Match_Triples(const std::uint8_t* rgb, std::size_t count, std::uint8_t* indices,
                              std::size_t capacity) const;

private:
    std::vector<std::uint8_t> table; // one entry per 15-bit colour; 0 also for no match
    // The palette's entries below the count; 0xFFFF, which no packed colour equals, elsewhere.
    std::array<std::uint16_t, 256> entry;
};
