#include "colour/NearestEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace colour {

namespace {

// sRGB's transfer curve undone: each 8-bit level as linear light from 0 to 1.
const std::array<double, 256>& linearLevels() {
    static const std::array<double, 256> Levels = [] {
        std::array<double, 256> levels{};
        for (int level = 0; level < 256; ++level) {
            const double value = level / 255.0;
            levels[static_cast<std::size_t>(level)] =
                value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        }
        return levels;
    }();
    return Levels;
}

// Linear sRGB to CIE XYZ (D65).
constexpr double ToXyz[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                                {0.2126729, 0.7151522, 0.0721750},
                                {0.0193339, 0.1191920, 0.9503041}};

// The white that sRGB's white becomes, so that every grey comes out with a* = b* = 0.
double whiteOf(int row) {
    return ToXyz[row][0] + ToXyz[row][1] + ToXyz[row][2];
}

// CIELAB's companding: a cube root, with a straight line near black.
double labCurve(double ratio) {
    constexpr double Delta = 6.0 / 29.0;
    return ratio > Delta * Delta * Delta ? std::cbrt(ratio)
                                         : ratio / (3.0 * Delta * Delta) + 4.0 / 29.0;
}

std::int64_t square(std::int32_t value) {
    return static_cast<std::int64_t>(value) * value;
}

} // namespace

namespace {

// Each of X, Y and Z over its white, as labOf takes them.
void whiteRatios(const RgbTriple& rgb, double ratios[3]) {
    const std::array<double, 256>& levels = linearLevels();
    const double linear[3] = {levels[rgb.red], levels[rgb.green], levels[rgb.blue]};
    for (int row = 0; row < 3; ++row) {
        const double tristimulus =
            ToXyz[row][0] * linear[0] + ToXyz[row][1] * linear[1] + ToXyz[row][2] * linear[2];
        ratios[row] = tristimulus / whiteOf(row);
    }
}

// L*, a* and b* in 1/64 units, before rounding.
void labValues(const double curved[3], double values[3]) {
    values[0] = (116.0 * curved[1] - 16.0) * LabUnitsPerDeltaE;
    values[1] = (500.0 * (curved[0] - curved[1])) * LabUnitsPerDeltaE;
    values[2] = (200.0 * (curved[1] - curved[2])) * LabUnitsPerDeltaE;
}

// labOf the plain way: the library's cube root and rounding.
LabColour plainLabOf(const RgbTriple& rgb) {
    double ratios[3];
    whiteRatios(rgb, ratios);
    double curved[3];
    for (int row = 0; row < 3; ++row)
        curved[row] = labCurve(ratios[row]);
    double values[3];
    labValues(curved, values);
    return {static_cast<std::int32_t>(std::lround(values[0])),
            static_cast<std::int32_t>(std::lround(values[1])),
            static_cast<std::int32_t>(std::lround(values[2]))};
}

// The cube root of `ratio` (from 0.008 to about 1) to within 1e-14: a first guess from the bits
// of the number, then two steps of Halley's method. About half the time of the library's.
double quickCubeRoot(double ratio) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &ratio, sizeof bits);
    bits = bits / 3 + 0x2a9f7893782da1ceULL;
    double root = 0;
    std::memcpy(&root, &bits, sizeof root);
    for (int step = 0; step < 2; ++step) {
        const double cube = root * root * root;
        root = root * (cube + 2.0 * ratio) / (2.0 * cube + ratio);
    }
    return root;
}

} // namespace

