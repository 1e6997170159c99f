#include "img/PaletteMatch.h"

#include <algorithm>
#include <cstring>

namespace {

// Pixels matched between two looks at the miss flag: small enough that the run's indices stay
// in the first-level cache, large enough that the look costs nothing per pixel.
constexpr std::size_t Run_Pixels = 1024;

// Red in bits 10 to 14, green in 5 to 9, blue in 0 to 4: the packing of Rgb_To_Color555.
inline std::uint32_t Pack(const std::uint8_t* triple) {
    return (static_cast<std::uint32_t>(triple[0] >> 3) << 10) |
           (static_cast<std::uint32_t>(triple[1] >> 3) << 5) |
           static_cast<std::uint32_t>(triple[2] >> 3);
}

// Two triples packed at once from the eight bytes at `pair` (red lowest, the last two bytes
// ignored): the first triple's colour in bits 0 to 14, the second's in bits 24 to 38. Only for
// a pair of triples that is followed by at least two more bytes of the buffer.
inline std::uint64_t Pack_Pair(const std::uint8_t* pair) {
    const auto byte = [pair](int i) { return static_cast<std::uint64_t>(pair[i]) << (8 * i); };
    const std::uint64_t bytes =
        byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
    constexpr std::uint64_t Red = 0x7C00 | (std::uint64_t{0x7C00} << 24);
    constexpr std::uint64_t Green = 0x03E0 | (std::uint64_t{0x03E0} << 24);
    constexpr std::uint64_t Blue = 0x001F | (std::uint64_t{0x001F} << 24);
    return ((bytes << 7) & Red) | ((bytes >> 6) & Green) | ((bytes >> 19) & Blue);
}

} // namespace

Palette_Match::Palette_Match(const std::array<std::uint16_t, 256>& palette, std::int32_t count)
    : table(0x8000, 0) {
    const int limit = static_cast<int>(std::clamp<std::int32_t>(count, 0, 256));
    entry.fill(0xFFFF);
    std::copy_n(palette.begin(), limit, entry.begin());
    // Walking down from the last entry lets the lowest index of a repeated colour win.
    for (int j = limit - 1; j >= 0; --j) {
        const std::uint16_t colour = palette[static_cast<std::size_t>(j)];
        if (colour < table.size())
            table[colour] = static_cast<std::uint8_t>(j);
    }
}

std::size_t Palette_Match::Match_Triples(const std::uint8_t* rgb, std::size_t count,
                                         std::uint8_t* indices, std::size_t capacity) const {
    const std::uint8_t* const lookup = table.data();
    const std::uint16_t* const named = entry.data();
    std::uint8_t run[Run_Pixels];
    for (std::size_t first = 0; first < count; first += Run_Pixels) {
        const std::size_t length = std::min(Run_Pixels, count - first);
        const std::uint8_t* const source = rgb + 3 * first;
        // Pairs of triples while two more bytes follow the pair; the last triples of all are
        // packed one by one.
        const std::size_t remaining = count - first;
        const std::size_t in_pairs =
            std::min(length, remaining > 2 ? remaining - 2 : 0) & ~std::size_t{1};
        // No branch per pixel: a miss only leaves bits in `missed`, and is looked for after
        // the run.
        std::uint32_t missed = 0;
        for (std::size_t k = 0; k < in_pairs; k += 2) {
            const std::uint64_t colours = Pack_Pair(source + 3 * k);
            const auto colour_1 = static_cast<std::uint32_t>(colours & 0x7FFF);
            const auto colour_2 = static_cast<std::uint32_t>(colours >> 24);
            const std::uint8_t index_1 = lookup[colour_1];
            const std::uint8_t index_2 = lookup[colour_2];
            run[k] = index_1;
            run[k + 1] = index_2;
            missed |= (named[index_1] ^ colour_1) | (named[index_2] ^ colour_2);
        }
        for (std::size_t k = in_pairs; k < length; ++k) {
            const std::uint32_t colour = Pack(source + 3 * k);
            const std::uint8_t index = lookup[colour];
            run[k] = index;
            missed |= named[index] ^ colour;
        }
        std::size_t matched = length;
        if (missed != 0) {
            matched = 0;
            while (Index_Of(static_cast<std::uint16_t>(Pack(source + 3 * matched))) != None)
                ++matched;
        }
        if (first < capacity)
            std::memcpy(indices + first, run, std::min(matched, capacity - first));
        if (matched < length)
            return first + matched;
    }
    return count;
}
