#include "img/PaletteMatch.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUARNEL_HAS_SSSE3_KERNEL 1
#endif

namespace img {

namespace {

// Pixels matched between two looks at the miss flag: small enough that the run's indices stay
// in the first-level cache, large enough that the look costs nothing per pixel.
constexpr std::size_t RunPixels = 1024;

// Red in bits 10 to 14, green in 5 to 9, blue in 0 to 4: the packing of rgbToColor555.
inline std::uint32_t pack(const std::uint8_t* triple) {
    return (static_cast<std::uint32_t>(triple[0] >> 3) << 10) |
           (static_cast<std::uint32_t>(triple[1] >> 3) << 5) |
           static_cast<std::uint32_t>(triple[2] >> 3);
}

// Two triples packed at once from the eight bytes at `pair` (red lowest, the last two bytes
// ignored): the first triple's colour in bits 0 to 14, the second's in bits 24 to 38. Only where
// eight bytes may be read at `pair`.
inline std::uint64_t packPair(const std::uint8_t* pair) {
    const auto byte = [pair](int i) { return static_cast<std::uint64_t>(pair[i]) << (8 * i); };
    const std::uint64_t bytes =
        byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
    constexpr std::uint64_t Red = 0x7C00 | (std::uint64_t{0x7C00} << 24);
    constexpr std::uint64_t Green = 0x03E0 | (std::uint64_t{0x03E0} << 24);
    constexpr std::uint64_t Blue = 0x001F | (std::uint64_t{0x001F} << 24);
    return ((bytes << 7) & Red) | ((bytes >> 6) & Green) | ((bytes >> 19) & Blue);
}

// A kernel packs the `length` triples at `source`, looks each up in `table` and writes the low
// byte of what it found to run[0..length). It may read `readable` bytes at `source` (at least
// 3 * length) and returns the OR of the table words it found, so a result at or above NoMatch
// means at least one triple had no match (and its byte in `run` means nothing).
using KernelFunction = std::uint32_t (*)(const std::uint16_t* table, const std::uint8_t* source,
                                         std::size_t length, std::size_t readable,
                                         std::uint8_t* run);

std::uint32_t runPortable(const std::uint16_t* table, const std::uint8_t* source,
                          std::size_t length, std::size_t readable, std::uint8_t* run) {
    std::uint32_t words = 0;
    std::size_t k = 0;
    // Pairs while the pair's eight-byte load stays within what may be read.
    for (; k + 2 <= length && 3 * k + 8 <= readable; k += 2) {
        const std::uint64_t colours = packPair(source + 3 * k);
        const std::uint16_t word1 = table[colours & 0x7FFF];
        const std::uint16_t word2 = table[colours >> 24];
        run[k] = static_cast<std::uint8_t>(word1);
        run[k + 1] = static_cast<std::uint8_t>(word2);
        words |= static_cast<std::uint32_t>(word1 | word2);
    }
    for (; k < length; ++k) {
        const std::uint16_t word = table[pack(source + 3 * k)];
        run[k] = static_cast<std::uint8_t>(word);
        words |= word;
    }
    return words;
}

#ifdef QUARNEL_HAS_SSSE3_KERNEL
// The packed colours of the four triples that `spread` picks from `bytes`, one per 32-bit lane.
__attribute__((target("ssse3"))) inline __m128i packFour(__m128i bytes, __m128i spread) {
    // A 16-bit shift moves each byte's top five bits down; the mask drops what came from the
    // byte above.
    const __m128i topBits = _mm_and_si128(_mm_srli_epi16(bytes, 3), _mm_set1_epi8(0x1F));
    const __m128i lanes = _mm_shuffle_epi8(topBits, spread);
    // (red * 32 + green, blue) in 16-bit halves, then (red * 32 + green) * 32 + blue.
    const __m128i redGreen =
        _mm_maddubs_epi16(lanes, _mm_setr_epi8(32, 1, 1, 0, 32, 1, 1, 0, 32, 1, 1, 0, 32, 1, 1, 0));
    return _mm_madd_epi16(redGreen, _mm_setr_epi16(32, 1, 32, 1, 32, 1, 32, 1));
}

// Eight triples at a time. Every byte is cut to its top five bits in place; two shuffles spread
// the group's 24 bytes over eight 32-bit lanes as red, green, blue, 0; two multiply-adds join
// each lane into red * 1024 + green * 32 + blue, the packed colour. The eight words the table
// gives are gathered into one register so that their low bytes are stored with one write.
// Reads exactly the group's 24 bytes. The look-ups, not the packing, take most of the time.
__attribute__((target("ssse3"))) std::uint32_t runSsse3(const std::uint16_t* table,
                                                        const std::uint8_t* source,
                                                        std::size_t length, std::size_t readable,
                                                        std::uint8_t* run) {
    // Triples 0-3 are bytes 0-11 of the load at the group's start; triples 4-7 are bytes 4-15
    // of the load eight bytes further on, which ends where the group ends.
    const __m128i firstFour = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i lastFour =
        _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    __m128i found = _mm_setzero_si128();
    std::size_t k = 0;
    for (; k + 8 <= length; k += 8) {
        const std::uint8_t* const group = source + 3 * k;
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 8));
        const __m128i firstColours = packFour(low, firstFour);
        const __m128i lastColours = packFour(high, lastFour);
        // Two colours at a time into a general register (cheaper than one extraction each),
        // and each word found straight from the table into its lane.
        const auto colours01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(firstColours));
        const auto colours23 = static_cast<std::uint64_t>(
            _mm_cvtsi128_si64(_mm_unpackhi_epi64(firstColours, firstColours)));
        const auto colours45 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(lastColours));
        const auto colours67 = static_cast<std::uint64_t>(
            _mm_cvtsi128_si64(_mm_unpackhi_epi64(lastColours, lastColours)));
        __m128i words = _mm_cvtsi32_si128(table[static_cast<std::uint32_t>(colours01)]);
        words = _mm_insert_epi16(words, table[colours01 >> 32], 1);
        words = _mm_insert_epi16(words, table[static_cast<std::uint32_t>(colours23)], 2);
        words = _mm_insert_epi16(words, table[colours23 >> 32], 3);
        words = _mm_insert_epi16(words, table[static_cast<std::uint32_t>(colours45)], 4);
        words = _mm_insert_epi16(words, table[colours45 >> 32], 5);
        words = _mm_insert_epi16(words, table[static_cast<std::uint32_t>(colours67)], 6);
        words = _mm_insert_epi16(words, table[colours67 >> 32], 7);
        found = _mm_or_si128(found, words);
        // A word of NoMatch saturates to 255 here; the miss is reported through `found`.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(run + k), _mm_packus_epi16(words, words));
    }
    const bool anyHighByte =
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(found, 8), _mm_setzero_si128())) != 0xFFFF;
    return (anyHighByte ? 0xFF00u : 0u) |
           runPortable(table, source + 3 * k, length - k, readable - 3 * k, run + k);
}
#endif

