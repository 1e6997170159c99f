// The palette entry closest to a colour, for the colours that the exact match cannot place: the
// report that lists them and the remap that replaces them. Two distances: the straight line in
// 8-bit RGB (what the report has always shown), and CIELAB delta E (1976), which follows what
// people see far better and is what the remap uses.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"

namespace colour {

enum class Distance {
    Rgb, // Euclidean in 8-bit red, green, blue
    Lab, // Euclidean in CIELAB (D65, sRGB), in units of delta E
};

// A colour in CIELAB, each coordinate in 1/64 units (L* from 0 to 6,400 for 0 to 100): whole
// numbers so that equal distances compare equal and every platform picks the same entry.
struct LabColour {
    std::int32_t lightness = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    friend bool operator==(const LabColour&, const LabColour&) = default;
};

constexpr std::int32_t LabUnitsPerDeltaE = 64;

// An 8-bit sRGB colour in CIELAB (D65 white; white is L* 100, a* = b* = 0, and every grey has
// a* = b* = 0), rounded to the nearest 1/64.
LabColour labOf(const RgbTriple& rgb);

// Searches the entries palette[0 .. count - 1] (count clamped to 0..256) that a packed colour can
// equal, those with bit 15 clear, each as color555ToRgb gives it. Never fails.
class NearestEntry {
public:
    NearestEntry(const PaletteWords& palette, std::int32_t count, Distance distance);

    struct Found {
        int index = -1;           // -1 when no entry can be chosen (none has bit 15 clear)
        std::int64_t squared = 0; // the squared distance in the metric's whole units
    };

    // The closest entry to `colour`; of several at the same distance, the lowest index.
    Found find(const RgbTriple& colour) const;

    // The distance that `found` stands for: in 8-bit steps for Rgb, in delta E for Lab.
    double distanceOf(const Found& found) const;

    bool empty() const { return m_entries.empty(); }

private:
    struct Entry {
        std::int32_t first = 0; // the coordinate the entries are sorted by (red, or L*)
        std::int32_t second = 0;
        std::int32_t third = 0;
        int index = 0;
    };
    Entry coordinatesOf(const RgbTriple& colour) const;

    Distance m_distance;
    std::vector<Entry> m_entries; // sorted by `first`, then by index
};

} // namespace colour
