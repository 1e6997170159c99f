#include "img/PaletteRemap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "colour/NearestEntry.h"
#include "colour/Rgb555.h"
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
// an edited picture repeats its few new colours, and a dithered area its few sums, many times.
// Forgetting everything only moves a stamp on, so that a remap does not pay for clearing slots.
template <typename Value> class ColourCache {
public:
    void forgetAll() {
        if (m_slots.empty())
            m_slots.resize(Slots);
        if (++m_stamp == 0) {
            for (Slot& slot : m_slots)
                slot.stamp = 0;
            m_stamp = 1;
        }
    }

    // The slot of `key`, and whether it holds that colour's value already; if not, the caller
    // fills it.
    std::pair<Value*, bool> slotOf(std::uint32_t key) {
        Slot& slot = m_slots[(key * 2654435761u) >> (32 - SlotBits)];
        const bool known = slot.key == key && slot.stamp == m_stamp;
        slot.key = key;
        slot.stamp = m_stamp;
        return {&slot.value, known};
    }

private:
    static constexpr int SlotBits = 10;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;
    struct Slot {
        std::uint32_t key = 0;
        std::uint32_t stamp = 0; // the slot holds a value only while this is the cache's
        Value value{};
    };
    std::vector<Slot> m_slots;
    std::uint32_t m_stamp = 0;
};

// The set of 24-bit colours met, for the count of distinct ones: a bit for each colour of a
// block of 4 x 4 x 4, in a table of the blocks met (open addressing, grown as it fills). The
// colours of a smooth area differ in their lowest bits and share a few blocks, and a picture
// with few new colours touches few pages of memory (a remap runs once in a process, where each
// fresh page costs as much as dozens of searches for an entry).
class ColourSet {
public:
    void forgetAll() {
        m_blocks.assign(std::size_t{1} << InitialBits, Block{});
        m_bits = InitialBits;
        m_size = 0;
    }

    // Whether `rgb` is new; it is in the set from now on.
    bool insert(const colour::RgbTriple& rgb) {
        const std::uint32_t key = ((std::uint32_t{rgb.red} >> 2 << 12) |
                                   (std::uint32_t{rgb.green} >> 2 << 6) | (rgb.blue >> 2)) +
                                  1; // 0 marks a free slot
        const std::uint64_t bit =
            std::uint64_t{1} << (((rgb.red & 3u) << 4) | ((rgb.green & 3u) << 2) | (rgb.blue & 3u));
        Block& block = slotOf(key);
        if (block.colours & bit)
            return false;
        block.colours |= bit;
        if (block.key == 0) {
            block.key = key;
            if (2 * ++m_size > m_blocks.size())
                grow();
        }
        return true;
    }

private:
    struct Block {
        std::uint32_t key = 0;     // 1 + the block's number, 0 while the slot is free
        std::uint64_t colours = 0; // a bit for each of its colours met
    };
    static constexpr int InitialBits = 8;

    // The slot of `key`, or the free one where it goes.
    Block& slotOf(std::uint32_t key) {
        const std::size_t mask = m_blocks.size() - 1;
        for (std::size_t at = (key * 2654435761u) >> (32 - m_bits);; at = (at + 1) & mask) {
            if (m_blocks[at].key == key || m_blocks[at].key == 0)
                return m_blocks[at];
        }
    }

    void grow() {
        std::vector<Block> blocks = std::move(m_blocks);
        m_blocks.assign(2 * blocks.size(), Block{});
        ++m_bits;
        for (const Block& block : blocks) {
            if (block.key != 0)
                slotOf(block.key) = block;
        }
    }

    std::vector<Block> m_blocks; // a power of two of them, at most half taken
    int m_bits = InitialBits;    // log2 of m_blocks.size()
    std::size_t m_size = 0;      // the slots taken
};

// With dithering, the entry chosen for each colour the palette can hold, for the colours wanted
// rounded to those: a dithered pixel wants its own colour plus what it received, nearly always a
// colour of its own, and the search takes far longer than the rest of the pixel's work. The
// palette cannot tell apart colours within the same step of 8 anyway, and the difference passed
// on is taken from the colour wanted itself, so nothing of it is lost. Only the slots used are
// cleared before the next remap.
class RoundedChoices {
public:
    RoundedChoices() = default;
    RoundedChoices(const RoundedChoices&) = delete;
    RoundedChoices& operator=(const RoundedChoices&) = delete;

