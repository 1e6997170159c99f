#include "img/PaletteRemap.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "colour/NearestEntry.h"
#include "colour/Rgb555.h"
#include "img/PaletteMatch.h"

namespace img {

namespace {

std::uint32_t keyOf(const colour::RgbTriple& rgb) {
    return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

// The nearest entries found so far, by colour: an edited picture repeats its few new colours
// (and a dithered area its few sums) many times, and each search costs as much as hundreds of
// look-ups. Direct-mapped: a colour that lands on a taken slot replaces it.
class NearestCache {
public:
    explicit NearestCache(const colour::NearestEntry& nearest)
        : m_nearest(nearest), m_slots(Slots) {}

    int indexOf(const colour::RgbTriple& rgb) {
        const std::uint32_t key = keyOf(rgb);
        Slot& slot = m_slots[(key * 2654435761u) >> (32 - SlotBits)];
        if (slot.key != key) {
            slot.key = key;
            slot.index = m_nearest.find(rgb).index;
        }
        return slot.index;
    }

private:
    static constexpr int SlotBits = 12;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;
    struct Slot {
        std::uint32_t key = 0xFFFFFFFF; // no 24-bit colour
        int index = -1;
    };
    const colour::NearestEntry& m_nearest;
    std::vector<Slot> m_slots;
};

// Counts the remapped pixels and colours and keeps the largest distance.
class SummaryKeeper {
public:
    explicit SummaryKeeper(const std::array<std::uint16_t, 256>& palette) {
        for (std::size_t j = 0; j < palette.size(); ++j)
            m_entryLab[j] = colour::labOf(colour::color555ToRgb(palette[j]));
    }

    void add(const colour::RgbTriple& rgb, int entry) {
        ++m_summary.pixels;
        auto [found, fresh] = m_colourLab.try_emplace(keyOf(rgb));
        if (fresh) {
            found->second = colour::labOf(rgb);
            ++m_summary.colours;
        }
        const colour::LabColour& from = found->second;
        const colour::LabColour& to = m_entryLab[static_cast<std::size_t>(entry)];
        const auto square = [](std::int32_t value) { return std::int64_t{value} * value; };
        m_largest = std::max(m_largest, square(from.lightness - to.lightness) +
                                            square(from.a - to.a) + square(from.b - to.b));
    }

    RemapSummary summary() const {
        RemapSummary summary = m_summary;
        summary.largestDistance =
            std::sqrt(static_cast<double>(m_largest)) / colour::LabUnitsPerDeltaE;
        return summary;
    }

private:
    std::array<colour::LabColour, 256> m_entryLab{};
    std::unordered_map<std::uint32_t, colour::LabColour> m_colourLab;
    RemapSummary m_summary;
    std::int64_t m_largest = 0;
};

std::uint8_t clampedLevel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

RemapResult remapTriples(const PaletteMatch& match, const std::array<std::uint16_t, 256>& palette,
                         std::int32_t paletteCount, const std::uint8_t* rgb, std::size_t count,
                         std::size_t width, RemapMode mode, std::uint8_t* indices,
                         std::size_t capacity) {
    RemapResult result;
    const colour::NearestEntry nearest(palette, paletteCount, colour::Distance::Lab);
    if (nearest.empty()) {
        result.placed = match.matchTriples(rgb, count, indices, capacity);
        return result;
    }
    NearestCache cache(nearest);
    SummaryKeeper keeper(palette);
    const bool dither = mode == RemapMode::Dither;
    if (width == 0)
        width = 1;

    // What each pixel of this row and the next received, in 1/16 of an 8-bit step, red, green
    // and blue; one cell more on each side, so that the pixels at the ends need no test.
    std::vector<int> thisRow(dither ? 3 * (width + 2) : 0);
    std::vector<int> nextRow(thisRow.size());
    const auto cell = [](std::vector<int>& row, std::ptrdiff_t x) {
        return row.data() + 3 * (x + 1);
    };

    const std::size_t rows = (count + width - 1) / width;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t rowStart = y * width;
        const auto length = static_cast<std::ptrdiff_t>(std::min(width, count - rowStart));
        const bool rightwards = !dither || y % 2 == 0;
        const std::ptrdiff_t step = rightwards ? 1 : -1;
        for (std::ptrdiff_t k = 0; k < length; ++k) {
            const std::ptrdiff_t x = rightwards ? k : length - 1 - k;
            const std::size_t i = rowStart + static_cast<std::size_t>(x);
            const std::uint8_t* const triple = rgb + 3 * i;
            const colour::RgbTriple own{triple[0], triple[1], triple[2]};
            int index = match.indexOf(colour::rgbTo555(own.red, own.green, own.blue));
            if (index == PaletteMatch::None) {
                colour::RgbTriple wanted = own;
                if (dither) {
                    // Round to the nearest step: the sum received is in 1/16 steps.
                    const int* received = cell(thisRow, x);
                    wanted = {clampedLevel(own.red + ((received[0] + 8) >> 4)),
                              clampedLevel(own.green + ((received[1] + 8) >> 4)),
                              clampedLevel(own.blue + ((received[2] + 8) >> 4))};
                }
                index = cache.indexOf(wanted);
                keeper.add(own, index);
                if (dither) {
                    const colour::RgbTriple given =
                        colour::color555ToRgb(palette[static_cast<std::size_t>(index)]);
                    const int difference[3] = {wanted.red - given.red, wanted.green - given.green,
                                               wanted.blue - given.blue};
                    int* const ahead = cell(thisRow, x + step);
                    int* const belowBehind = cell(nextRow, x - step);
                    int* const below = cell(nextRow, x);
                    int* const belowAhead = cell(nextRow, x + step);
                    for (int c = 0; c < 3; ++c) {
                        ahead[c] += 7 * difference[c];
                        belowBehind[c] += 3 * difference[c];
                        below[c] += 5 * difference[c];
                        belowAhead[c] += difference[c];
                    }
                }
            }
            if (i < capacity)
                indices[i] = static_cast<std::uint8_t>(index);
        }
        if (dither) {
            thisRow.swap(nextRow);
            std::fill(nextRow.begin(), nextRow.end(), 0);
        }
    }
    result.placed = count;
    result.summary = keeper.summary();
    return result;
}

} // namespace img
