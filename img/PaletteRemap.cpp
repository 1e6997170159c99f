#include "img/PaletteRemap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "colour/NearestEntry.h"
#include "colour/Rgb555.h"
#include "img/ColourReport.h"
#include "img/PaletteMatch.h"

namespace img {

namespace {

std::uint32_t keyOf(const colour::RgbTriple& rgb) {
    return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

std::int64_t squaredBetween(const colour::LabColour& x, const colour::LabColour& y) {
    const auto square = [](std::int32_t value) { return std::int64_t{value} * value; };
    return square(x.lightness - y.lightness) + square(x.a - y.a) + square(x.b - y.b);
}

// Remembered by 24-bit colour, direct-mapped (a colour that lands on a taken slot replaces it):
// an edited picture repeats its few new colours many times. Takes memory at its first use.
template <typename Value> class ColourCache {
public:
    // The slot of `key`, and whether it holds that colour's value already; if not, the caller
    // fills it.
    std::pair<Value*, bool> slotOf(std::uint32_t key) {
        if (m_slots.empty())
            m_slots.resize(Slots);
        Slot& slot = m_slots[(key * 2654435761u) >> (32 - SlotBits)];
        const bool known = slot.tag == key + 1;
        slot.tag = key + 1;
        return {&slot.value, known};
    }

private:
    static constexpr int SlotBits = 10;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;
    struct Slot {
        std::uint32_t tag = 0; // 1 + the key of the colour held, 0 while empty
        Value value{};
    };
    std::vector<Slot> m_slots;
};

// A small table by key (never 0), open addressing with linear probing, grown to twice its size
// once half of it is taken, so that its memory follows what a picture needs: a remap runs once in
// a process, where each fresh page of memory costs as much as dozens of searches for an entry.
// `Key` is as narrow as the keys allow, so that a slot stays small.
template <typename Key, typename Value, int InitialBits> class SmallTable {
public:
    SmallTable() : m_slots(std::size_t{1} << InitialBits) {}

    // The value kept for `key`, and whether the key is new: a new key is kept from now on, its
    // value Value{} for the caller to fill.
    std::pair<Value*, bool> insert(Key key) {
        Slot* slot = &slotOf(key);
        if (slot->key == key)
            return {&slot->value, false};
        slot->key = key;
        if (2 * ++m_size > m_slots.size()) {
            grow();
            slot = &slotOf(key);
        }
        return {&slot->value, true};
    }

private:
    struct Slot {
        Key key = 0; // 0 while the slot is free
        Value value{};
    };

    // The slot of `key`, or the free one where it goes.
    Slot& slotOf(Key key) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = (std::uint32_t{key} * 2654435761u) >> (32 - m_bits);;
             at = (at + 1) & mask) {
            if (m_slots[at].key == key || m_slots[at].key == 0)
                return m_slots[at];
        }
    }

    void grow() {
        std::vector<Slot> slots = std::move(m_slots);
        m_slots.assign(2 * slots.size(), Slot{});
        ++m_bits;
        for (const Slot& slot : slots) {
            if (slot.key != 0)
                slotOf(slot.key) = slot;
        }
    }

