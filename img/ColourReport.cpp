#include "img/ColourReport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace img {

namespace {

std::uint16_t pack(const std::uint8_t* rgb) {
    return colour::rgbToColor555(rgb);
}

int square(int value) {
    return value * value;
}

} // namespace

std::vector<UnmatchedColour> reportUnmatchedColours(const std::uint8_t* triples,
                                                    std::size_t pixelCount, int width,
                                                    const std::array<std::uint16_t, 256>& palette,
                                                    std::int32_t paletteCount) {
    const int count = std::clamp<std::int32_t>(paletteCount, 0, 256);
    // One flag per 15-bit word: does the import find it among the entries it may use?
    std::vector<bool> matched(0x8000, false);
    for (int j = 0; j < count; ++j) {
        if (palette[static_cast<std::size_t>(j)] < 0x8000)
            matched[palette[static_cast<std::size_t>(j)]] = true;
    }

    std::vector<UnmatchedColour> colours;
    std::unordered_map<std::uint32_t, std::size_t> seen; // 24-bit colour -> index in colours
    const std::int64_t row = width > 0 ? width : 1;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint8_t* rgb = triples + 3 * i;
        const std::uint16_t word = pack(rgb);
        if (matched[word])
            continue;
        const std::uint32_t key = (std::uint32_t{rgb[0]} << 16) | (rgb[1] << 8) | rgb[2];
        auto [found, inserted] = seen.try_emplace(key, colours.size());
        if (inserted) {
            UnmatchedColour colour;
            colour.colour = {rgb[0], rgb[1], rgb[2]};
            colour.word = word;
            colour.firstX = static_cast<std::int64_t>(i) % row;
            colour.firstY = static_cast<std::int64_t>(i) / row;
            colours.push_back(colour);
        }
        ++colours[found->second].count;
    }

    for (UnmatchedColour& colour : colours) {
        int best = std::numeric_limits<int>::max();
        for (int j = 0; j < count; ++j) {
            const std::uint16_t entry = palette[static_cast<std::size_t>(j)];
            if (entry >= 0x8000)
                continue;
            const colour::RgbTriple rgb = colour::color555ToRgb(entry);
            const int distance = square(colour.colour.red - rgb.red) +
                                 square(colour.colour.green - rgb.green) +
                                 square(colour.colour.blue - rgb.blue);
            if (distance < best) {
                best = distance;
                colour.nearest = j;
            }
        }
        if (colour.nearest >= 0)
            colour.distance = std::sqrt(static_cast<double>(best));
    }

    // Colours were collected in order of first appearance, so a stable sort keeps that order
    // among equal counts.
    std::stable_sort(
        colours.begin(), colours.end(),
        [](const UnmatchedColour& a, const UnmatchedColour& b) { return a.count > b.count; });
    return colours;
}

} // namespace img
