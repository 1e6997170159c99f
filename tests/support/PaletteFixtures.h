// Palettes written in a test by their colours.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "colour/PaletteFile.h"
#include "fixtures/Fixtures.h"

namespace test {

using fixtures::word;

// A palette whose first entries are `words`, the rest zero.
inline colour::PaletteWords paletteOf(std::initializer_list<std::uint16_t> words) {
    colour::PaletteWords palette{};
    std::copy(words.begin(), words.end(), palette.begin());
    return palette;
}

// Every level of 0, 128 and 248 in each channel: entries 0 to 26 (red slowest, blue fastest),
// black first, then zeros.
inline colour::PaletteWords coarsePalette() {
    colour::PaletteWords palette{};
    const int levels[] = {0, 128, 248};
    std::size_t j = 0;
    for (int red : levels)
        for (int green : levels)
            for (int blue : levels)
                palette[j++] = word(red, green, blue);
    return palette;
}

} // namespace test
