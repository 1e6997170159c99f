// The remap of a picture to the palette with any palette, count, width, capacity and pixels (see
// RemapInput.h), checked against the exact match and the plain nearest-entry search: pixels that
// fit keep their exact entry, the others get a usable entry (in Nearest mode the nearest one),
// nothing is written past the capacity, and the summary tells what changed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "RemapInput.h"
#include "colour/NearestEntry.h"
#include "colour/Rgb555.h"
#include "fixtures/Fixtures.h"
#include "img/PaletteMatch.h"
#include "img/PaletteRemap.h"

namespace {

// What the buffer holds where nothing may be written, and past the capacity.
constexpr std::uint8_t Sentinel = 0xA5;
constexpr std::size_t Guard = 16;
constexpr double Tolerance = 1e-9;

std::uint32_t keyOf(const std::uint8_t* triple) {
    return (std::uint32_t{triple[0]} << 16) | (std::uint32_t{triple[1]} << 8) | triple[2];
}

// CIELAB delta E between a colour and the colour an entry shows.
double deltaE(const colour::RgbTriple& own, std::uint16_t entry) {
    const colour::LabColour x = colour::labOf(own);
    const colour::LabColour y = colour::labOf(colour::color555ToRgb(entry));
    const auto square = [](std::int32_t value) { return double(std::int64_t{value} * value); };
    return std::sqrt(square(x.lightness - y.lightness) + square(x.a - y.a) + square(x.b - y.b)) /
           colour::LabUnitsPerDeltaE;
}

// A channel rounded to the nearest level an entry shows: a multiple of 8, 248 at most.
std::uint8_t roundedLevel(std::uint8_t level) {
    return static_cast<std::uint8_t>(std::min((level + 4) / 8 * 8, 248));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::RemapInput input = fuzz::decodeRemapInput(data, size);
    const std::size_t count = input.rgb.size() / 3;
    const std::uint8_t* const rgb = input.rgb.data();
    const img::PaletteMatch match(input.palette, input.paletteCount);

    // The exact match of each triple alone, and of the whole input as the import runs it.
    std::vector<int> exact(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* const triple = rgb + 3 * i;
        exact[i] = match.indexOf(fixtures::wordAt(triple));
    }
    std::vector<std::uint8_t> wholeIndices(count);
    const std::size_t wholeMatched =
        match.matchTriples(rgb, count, wholeIndices.data(), wholeIndices.size());
    FUZZ_CHECK(wholeMatched ==
               static_cast<std::size_t>(
                   std::find(exact.begin(), exact.end(), img::PaletteMatch::None) - exact.begin()));

    std::vector<std::uint8_t> indices(input.capacity + Guard, Sentinel);
    std::size_t matchedBefore = 0;
    if (input.matchFirst) {
        const std::size_t first = match.matchTriples(rgb, count, indices.data(), input.capacity);
        matchedBefore = input.matchedBefore % (first + 1);
    }
    const img::RemapResult result =
        img::remapTriples({match, input.palette, input.paletteCount}, {rgb, count, input.width},
                          input.mode, {indices.data(), input.capacity, matchedBefore});

    const int limit = std::clamp<std::int32_t>(input.paletteCount, 0, colour::PaletteEntries);
    const bool anyUsable = std::any_of(input.palette.begin(), input.palette.begin() + limit,
                                       [](std::uint16_t word) { return word < 0x8000; });
    const std::size_t written = std::min(count, input.capacity);
    for (std::size_t i = written; i < indices.size(); ++i)
        FUZZ_CHECK(indices[i] == Sentinel);

    const img::RemapSummary& summary = result.summary;
    if (!anyUsable) {
        // Nothing can be chosen: the exact match alone, as far as it goes.
        FUZZ_CHECK(result.placed == wholeMatched);
        FUZZ_CHECK(summary.pixels == 0 && summary.colours == 0 && summary.largestDistance == 0);
        for (std::size_t i = 0; i < written; ++i)
            FUZZ_CHECK(indices[i] == (i < wholeMatched ? wholeIndices[i] : Sentinel));
        return 0;
    }

    FUZZ_CHECK(result.placed == count);
    const bool nearestMode = input.mode == img::RemapMode::Nearest;
    const colour::NearestEntry plain(input.palette, input.paletteCount, colour::Distance::Lab);
    std::vector<std::size_t> misses;
    std::vector<std::uint32_t> missColours;
    double largestNearest = 0; // the plain search's distance, for Nearest
    double largestGiven = 0;   // from each remapped pixel that the buffer holds to its entry
    for (std::size_t i = 0; i < count; ++i) {
        if (exact[i] != img::PaletteMatch::None) {
            if (i < written)
                FUZZ_CHECK(indices[i] == exact[i]);
            continue;
        }
        const std::uint8_t* const triple = rgb + 3 * i;
        const colour::RgbTriple own{triple[0], triple[1], triple[2]};
        misses.push_back(i);
        missColours.push_back(keyOf(triple));
        if (nearestMode) {
            const colour::NearestEntry::Found found = plain.find(own);
            largestNearest = std::max(largestNearest, plain.distanceOf(found));
            if (i < written)
                FUZZ_CHECK(indices[i] == found.index);
        }
        if (i < written) {
            const std::uint8_t index = indices[i];
            FUZZ_CHECK(index < limit && input.palette[index] < 0x8000);
            largestGiven = std::max(largestGiven, deltaE(own, input.palette[index]));
        }
    }

    // Dither: a pixel that fits passes on the difference between its own colour and its entry's,
    // so the first remapped pixel taken has received nothing when every pixel taken before it
    // shows its own colour exactly; it then gets the entry nearest its own colour rounded. Rows
    // run left to right, then right to left.
    if (!nearestMode && !misses.empty() && input.width > 0) {
        bool clean = true;
        for (std::size_t y = 0; clean && y * input.width < count; ++y) {
            const std::size_t length = std::min(input.width, count - y * input.width);
            for (std::size_t k = 0; k < length; ++k) {
                const std::size_t i = y * input.width + (y % 2 == 0 ? k : length - 1 - k);
                const std::uint8_t* const triple = rgb + 3 * i;
                const colour::RgbTriple own{triple[0], triple[1], triple[2]};
                if (exact[i] != img::PaletteMatch::None) {
                    const colour::RgbTriple shown =
                        colour::color555ToRgb(input.palette[static_cast<std::size_t>(exact[i])]);
                    clean =
                        shown.red == own.red && shown.green == own.green && shown.blue == own.blue;
                    if (!clean)
                        break;
                    continue;
                }
                if (i < written) {
                    const colour::RgbTriple rounded{roundedLevel(own.red), roundedLevel(own.green),
                                                    roundedLevel(own.blue)};
                    FUZZ_CHECK(indices[i] == plain.find(rounded).index);
                }
                clean = false;
                break;
            }
        }
    }

    std::sort(missColours.begin(), missColours.end());
    const auto distinct = static_cast<std::int64_t>(
        std::unique(missColours.begin(), missColours.end()) - missColours.begin());
    FUZZ_CHECK(summary.pixels == static_cast<std::int64_t>(misses.size()));
    FUZZ_CHECK(summary.colours == distinct);
    FUZZ_CHECK(summary.colours >= 0 && summary.colours <= summary.pixels);
    FUZZ_CHECK((summary.pixels == 0) == (summary.colours == 0));
    FUZZ_CHECK(std::isfinite(summary.largestDistance) && summary.largestDistance >= 0);
    if (nearestMode)
        FUZZ_CHECK(std::abs(summary.largestDistance - largestNearest) <= Tolerance);
    // The largest distance is that of some remapped pixel, so of one the buffer holds when it
    // holds them all.
    FUZZ_CHECK(largestGiven <= summary.largestDistance + Tolerance);
    if (written == count)
        FUZZ_CHECK(std::abs(summary.largestDistance - largestGiven) <= Tolerance);
    return 0;
}
