// The palette entry closest to a colour, for the colours that the exact match cannot place: the
// report that lists them and the remap that replaces them. Two distances: the straight line in
// 8-bit RGB (what the report has always shown), and CIELAB delta E (1976), which follows what
// people see far better and is what the remap uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
// thousands of colours, each already in CIELAB. CIELAB is cut into cubes of 32 delta E, each cut
// into 64 of 8 delta E, each of those into 8 of 4 delta E. The first time a colour falls in a
// cube, the cube is given the list of the entries that can be nearest to some point of it (drawn
// from the list of the cube it lies in), and every later colour there looks only at those few.
//
// Why a list is complete: for an entry e, let near(e) and far(e) be the least and the greatest
// squared distance from e to any point of the cube, and U the least far(e) over the entries the
// list is drawn from. Any point p of the cube has one of them within U of it (one whose far(e) is
// U). If those entries hold every entry that can be nearest p (all of them do, and so does a
// cube's list for a point of a cube inside it), the entries nearest p are within U
// of p, so have near(e) <= U. The list keeps every entry with near(e) <= U, in index order, so
// the first at the least distance on it is the lowest-indexed nearest entry of the palette.
// Colours outside the cubes (none that 8-bit sRGB gives) are searched through every entry.
//
// Finding fills the cubes' lists, so one object serves one thread. Each thread keeps the lists it
// made, with the entries' CIELAB values, for the palette and count it was last made for: the next
// object made for the same palette and count starts with them (and with no fresh pages to
// fault in), since they depend on nothing else. A second object alive on the same thread starts
// afresh with room of its own.
class NearestLabEntry {
public:
    NearestLabEntry(const PaletteWords& palette, std::int32_t count);
    ~NearestLabEntry();
    NearestLabEntry(const NearestLabEntry&) = delete;
    NearestLabEntry& operator=(const NearestLabEntry&) = delete;

    bool empty() const { return m_store->entries.empty(); }

    // The CIELAB value of palette[j] as color555ToRgb gives it, for any j of 0..255.
    const LabColour& labOfEntry(int j) const {
        return m_store->entryLab[static_cast<std::size_t>(j)];
    }

    // As NearestEntry::find: the lowest-indexed usable entry nearest `colour`, with the squared
    // distance in 1/64 units; index -1 when empty().
    NearestEntry::Found find(const LabColour& colour);

private:
    struct Entry {
        LabColour lab;
        int index = 0;
    };
    // lists[first .. first + length - 1] of the store; a list that is made is never empty.
    struct List {
        std::uint32_t first = 0;
        std::uint32_t length = 0;
    };
    struct Cube {
        List list;                  // empty until made
        std::uint32_t children = 0; // the first of the cubes it is cut into, in `cubes`; 0 until
                                    // made
    };
    // Sides of 2048, 512 and 256 units (32, 8 and 4 delta E).
    static constexpr int LevelBits[3] = {11, 9, 8};
    static constexpr std::uint32_t ShortList = 4; // searched as it is, no smaller cube made
    static constexpr std::int32_t Offset = 8192;  // a* and b* from -128 up, in units
    static constexpr int LightnessCubes = 4;      // L* 0 to 128, in the largest cubes
    static constexpr int ColourCubes = 8;         // a*, b* -128 to 128

    // The entries of `from` that can be nearest to a point of the cube of `side` units whose
    // lowest corner is `lowest`, appended to the store's lists.
    List listFor(List from, const LabColour& lowest, std::int32_t side);

    struct Store {
        bool inUse = false;
        bool known = false; // the rest is that of `words` and `count`
        PaletteWords words{};
        int count = 0;
        std::array<LabColour, 256> entryLab{};
        std::vector<Entry> entries; // the usable entries, in index order
        std::vector<Cube> cubes;    // the largest cubes first, then the children made
        std::vector<Entry> lists; // the usable entries first, as the list every large cube draws on
    };
    static Store& threadStore();

    std::unique_ptr<Store> m_ownStore; // only when the thread's is in use
    Store* m_store;
};

} // namespace colour
