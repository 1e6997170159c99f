// Colours in the two forms the tool knows: 24-bit RGB triples (the raw files an image editor
// exchanges) and 15-bit RGB555 words (palettes and name images), and the conversions between
// them.
#pragma once

#include <cstdint>

namespace colour {

struct RgbTriple {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const RgbTriple&, const RgbTriple&) = default;
};

// Raw RGB files: three bytes a pixel or palette entry, red first, no header.
constexpr int RawTripleBytes = 3;

// Packs red, green and blue into an RGB555 word, dropping each channel's low three bits. Bit 15
// of the result is always clear. The one packing: palettes, name images and the circuit image's
// match all use it.
constexpr std::uint16_t rgbToColor555(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

// Unpacks an RGB555 word; each channel comes out as its 5-bit value times 8. Bit 15 is ignored.
RgbTriple color555ToRgb(std::uint16_t word);

} // namespace colour
