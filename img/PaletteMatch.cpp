#include "img/PaletteMatch.h"

#include <algorithm>

Palette_Match::Palette_Match(const std::array<std::uint16_t, 256>& palette, std::int32_t count)
    : table(0x8000, static_cast<std::int16_t>(None)) {
    const int limit = static_cast<int>(std::clamp<std::int32_t>(count, 0, 256));
    // Walking down from the last entry lets the lowest index of a repeated colour win.
    for (int j = limit - 1; j >= 0; --j) {
        const std::uint16_t colour = palette[static_cast<std::size_t>(j)];
        if (colour < table.size())
            table[colour] = static_cast<std::int16_t>(j);
    }
}
