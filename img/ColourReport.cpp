/*
 * Finds the colours of a picture that no usable palette entry equals after packing to 15 bits, and
 * words the result as text. The pixels are scanned once against a table of flags, which gathers
 * each stray colour with its count and first position. Only then is the nearest entry searched,
 * once for each distinct colour instead of for each pixel. The text functions keep no state and
 * work from a finished record and the same palette.
 */
#include "img/ColourReport.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "colour/NearestEntry.h"

namespace img {

namespace {

std::uint16_t pack(const std::uint8_t* rgb) {
    return colour::rgbToColor555(rgb[0], rgb[1], rgb[2]);
}

} // namespace

std::vector<UnmatchedColour> reportUnmatchedColours(const std::uint8_t* triples,
                                                    std::size_t pixelCount, int width,
                                                    const std::array<std::uint16_t, 256>& palette,
                                                    std::int32_t paletteCount) {
    const int count = std::clamp<std::int32_t>(paletteCount, 0, 256);
    // One flag per 15-bit word: does the import find it among the entries it may use?
    std::vector<bool> matched(0x8000, false);
    // Words with bit 15 set stay out: they would index past the 0x8000 flags, and no packed colour
    // equals them.
    for (int j = 0; j < count; ++j) {
        if (palette[static_cast<std::size_t>(j)] < 0x8000)
            matched[palette[static_cast<std::size_t>(j)]] = true;
    }

    std::vector<UnmatchedColour> colours;
    std::unordered_map<std::uint32_t, std::size_t> seen; // 24-bit colour -> index in colours
    // A width of zero or less counts as 1, so the divisions below stay defined; each pixel is then
    // a row of its own.
    const std::int64_t row = width > 0 ? width : 1;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint8_t* rgb = triples + 3 * i;
        const std::uint16_t word = pack(rgb);
        if (matched[word])
            continue;
        // The key holds all 24 bits, not the packed word, so R:250 and R:251 with equal green and
        // blue get separate records though both pack alike.
        const std::uint32_t key = (std::uint32_t{rgb[0]} << 16) | (rgb[1] << 8) | rgb[2];
        // colours.size() is the index the new record will get from push_back below. An index stays
        // valid when the vector reallocates, where a pointer would not.
        auto [found, inserted] = seen.try_emplace(key, colours.size());
        if (inserted) {
            UnmatchedColour colour;
            colour.colour = {rgb[0], rgb[1], rgb[2]};
            colour.word = word;
            // With 288 pixels a row, pixel 293 gives x = 5, y = 1.
            colour.firstX = static_cast<std::int64_t>(i) % row;
            colour.firstY = static_cast<std::int64_t>(i) / row;
            colours.push_back(colour);
        }
        ++colours[found->second].count;
    }

    const colour::NearestEntry nearest(palette, count, colour::Distance::Rgb);
    for (UnmatchedColour& colour : colours) {
        const colour::NearestEntry::Found found = nearest.find(colour.colour);
        colour.nearest = found.index;
        colour.distance = nearest.distanceOf(found);
    }

    // Colours were collected in order of first appearance, so a stable sort keeps that order
    // among equal counts.
    std::stable_sort(
        colours.begin(), colours.end(),
        [](const UnmatchedColour& a, const UnmatchedColour& b) { return a.count > b.count; });
    return colours;
}

std::string rgbText(const colour::RgbTriple& rgb) {
    return "R:" + std::to_string(rgb.red) + " G:" + std::to_string(rgb.green) +
           " B:" + std::to_string(rgb.blue);
}

std::string distanceText(double distance) {
    char text[32];
    // Rounds to one decimal: black to white, about 441.67, becomes "441.7".
    std::snprintf(text, sizeof text, "%.1f", distance);
    return text;
}

std::string colourReportHeading(std::size_t colours, std::int32_t paletteCount) {
    return std::to_string(colours) + (colours == 1 ? " colour is" : " colours are") +
           " not in the palette, which may match entries 0 to " +
           std::to_string(std::clamp<std::int32_t>(paletteCount, 0, 256) - 1) +
           "; most frequent first:";
}

std::string unmatchedColourText(const UnmatchedColour& colour,
                                const std::array<std::uint16_t, 256>& palette) {
    std::string line = rgbText(colour.colour) + ": " + std::to_string(colour.count) +
                       (colour.count == 1 ? " pixel" : " pixels") + ", first at (" +
                       std::to_string(colour.firstX) + ", " + std::to_string(colour.firstY) + "), ";
    // Tested before the palette is indexed, since -1 cast to size_t would be a huge index.
    if (colour.nearest < 0 || colour.nearest > 255)
        return line + "no palette entry can match";
    const auto entry = static_cast<std::size_t>(colour.nearest);
    return line + "nearest entry " + std::to_string(colour.nearest) + " (" +
           rgbText(colour::color555ToRgb(palette[entry])) + ") at distance " +
           distanceText(colour.distance);
}

} // namespace img