    void forgetAll() {
        if (!m_entries) {
            // Zero pages until touched: most pictures want colours from a small part of it.
            m_entries.reset(static_cast<std::uint16_t*>(
                std::calloc(std::size_t{1} << 15, sizeof(std::uint16_t))));
            if (!m_entries)
                throw std::bad_alloc();
        }
        for (const std::uint16_t word : m_used)
            m_entries.get()[word] = 0;
        m_used.clear();
    }

    // The entry chosen for `rgb` rounded to the nearest step of 8 a channel (at most 248), with
    // `choose` asked for the word of that colour the first time.
    template <typename Choose> int entryFor(const colour::RgbTriple& rgb, Choose choose) {
        const auto step = [](std::uint8_t level) { return std::min((level + 4) >> 3, 31); };
        const auto word = static_cast<std::uint16_t>((step(rgb.red) << 10) |
                                                     (step(rgb.green) << 5) | step(rgb.blue));
        std::uint16_t& slot = m_entries.get()[word];
        if (slot == 0) {
            slot = static_cast<std::uint16_t>(choose(word) + 1);
            m_used.push_back(word);
        }
        return slot - 1;
    }

private:
    struct Free {
        void operator()(std::uint16_t* entries) const { std::free(entries); }
    };
    std::unique_ptr<std::uint16_t, Free> m_entries; // by RGB555 word: 1 + the entry, 0 unknown
    std::vector<std::uint16_t> m_used;              // the words whose entry is known
};

// What a remap remembers as it goes: kept for the thread's life, so that a remap after the first
// faults in no fresh pages.
struct Scratch {
    // Without dithering, the entry found for each colour; with it, each pixel's own colour in
    // CIELAB, for the largest distance.
    ColourCache<colour::NearestEntry::Found> found;
    ColourCache<colour::LabColour> ownLab;
    ColourSet changedColours;
    RoundedChoices roundedChoices;
    std::vector<std::size_t> misses; // the pixels that the exact match cannot place

    // All but the misses, which the remap notes first.
    void forgetAll() {
        roundedChoices.forgetAll();
        found.forgetAll();
        ownLab.forgetAll();
        changedColours.forgetAll();
    }
};

std::uint8_t clampedLevel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

