// Fitting any picture to the palette: every pixel whose colour the exact match cannot place is
// given the usable entry nearest to it in CIELAB (colour/NearestEntry.h), pixel by pixel or with
// Floyd-Steinberg error diffusion. A pixel whose colour the exact match places keeps exactly
// that entry, so a picture that already fits comes out as the exact match makes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace img {

class PaletteMatch;

enum class RemapMode {
    Nearest, // each pixel alone: the nearest entry
    Dither,  // Floyd-Steinberg, so that areas keep their average colour
};

// What a remap changed.
struct RemapSummary {
    std::int64_t pixels = 0;    // pixels that the exact match could not place
    std::int64_t colours = 0;   // distinct 24-bit colours among them
    double largestDistance = 0; // the largest CIELAB delta E between such a pixel's own colour
                                // and the colour of the entry it was given
};

struct RemapResult {
    // How many triples were placed: all of them, unless some colour matches nothing and no
    // entry can be chosen (every usable entry has bit 15 set). Then the first such triple in
    // file order, as PaletteMatch::matchTriples reports it, and nothing is remapped.
    std::size_t placed = 0;
    RemapSummary summary;
};

// Gives each of `count` RGB triples at `rgb` (rows of `width` pixels, the last row possibly
// shorter) an index: the one `match` finds, or else the entry of palette[0 .. paletteCount - 1]
// nearest to it that has bit 15 clear (ties: the lowest index). `match` must have been made
// from the same palette and count.
//
// Dither works on the rows in serpentine order (left to right, then right to left). A remapped
// pixel wants its colour plus what it received (each channel held to 0..255) and is given the
// entry nearest to that colour rounded to the nearest multiple of 8 a channel (248 at most), the
// colours that entries show. The difference between the colour wanted and its entry's colour
// goes 7/16 to the next pixel of the row, 3/16, 5/16 and 1/16 to the three pixels below. A pixel
// that matches exactly keeps its entry and neither takes nor passes on any difference, so the
// pixels of the picture that already fit never change.
//
// The index of triple i goes to indices[i] while i < `capacity`. Reads no byte outside the
// 3 * `count` bytes at `rgb`. Never fails.
//
// `matchedBefore`: how many triples from the start the caller has already placed with
// match.matchTriples (their indices written as it writes them), so that they are not matched
// again; at most the number it returned.
RemapResult remapTriples(const PaletteMatch& match, const std::array<std::uint16_t, 256>& palette,
                         std::int32_t paletteCount, const std::uint8_t* rgb, std::size_t count,
                         std::size_t width, RemapMode mode, std::uint8_t* indices,
                         std::size_t capacity, std::size_t matchedBefore = 0);

} // namespace img