// The quick cube root agrees with the library's to about 1e-13, checked below by cubing it again;
// that moves a value by less than 1e-7 of a unit, so it is rounded the same unless it lies within
// 1e-6 of halfway between two units. Then, or when the check fails, the plain way decides, so
// every colour gets exactly what plainLabOf gives it (a test compares them over the RGB cube).
LabColour labOf(const RgbTriple& rgb) {
    constexpr double Delta = 6.0 / 29.0;
    double ratios[3];
    whiteRatios(rgb, ratios);
    double curved[3];
    for (int row = 0; row < 3; ++row) {
        const double ratio = ratios[row];
        if (ratio > Delta * Delta * Delta) {
            const double root = quickCubeRoot(ratio);
            if (std::abs(root * root * root - ratio) > 1e-12 * ratio)
                return plainLabOf(rgb);
            curved[row] = root;
        } else {
            curved[row] = labCurve(ratio);
        }
    }
    double values[3];
    labValues(curved, values);
    std::int32_t units[3];
    for (int k = 0; k < 3; ++k) {
        // Values stay within +-10,000 units, so a whole number below holds them.
        const double shifted = values[k] + 0.5;
        if (!(std::abs(shifted) < 1e6))
            return plainLabOf(rgb);
        auto whole = static_cast<std::int32_t>(shifted);
        if (whole > shifted)
            --whole; // toward minus infinity for negative values
        const double fraction = shifted - whole;
        if (fraction < 1e-6 || fraction > 1.0 - 1e-6)
            return plainLabOf(rgb);
        units[k] = whole;
    }
    return {units[0], units[1], units[2]};
}

LabColour labOfPlainly(const RgbTriple& rgb) {
    return plainLabOf(rgb);
}

NearestEntry::NearestEntry(const PaletteWords& palette, std::int32_t count, Distance distance)
    : m_distance(distance) {
    const int limit = std::clamp<std::int32_t>(count, 0, PaletteEntries);
    for (int j = 0; j < limit; ++j) {
        const std::uint16_t word = palette[static_cast<std::size_t>(j)];
        // A packed colour never has bit 15, so such an entry can never be a colour's match.
        if (word >= 0x8000)
            continue;
        Entry entry = coordinatesOf(color555ToRgb(word));
        entry.index = j;
        m_entries.push_back(entry);
    }
    // Stable, so that entries of the same first coordinate stay in index order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& x, const Entry& y) { return x.first < y.first; });
}

NearestEntry::Entry NearestEntry::coordinatesOf(const RgbTriple& colour) const {
    if (m_distance == Distance::Rgb)
        return {colour.red, colour.green, colour.blue, 0};
    const LabColour lab = labOf(colour);
    return {lab.lightness, lab.a, lab.b, 0};
}

NearestEntry::Found NearestEntry::find(const RgbTriple& colour) const {
    const Entry wanted = coordinatesOf(colour);
    Found best;
    best.squared = std::numeric_limits<std::int64_t>::max();
    const auto consider = [&](const Entry& entry) {
        const std::int64_t squared = square(entry.first - wanted.first) +
                                     square(entry.second - wanted.second) +
                                     square(entry.third - wanted.third);
        if (squared < best.squared || (squared == best.squared && entry.index < best.index)) {
            best.index = entry.index;
            best.squared = squared;
        }
    };
    // Outwards from the wanted first coordinate, each way until that coordinate alone is further
    // than the best so far. One just as far may still be a tie with a lower index: it is looked
    // at.
    const auto start = std::lower_bound(
        m_entries.begin(), m_entries.end(), wanted.first,
        [](const Entry& entry, std::int32_t first) { return entry.first < first; });
    for (auto entry = start; entry != m_entries.end(); ++entry) {
        if (square(entry->first - wanted.first) > best.squared)
            break;
        consider(*entry);
    }
    for (auto entry = start; entry != m_entries.begin();) {
        --entry;
        if (square(wanted.first - entry->first) > best.squared)
            break;
        consider(*entry);
    }
    if (best.index < 0)
        best.squared = 0;
    return best;
}

double NearestEntry::distanceOf(const Found& found) const {
    const double length = std::sqrt(static_cast<double>(found.squared));
    return m_distance == Distance::Rgb ? length : length / LabUnitsPerDeltaE;
}