    std::vector<Slot> m_slots; // a power of two of them, at most half taken
    int m_bits = InitialBits;  // log2 of m_slots.size()
    std::size_t m_size = 0;    // the slots taken
};

// The set of 24-bit colours met, for the count of distinct ones: a bit for each colour of a
// block of 4 x 4 x 4, in a table of the blocks met. The colours of a smooth area differ in their
// lowest bits and share a few blocks, and a picture with few new colours touches few pages of
// memory.
class ColourSet {
public:
    // Whether `rgb` is new; it is in the set from now on.
    bool insert(const colour::RgbTriple& rgb) {
        const std::uint32_t block = ((std::uint32_t{rgb.red} >> 2 << 12) |
                                     (std::uint32_t{rgb.green} >> 2 << 6) | (rgb.blue >> 2)) +
                                    1; // 0 marks a free slot
        const std::uint64_t bit =
            std::uint64_t{1} << (((rgb.red & 3u) << 4) | ((rgb.green & 3u) << 2) | (rgb.blue & 3u));
        std::uint64_t& colours = *m_blocks.insert(block).first; // a bit for each colour met
        if (colours & bit)
            return false;
        colours |= bit;
        return true;
    }

private:
    SmallTable<std::uint32_t, std::uint64_t, 8> m_blocks;
};

// With dithering, the entry chosen for each colour the palette can hold, for the colours wanted
// rounded to those: a dithered pixel wants its own colour plus what it received, nearly always a
// colour of its own, and the search takes far longer than the rest of the pixel's work. The
// palette cannot tell apart colours within the same step of 8 anyway, and the difference passed
// on is taken from the colour wanted itself, so nothing of it is lost. The choices are kept in a
// table of the words met.
class RoundedChoices {
public:
    // The entry chosen for `rgb` rounded to the nearest step of 8 a channel (at most 248), with
    // `choose` asked for the word of that colour the first time.
    template <typename Choose> int entryFor(const colour::RgbTriple& rgb, Choose choose) {
        const auto step = [](std::uint8_t level) { return std::min((level + 4) >> 3, 31); };
        const auto word = static_cast<std::uint16_t>((step(rgb.red) << 10) |
                                                     (step(rgb.green) << 5) | step(rgb.blue));
        // 1 + the word, so that no word is the free slot's 0.
        const auto [entry, added] = m_entries.insert(static_cast<std::uint16_t>(word + 1));
        if (added)
            *entry = static_cast<std::uint8_t>(choose(word));
        return *entry;
    }

private:
    SmallTable<std::uint16_t, std::uint8_t, 11> m_entries;
};

// The pixels that the exact match cannot place: a bit for each pixel, so that a picture of new
// colours takes an eighth of a byte a pixel to note them.
class Misses {
public:
    explicit Misses(std::size_t pixels) : m_words((pixels + 63) / 64) {}

    void add(std::size_t i) {
        m_words[i / 64] |= std::uint64_t{1} << (i % 64);
        ++m_count;
    }
    std::size_t count() const { return m_count; }
    bool has(std::size_t i) const { return (m_words[i / 64] >> (i % 64)) & 1; }

    // The first miss from `from` on, before `end`; `end` when there is none.
    std::size_t first(std::size_t from, std::size_t end) const {
        while (from < end) {
            const std::uint64_t bits = m_words[from / 64] >> (from % 64);
            if (bits != 0)
                return std::min(end, from + static_cast<std::size_t>(std::countr_zero(bits)));
            from = (from / 64 + 1) * 64;
        }
        return end;
    }

    // Calls `visit` with each miss, in order.
    template <typename Visit> void forEach(Visit visit) const {
        const std::size_t end = m_words.size() * 64;
        for (std::size_t i = first(0, end); i < end; i = first(i + 1, end))
            visit(i);
    }

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_count = 0;
};

// What a remap tells of the pixels it gave an entry: how many, how many distinct colours among
// them, and the furthest any was moved.
class ChangeTally {
public:
    explicit ChangeTally(const colour::NearestLabEntry& nearest) : m_nearest(nearest) {}

    // `own` was given entry `index`; `squared` is the squared CIELAB distance between them when
    // the search gave it, else -1.
    void note(const colour::RgbTriple& own, int index, std::int64_t squared) {
        ++m_summary.pixels;
        if (m_colours.insert(own))
            ++m_summary.colours;
        if (squared < 0) {
            const auto [lab, known] = m_ownLab.slotOf(keyOf(own));
            if (!known)
                *lab = colour::labOf(own);
            squared = squaredBetween(*lab, m_nearest.labOfEntry(index));
        }
        m_largest = std::max(m_largest, squared);
    }

