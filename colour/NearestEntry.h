// The palette entry closest to a colour, for the colours that the exact match cannot place: the
// report that lists them and the remap that replaces them. Two distances: the straight line in
// 8-bit RGB (what the report has always shown), and CIELAB delta E (1976), which follows what
// people see far better and is what the remap uses.
#pragma once

#include <array>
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

// The same, computed the plain way with the library's cube root and rounding: slower, and the
// reference that labOf must equal for every colour.
LabColour labOfPlainly(const RgbTriple& rgb);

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

// The same search as NearestEntry with Distance::Lab, for a caller that asks for tens of
// thousands of colours, each already in CIELAB: the usable entries in a k-d tree (each node cuts
// its entries in two halves by the coordinate in which they spread most), searched nearest side
// first, the other side only when the cuts crossed to reach it are no further than the best
// distance so far. It is made in microseconds and takes a few KiB, and a search touches no other
// memory: a remap runs once in a process, where each fresh page of memory costs as much as
// dozens of searches.
class NearestLabEntry {
public:
    NearestLabEntry(const PaletteWords& palette, std::int32_t count);

    bool empty() const { return m_entries.empty(); }

    // The CIELAB value of palette[j] as color555ToRgb gives it, for any j of 0..255.
    const LabColour& labOfEntry(int j) const { return m_entryLab[static_cast<std::size_t>(j)]; }

    // As NearestEntry::find: the lowest-indexed usable entry nearest `colour`, with the squared
    // distance in 1/64 units; index -1 when empty().
    NearestEntry::Found find(const LabColour& colour) const;

private:
    struct Entry {
        std::int32_t coordinates[3]; // L*, a*, b*
        int index = 0;
    };
    // Entries m_entries[first .. end - 1]; a leaf when `low` is 0, else cut at `cut` in
    // coordinate `axis`: the child `low` holds those at or below it, `low` + 1 those at or above.
    struct Node {
        std::uint16_t first = 0;
        std::uint16_t end = 0;
        std::uint16_t low = 0;
        std::uint8_t axis = 0;
        std::int32_t cut = 0;
    };
    static constexpr int LeafEntries = 8;

    void build(std::size_t node);
    using Offsets = std::array<std::int32_t, 3>;
    void search(std::size_t node, const std::int32_t colour[3], Offsets offsets, std::int64_t bound,
                NearestEntry::Found& best) const;

    std::array<LabColour, 256> m_entryLab{};
    std::vector<Entry> m_entries; // the usable entries, in the tree's order
    std::vector<Node> m_nodes;    // the root first
};

} // namespace colour