NearestLabEntry::NearestLabEntry(const PaletteWords& palette, std::int32_t count) {
    for (std::size_t j = 0; j < palette.size(); ++j)
        m_entryLab[j] = labOf(color555ToRgb(palette[j]));
    const int limit = std::clamp<std::int32_t>(count, 0, PaletteEntries);
    for (int j = 0; j < limit; ++j) {
        // A packed colour never has bit 15, so such an entry can never be a colour's match.
        if (palette[static_cast<std::size_t>(j)] >= 0x8000)
            continue;
        const LabColour& lab = m_entryLab[static_cast<std::size_t>(j)];
        m_entries.push_back({{lab.lightness, lab.a, lab.b}, j});
    }
    if (m_entries.empty())
        return;
    m_nodes.reserve(2 * m_entries.size() / LeafEntries + 2);
    m_nodes.push_back({0, static_cast<std::uint16_t>(m_entries.size()), 0, 0, 0});
    build(0);
}

void NearestLabEntry::build(std::size_t node) {
    const std::uint16_t first = m_nodes[node].first;
    const std::uint16_t end = m_nodes[node].end;
    if (end - first <= LeafEntries)
        return;
    const auto begin = m_entries.begin() + first;
    const auto stop = m_entries.begin() + end;
    int axis = 0;
    std::int32_t widest = -1;
    for (int k = 0; k < 3; ++k) {
        const auto [least, most] =
            std::minmax_element(begin, stop, [k](const Entry& x, const Entry& y) {
                return x.coordinates[k] < y.coordinates[k];
            });
        if (most->coordinates[k] - least->coordinates[k] > widest) {
            widest = most->coordinates[k] - least->coordinates[k];
            axis = k;
        }
    }
    const std::uint16_t middle = static_cast<std::uint16_t>(first + (end - first) / 2);
    std::nth_element(begin, m_entries.begin() + middle, stop,
                     [axis](const Entry& x, const Entry& y) {
                         return x.coordinates[axis] < y.coordinates[axis];
                     });
    const auto low = static_cast<std::uint16_t>(m_nodes.size());
    m_nodes[node].low = low;
    m_nodes[node].axis = static_cast<std::uint8_t>(axis);
    m_nodes[node].cut = m_entries[middle].coordinates[axis];
    m_nodes.push_back({first, middle, 0, 0, 0});
    m_nodes.push_back({middle, end, 0, 0, 0});
    build(low);
    build(low + 1u);
}

void NearestLabEntry::search(std::size_t node, const std::int32_t colour[3], Offsets offsets,
                             std::int64_t bound, NearestEntry::Found& best) const {
    for (;;) {
        const Node& at = m_nodes[node];
        if (at.low == 0) {
            const Entry* entry = m_entries.data() + at.first;
            const Entry* const end = m_entries.data() + at.end;
            for (; entry != end; ++entry) {
                const std::int64_t squared = square(entry->coordinates[0] - colour[0]) +
                                             square(entry->coordinates[1] - colour[1]) +
                                             square(entry->coordinates[2] - colour[2]);
                if (squared < best.squared ||
                    (squared == best.squared && entry->index < best.index)) {
                    best.squared = squared;
                    best.index = entry->index;
                }
            }
            return;
        }
        // Every entry on the far side is at least `beyond` away in this coordinate, and at least
        // offsets[k] in each other coordinate k (the cuts crossed on the way down): `bound` in
        // all. One just as far may still tie with a lower index, so it is looked at.
        const std::int32_t beyond = colour[at.axis] - at.cut;
        search(beyond <= 0 ? at.low : at.low + 1u, colour, offsets, bound, best);
        const std::int64_t farBound = bound - square(offsets[at.axis]) + square(beyond);
        if (farBound > best.squared)
            return;
        // The far side, in this same call.
        offsets[at.axis] = beyond;
        bound = farBound;
        node = beyond <= 0 ? at.low + 1u : at.low;
    }
}

NearestEntry::Found NearestLabEntry::find(const LabColour& colour) const {
    NearestEntry::Found best;
    if (m_entries.empty())
        return best;
    best.squared = std::numeric_limits<std::int64_t>::max();
    const std::int32_t coordinates[3] = {colour.lightness, colour.a, colour.b};
    search(0, coordinates, Offsets{}, 0, best);
    return best;
}

} // namespace colour