    RemapSummary summary() const {
        RemapSummary summary = m_summary;
        summary.largestDistance =
            std::sqrt(static_cast<double>(m_largest)) / colour::LabUnitsPerDeltaE;
        return summary;
    }

private:
    const colour::NearestLabEntry& m_nearest;
    ColourCache<colour::LabColour> m_ownLab; // each pixel's own colour in CIELAB
    ColourSet m_colours;
    RemapSummary m_summary;
    std::int64_t m_largest = 0;
};

colour::RgbTriple tripleAt(const RemapSource& source, std::size_t i) {
    const std::uint8_t* const triple = source.rgb + 3 * i;
    return {triple[0], triple[1], triple[2]};
}

void writeIndex(const RemapDestination& destination, std::size_t i, int index) {
    if (i < destination.capacity)
        destination.indices[i] = static_cast<std::uint8_t>(index);
}

// Places every pixel that the exact match places, by runs at its full speed, and returns the
// others.
Misses placeExactly(const PaletteMatch& match, const RemapSource& source,
                    const RemapDestination& destination) {
    Misses misses(source.count);
    const std::size_t count = source.count;
    for (std::size_t i = std::min(destination.matchedBefore, count); i < count;) {
        const std::size_t start = std::min(i, destination.capacity);
        i += match.matchTriples(source.rgb + 3 * i, count - i, destination.indices + start,
                                destination.capacity - start);
        for (; i < count; ++i) {
            const colour::RgbTriple own = tripleAt(source, i);
            if (match.indexOf(colour::rgbToColor555(own.red, own.green, own.blue)) !=
                PaletteMatch::None)
                break;
            misses.add(i);
        }
    }
    return misses;
}

// Each miss alone: the entry nearest its own colour.
void remapNearest(const colour::NearestLabEntry& nearest, const RemapSource& source,
                  const Misses& misses, const RemapDestination& destination, ChangeTally& tally) {
    ColourCache<colour::NearestEntry::Found> found;
    misses.forEach([&](std::size_t i) {
        const colour::RgbTriple own = tripleAt(source, i);
        const auto [entry, known] = found.slotOf(keyOf(own));
        if (!known)
            *entry = nearest.find(colour::labOf(own));
        tally.note(own, entry->index, entry->squared);
        writeIndex(destination, i, entry->index);
    });
}

// What the pixels of one row and the next received from the pixels before them, in 1/16 of an
// 8-bit step, red, green and blue.
class Diffusion {
public:
    explicit Diffusion(std::size_t width)
        // One cell more on each side, so that the pixels at the ends need no test.
        : m_thisRow(3 * (width + 2)), m_nextRow(m_thisRow.size()) {}

    // Moves on to the next row (the first, at the start): what the row above passed on.
    void startRow() {
        m_thisRow.swap(m_nextRow);
        std::fill(m_nextRow.begin(), m_nextRow.end(), 0);
    }

    // The colour that pixel x of the row wants: `own` plus what it received, rounded to the
    // nearest step and held to 0..255.
    colour::RgbTriple wanted(std::ptrdiff_t x, const colour::RgbTriple& own) const {
        const int* const received = cell(m_thisRow, x);
        const auto level = [](int value, int sixteenths) {
            return static_cast<std::uint8_t>(std::clamp(value + ((sixteenths + 8) >> 4), 0, 255));
        };
        return {level(own.red, received[0]), level(own.green, received[1]),
                level(own.blue, received[2])};
    }

    // Passes on the difference of pixel x: 7/16 ahead (`step` is 1 rightwards, -1 leftwards),
    // 3/16 below behind, 5/16 below and 1/16 below ahead.
    void pass(std::ptrdiff_t x, std::ptrdiff_t step, const int difference[3]) {
        int* const ahead = cell(m_thisRow, x + step);
        int* const belowBehind = cell(m_nextRow, x - step);
        int* const below = cell(m_nextRow, x);
        int* const belowAhead = cell(m_nextRow, x + step);
        for (int c = 0; c < 3; ++c) {
            ahead[c] += 7 * difference[c];
            belowBehind[c] += 3 * difference[c];
            below[c] += 5 * difference[c];
            belowAhead[c] += difference[c];
        }
    }

private:
    static int* cell(std::vector<int>& row, std::ptrdiff_t x) { return row.data() + 3 * (x + 1); }
    static const int* cell(const std::vector<int>& row, std::ptrdiff_t x) {
        return row.data() + 3 * (x + 1);
    }

