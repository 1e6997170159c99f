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

// The palette a remap chooses from: its first `count` words, and their exact match (made from
// the same words and count).
struct RemapPalette {
    const PaletteMatch& match;
    const std::array<std::uint16_t, 256>& words;
    std::int32_t count = 0;
};

// The pixels: `count` RGB triples at `rgb`, in rows of `width` pixels (0 is taken as 1), the
// last row possibly shorter. Nothing is read outside the 3 * `count` bytes at `rgb`.
struct RemapSource {
    const std::uint8_t* rgb = nullptr;
    std::size_t count = 0;
    std::size_t width = 0;
};

// Where the indices go: that of triple i to indices[i] while i < `capacity`, nothing else.
// `matchedBefore`: how many triples from the start the caller has already placed with
// match.matchTriples (their indices written as it writes them), so that they are not matched
// again; at most the number it returned.
struct RemapDestination {
    std::uint8_t* indices = nullptr;
    std::size_t capacity = 0;
    std::size_t matchedBefore = 0;
};

// Gives each triple an index: the one the exact match finds, or else the entry of
// words[0 .. count - 1] nearest to it that has bit 15 clear (ties: the lowest index). Never
// fails.
//
// Dither works on the rows in serpentine order (left to right, then right to left). Each pixel
// wants its colour plus what it received (each channel held to 0..255). A remapped pixel is
// given the entry nearest to that colour rounded to the nearest multiple of 8 a channel (248 at
// most), the colours that entries show; a pixel that matches exactly keeps its entry, so the
// pixels of the picture that already fit never change. The difference between the colour wanted
// and its entry's colour (for a pixel that fits, at most 32 levels a channel either way) goes
// 7/16 to the next pixel of the row, 3/16, 5/16 and 1/16 to the three pixels below, so that an
// area keeps its average colour even where most of its pixels fit. A picture that fits entirely
// is the exact match's, untouched.
RemapResult remapTriples(const RemapPalette& palette, const RemapSource& source, RemapMode mode,
                         const RemapDestination& destination);

} // namespace img
