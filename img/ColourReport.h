// The full list of circuit-image colours that the exact palette match cannot place: each colour
// once, with how often and where it first occurs, and the palette entry closest to it, so that
// an artist can fix every stray colour in one pass instead of one failed import per colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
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

// The texts of the report, as quarnel-cli prints it and the window lists it. The first line:
// "3 colours are not in the palette, which may match entries 0 to 255; most frequent first:"
// (`paletteCount` held to 0..256, as the report holds it).
std::string colourReportHeading(std::size_t colours, std::int32_t paletteCount);
// One colour: "R:250 G:3 B:4: 12 pixels, first at (5, 0), nearest entry 7 (R:248 G:0 B:0) at
// distance 5.0", or "..., no palette entry can match" when it has no nearest entry.
std::string unmatchedColourText(const UnmatchedColour& colour,
                                const std::array<std::uint16_t, 256>& palette);
// "R:250 G:3 B:4".
std::string rgbText(const colour::RgbTriple& rgb);
// A distance with one decimal: "5.0".
std::string distanceText(double distance);

} // namespace img