    std::vector<int> m_thisRow;
    std::vector<int> m_nextRow;
};

// The most that a pixel that fits passes on, in 8-bit levels a channel: four of the palette's
// steps. It takes what it received and passes that on with its own difference, so that the
// misses make up for what the pixels that fit cannot change (their colours' low bits, above
// all); the bound keeps a large area that fits from piling up a difference that would turn the
// next miss black or white.
constexpr int FittingCarry = 32;

// Every pixel, row by row, each row in its own direction, with Floyd-Steinberg error diffusion:
// a miss is given the entry nearest to the colour it wants; a pixel that fits keeps the entry
// that the exact match gave it.
void remapDithered(const colour::NearestLabEntry& nearest, const RemapPalette& palette,
                   const RemapSource& source, const Misses& misses,
                   const RemapDestination& destination, ChangeTally& tally) {
    const std::size_t width = std::max<std::size_t>(source.width, 1);
    std::array<colour::RgbTriple, 256> entryColours{}; // what each entry shows
    for (std::size_t j = 0; j < entryColours.size(); ++j)
        entryColours[j] = colour::color555ToRgb(palette.words[j]);
    RoundedChoices choices;
    Diffusion diffusion(width);
    for (std::size_t y = 0; y * width < source.count; ++y) {
        const std::size_t length = std::min(width, source.count - y * width);
        const bool rightwards = y % 2 == 0;
        diffusion.startRow();
        for (std::size_t k = 0; k < length; ++k) {
            const std::size_t x = rightwards ? k : length - 1 - k;
            const std::size_t i = y * width + x;
            const colour::RgbTriple own = tripleAt(source, i);
            const colour::RgbTriple wanted = diffusion.wanted(static_cast<std::ptrdiff_t>(x), own);
            int difference[3] = {};
            if (misses.has(i)) {
                const int index = choices.entryFor(wanted, [&](std::uint32_t word) {
                    return nearest
                        .find(
                            colour::labOf(colour::color555ToRgb(static_cast<std::uint16_t>(word))))
                        .index;
                });
                tally.note(own, index, -1);
                writeIndex(destination, i, index);
                const colour::RgbTriple& given = entryColours[static_cast<std::size_t>(index)];
                difference[0] = wanted.red - given.red;
                difference[1] = wanted.green - given.green;
                difference[2] = wanted.blue - given.blue;
            } else {
                const int index =
                    palette.match.indexOf(colour::rgbToColor555(own.red, own.green, own.blue));
                const colour::RgbTriple& shown = entryColours[static_cast<std::size_t>(index)];
                const auto carried = [](int value) {
                    return std::clamp(value, -FittingCarry, FittingCarry);
                };
                difference[0] = carried(wanted.red - shown.red);
                difference[1] = carried(wanted.green - shown.green);
                difference[2] = carried(wanted.blue - shown.blue);
            }
            diffusion.pass(static_cast<std::ptrdiff_t>(x), rightwards ? 1 : -1, difference);
        }
    }
}

} // namespace

RemapResult remapTriples(const RemapPalette& palette, const RemapSource& source, RemapMode mode,
                         const RemapDestination& destination) {
    RemapResult result;
    const Misses misses = placeExactly(palette.match, source, destination);
    // A picture that fits needs nothing more (nor the memory that the search would touch).
    if (misses.count() == 0) {
        result.placed = source.count;
        return result;
    }
    const colour::NearestLabEntry nearest(palette.words, palette.count);
    if (nearest.empty()) {
        result.placed = palette.match.matchTriples(source.rgb, source.count, destination.indices,
                                                   destination.capacity);
        return result;
    }
    ChangeTally tally(nearest);
    if (mode == RemapMode::Dither)
        remapDithered(nearest, palette, source, misses, destination, tally);
    else
        remapNearest(nearest, source, misses, destination, tally);
    result.placed = source.count;
    result.summary = tally.summary();
    return result;
}

namespace {

std::string counted(std::int64_t count, const char* one, const char* several) {
    return std::to_string(count) + " " + (count == 1 ? one : several);
}

} // namespace

std::string remapSummaryText(RemapMode mode, const RemapSummary& summary) {
    return std::string("Remapped (") + (mode == RemapMode::Dither ? "dither" : "nearest") +
           "): " + counted(summary.pixels, "pixel", "pixels") + " in " +
           counted(summary.colours, "colour", "colours") +
           " that are not in the palette; largest distance " +
           distanceText(summary.largestDistance) + " (CIELAB delta E).";
}

} // namespace img