RemapResult remapTriples(const PaletteMatch& match, const std::array<std::uint16_t, 256>& palette,
                         std::int32_t paletteCount, const std::uint8_t* rgb, std::size_t count,
                         std::size_t width, RemapMode mode, std::uint8_t* indices,
                         std::size_t capacity, std::size_t matchedBefore) {
    RemapResult result;
    const bool dither = mode == RemapMode::Dither;
    // Nothing here calls back out, so no second remap can run on this thread while this one does.
    thread_local Scratch scratch;

    // First every pixel that the exact match places, by runs at its full speed; the others are
    // noted, in file order. They are all that the remap looks at: a pixel that fits neither takes
    // nor passes on any difference.
    std::vector<std::size_t>& misses = scratch.misses;
    misses.clear();
    for (std::size_t i = std::min(matchedBefore, count); i < count;) {
        const std::size_t start = std::min(i, capacity);
        i += match.matchTriples(rgb + 3 * i, count - i, indices + start, capacity - start);
        for (; i < count; ++i) {
            const std::uint8_t* const triple = rgb + 3 * i;
            if (match.indexOf(colour::rgbTo555(triple[0], triple[1], triple[2])) !=
                PaletteMatch::None)
                break;
            misses.push_back(i);
        }
    }
    // A picture that fits needs nothing more (nor the memory that the search would touch).
    if (misses.empty()) {
        result.placed = count;
        return result;
    }
    colour::NearestLabEntry nearest(palette, paletteCount);
    if (nearest.empty()) {
        result.placed = match.matchTriples(rgb, count, indices, capacity);
        return result;
    }
    scratch.forgetAll();
    ColourCache<colour::NearestEntry::Found>& found = scratch.found;
    ColourCache<colour::LabColour>& ownLab = scratch.ownLab;
    ColourSet& changedColours = scratch.changedColours;
    RoundedChoices& roundedChoices = scratch.roundedChoices;
    std::array<colour::RgbTriple, 256> entryColours{}; // what each entry shows
    if (dither) {
        for (std::size_t j = 0; j < entryColours.size(); ++j)
            entryColours[j] = colour::color555ToRgb(palette[j]);
    }
    std::int64_t largest = 0;
    if (width == 0)
        width = 1;

    // What each pixel of this row and the next received, in 1/16 of an 8-bit step, red, green
    // and blue; one cell more on each side, so that the pixels at the ends need no test.
    std::vector<int> thisRow(dither ? 3 * (width + 2) : 0);
    std::vector<int> nextRow(thisRow.size());
    const auto cell = [](std::vector<int>& row, std::ptrdiff_t x) {
        return row.data() + 3 * (x + 1);
    };

    // The misses row by row, each row's in its own direction.
    std::size_t rowOfThis = 0; // the row that thisRow holds what it received for
    for (std::size_t first = 0; first < misses.size();) {
        const std::size_t y = misses[first] / width;
        const std::size_t rowEnd = (y + 1) * width;
        std::size_t last = first;
        while (last < misses.size() && misses[last] < rowEnd)
            ++last;
        const bool rightwards = !dither || y % 2 == 0;
        const std::ptrdiff_t step = rightwards ? 1 : -1;
        if (dither) {
            // What the row above passed on, unless it had no misses; nothing from further up.
            if (first > 0 && y == rowOfThis + 1) {
                thisRow.swap(nextRow);
                std::fill(nextRow.begin(), nextRow.end(), 0);
            } else if (first > 0) {
                std::fill(thisRow.begin(), thisRow.end(), 0);
                std::fill(nextRow.begin(), nextRow.end(), 0);
            }
            rowOfThis = y;
        }
        for (std::size_t n = 0; n < last - first; ++n) {
            const std::size_t i = misses[rightwards ? first + n : last - 1 - n];
            const auto x = static_cast<std::ptrdiff_t>(i - y * width);
            const std::uint8_t* const triple = rgb + 3 * i;
            const colour::RgbTriple own{triple[0], triple[1], triple[2]};
            colour::RgbTriple wanted = own;
            if (dither) {
                // Round to the nearest step: the sum received is in 1/16 steps.
                const int* received = cell(thisRow, x);
                wanted = {clampedLevel(own.red + ((received[0] + 8) >> 4)),
                          clampedLevel(own.green + ((received[1] + 8) >> 4)),
                          clampedLevel(own.blue + ((received[2] + 8) >> 4))};
            }
            int index = 0;
            std::int64_t squared = -1; // from `own` to the entry, when the search gave it
            if (dither) {
                index = roundedChoices.entryFor(wanted, [&](std::uint16_t word) {
                    return nearest.find(colour::labOf(colour::color555ToRgb(word))).index;
                });
            } else {
                const auto [entry, known] = found.slotOf(keyOf(wanted));
                if (!known)
                    *entry = nearest.find(colour::labOf(wanted));
                index = entry->index;
                squared = entry->squared;
            }
            if (changedColours.insert(own))
                ++result.summary.colours;
            if (squared < 0) {
                const auto [lab, labKnown] = ownLab.slotOf(keyOf(own));
                if (!labKnown)
                    *lab = colour::labOf(own);
                squared = squaredBetween(*lab, nearest.labOfEntry(index));
            }
            largest = std::max(largest, squared);
            if (dither) {
                const colour::RgbTriple& given = entryColours[static_cast<std::size_t>(index)];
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
            if (i < capacity)
                indices[i] = static_cast<std::uint8_t>(index);
        }
        first = last;
    }
    result.summary.pixels = static_cast<std::int64_t>(misses.size());
    result.placed = count;
    result.summary.largestDistance =
        std::sqrt(static_cast<double>(largest)) / colour::LabUnitsPerDeltaE;
    return result;
}

} // namespace img
