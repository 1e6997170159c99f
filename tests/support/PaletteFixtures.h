// Palettes written in a test by their colours.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "colour/PaletteFile.h"

namespace test {

// The RGB555 word of an 8-bit colour, its low three bits of each channel dropped.
constexpr std::uint16_t word(int red, int green, int blue) {
    return static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

// A palette whose first entries are `words`, the rest zero.
inline colour::PaletteWords paletteOf(std::initializer_list<std::uint16_t> words) {
    colour::PaletteWords palette{};
    std::copy(words.begin(), words.end(), palette.begin());
    return palette;
}

} // namespace test
