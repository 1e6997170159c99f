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

// Packs red, green, blue (elements 0, 1, 2) into an RGB555 word, dropping each channel's low
// three bits. Bit 15 of the result is always clear.
std::uint16_t rgbToColor555(const std::uint8_t rgb[3]);

// The same packing, with the channels as separate arguments.
constexpr std::uint16_t rgbTo555(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

// Unpacks an RGB555 word; each channel comes out as its 5-bit value times 8. Bit 15 is ignored.
RgbTriple color555ToRgb(std::uint16_t word);

} // namespace colour
