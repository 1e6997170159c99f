// The full list of circuit-image colours that the exact palette match cannot place: each colour
// once, with how often and where it first occurs, and the palette entry closest to it, so that
// an artist can fix every stray colour in one pass instead of one failed import per colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour/Rgb555.h"

namespace img {

struct UnmatchedColour {
    colour::RgbTriple colour; // exactly as the image holds it
    std::uint16_t word = 0;   // the colour packed with rgbToColor555, as the match compares it
    std::int64_t count = 0;   // pixels of this colour
    std::int64_t firstX = 0;  // first pixel of this colour, in file order, 288 pixels a row
    std::int64_t firstY = 0;
    int nearest = -1;    // closest entry that the match may use; -1 when there is none
    double distance = 0; // Euclidean distance in 8-bit RGB to that entry as color555ToRgb
                         // gives it
};

// Matches `pixelCount` RGB triples (3 bytes each, in file order, `width` pixels a row) exactly
// as the circuit-image import does: a triple matches when its packed word equals one of
// palette[0 .. paletteCount - 1] (count clamped to 0..256). Returns every colour that matches
// nothing, most frequent first (ties: the one seen first comes first). The nearest entry is
// searched among the same entries, skipping those with bit 15 set (they can never match); ties go
// to the lowest index. Never fails; an empty result means every pixel matches.
std::vector<UnmatchedColour> reportUnmatchedColours(const std::uint8_t* triples,
                                                    std::size_t pixelCount, int width,
                                                    const std::array<std::uint16_t, 256>& palette,
                                                    std::int32_t paletteCount);

} // namespace img