KernelFunction functionFor(PaletteMatch::Kernel kernel) {
#ifdef QUARNEL_HAS_SSSE3_KERNEL
    if (kernel != PaletteMatch::Kernel::Portable &&
        PaletteMatch::available(PaletteMatch::Kernel::Ssse3))
        return runSsse3;
#endif
    (void)kernel;
    return runPortable;
}

} // namespace

bool PaletteMatch::available(Kernel kernel) {
    switch (kernel) {
    case Kernel::Ssse3:
#ifdef QUARNEL_HAS_SSSE3_KERNEL
        return __builtin_cpu_supports("ssse3");
#else
        return false;
#endif
    case Kernel::Automatic:
    case Kernel::Portable:
        return true;
    }
    return false;
}

PaletteMatch::PaletteMatch(const std::array<std::uint16_t, 256>& palette, std::int32_t count)
    : m_table(Colours, NoMatch) {
    const int limit = static_cast<int>(std::clamp<std::int32_t>(count, 0, 256));
    // Walking down from the last entry lets the lowest index of a repeated colour win.
    for (int j = limit - 1; j >= 0; --j) {
        const std::uint16_t colour = palette[static_cast<std::size_t>(j)];
        if (colour < Colours)
            m_table[colour] = static_cast<std::uint16_t>(j);
    }
}

std::size_t PaletteMatch::matchTriples(const std::uint8_t* rgb, std::size_t count,
                                       std::uint8_t* indices, std::size_t capacity,
                                       Kernel kernel) const {
    const KernelFunction runKernel = functionFor(kernel);
    std::uint8_t run[RunPixels];
    for (std::size_t first = 0; first < count; first += RunPixels) {
        const std::size_t length = std::min(RunPixels, count - first);
        const std::uint8_t* const source = rgb + 3 * first;
        // No branch per pixel: a miss only raises the OR of the words found, looked at once
        // per run.
        std::size_t matched = length;
        if (runKernel(m_table.data(), source, length, 3 * (count - first), run) >= NoMatch) {
            matched = 0;
            while (m_table[pack(source + 3 * matched)] < NoMatch)
                ++matched;
        }
        if (first < capacity)
            std::memcpy(indices + first, run, std::min(matched, capacity - first));
        if (matched < length)
            return first + matched;
    }
    return count;
}

} // namespace img
