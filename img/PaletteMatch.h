// Exact colour matching for the circuit-image import: which palette index a 15-bit colour maps
// to. Private to img/ (and its tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace img {

// A lookup table of the lowest index j below `count` with palette[j] == colour, built once per
// import so that each pixel costs one look-up instead of a search through the palette.
//
// The table holds one 16-bit word per 15-bit colour: the index, or NoMatch (256, above any
// index) for a colour that is not in the palette, so a whole run of pixels is checked for a miss
// by OR-ing what the table gave. Only the lines of the few hundred colours a palette holds are
// ever touched, so the 64 KiB do not crowd the first-level cache.
//
// Each match fills a table of its own (a few microseconds) and keeps nothing once destroyed, so
// matches alive together or one after the other never see each other's palette.
class PaletteMatch {
public:
    static constexpr int None = -1;

    // The ways of packing and looking up a run of triples. All give the same results; Automatic
    // is the fastest one this processor supports.
    enum class Kernel { Automatic, Portable, Ssse3 };
    // Whether `kernel` can run on this processor (Portable and Automatic always can).
    static bool available(Kernel kernel);

    // `count` is clamped to 0..256. Entries with bit 15 set can never equal a packed colour, so
    // they never match.
    PaletteMatch(const std::array<std::uint16_t, 256>& palette, std::int32_t count);

    // The lowest matching index, or None. Colours with bit 15 set never match.
    int indexOf(std::uint16_t colour) const {
        if (colour >= Colours)
            return None;
        const std::uint16_t index = m_table[colour];
        return index < NoMatch ? index : None;
    }

    // Matches `count` raw RGB triples in order, each packed as rgbToColor555 packs it.
    // Returns how many matched before the first one that has no match (`count` when all did).
    // The index of matched triple i goes to indices[i] while i < `capacity`; nothing else is
    // written, in particular nothing for the triple that failed or any after it. Reads no byte
    // outside the 3 * `count` bytes at `rgb`. An unavailable `kernel` falls back to Portable.
    std::size_t matchTriples(const std::uint8_t* rgb, std::size_t count, std::uint8_t* indices,
                             std::size_t capacity, Kernel kernel = Kernel::Automatic) const;

private:
    static constexpr std::uint16_t NoMatch = 256;
    static constexpr std::size_t Colours = 0x8000;

    std::vector<std::uint16_t> m_table; // one word per 15-bit colour: its index or NoMatch
};

} // namespace img
