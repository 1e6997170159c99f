#include "img/ColourReport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

std::uint16_t Pack(const std::uint8_t* rgb) {
    return Rgb_To_Color555(rgb);
}

int Square(int value) {
    return value * value;
}

} // namespace

std::vector<UnmatchedColour>
Report_Unmatched_Colours(const std::uint8_t* triples, std::size_t pixel_count, int width,
                         const std::array<std::uint16_t, 256>& palette,
                         std::int32_t palette_count) {
    const int count = std::clamp<std::int32_t>(palette_count, 0, 256);
    // One flag per 15-bit word: does the import find it among the entries it may use?
    std::vector<bool> matched(0x8000, false);
    for (int j = 0; j < count; ++j) {
        if (palette[static_cast<std::size_t>(j)] < 0x8000)
            matched[palette[static_cast<std::size_t>(j)]] = true;
    }

    std::vector<UnmatchedColour> colours;
    std::unordered_map<std::uint32_t, std::size_t> seen; // 24-bit colour -> index in colours
    const std::int64_t row = width > 0 ? width : 1;
    for (std::size_t i = 0; i < pixel_count; ++i) {
        const std::uint8_t* rgb = triples + 3 * i;
        const std::uint16_t word = Pack(rgb);
        if (matched[word])
            continue;
        const std::uint32_t key = (std::uint32_t{rgb[0]} << 16) | (rgb[1] << 8) | rgb[2];
        auto [found, inserted] = seen.try_emplace(key, colours.size());
        if (inserted) {
            UnmatchedColour colour;
            colour.Colour = {rgb[0], rgb[1], rgb[2]};
            colour.Word = word;
            colour.First_X = static_cast<std::int64_t>(i) % row;
            colour.First_Y = static_cast<std::int64_t>(i) / row;
            colours.push_back(colour);
        }
        ++colours[found->second].Count;
    }

    for (UnmatchedColour& colour : colours) {
        int best = std::numeric_limits<int>::max();
        for (int j = 0; j < count; ++j) {
            const std::uint16_t entry = palette[static_cast<std::size_t>(j)];
            if (entry >= 0x8000)
                continue;
            const RgbTriple rgb = Color555_To_Rgb(entry);
            const int distance = Square(colour.Colour.Red - rgb.Red) +
                                 Square(colour.Colour.Green - rgb.Green) +
                                 Square(colour.Colour.Blue - rgb.Blue);
            if (distance < best) {
                best = distance;
                colour.Nearest = j;
            }
        }
        if (colour.Nearest >= 0)
            colour.Distance = std::sqrt(static_cast<double>(best));
    }

    // Colours were collected in order of first appearance, so a stable sort keeps that order
    // among equal counts.
    std::stable_sort(
        colours.begin(), colours.end(),
        [](const UnmatchedColour& a, const UnmatchedColour& b) { return a.Count > b.Count; });
    return colours;
}
