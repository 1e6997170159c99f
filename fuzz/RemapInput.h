// How a fuzz input describes one remap (img/PaletteRemap.h), so that short inputs reach whole
// palettes, pictures that mostly fit and the odd counts, widths and capacities:
//
//   byte 0      flags: bit 0 set = Dither (else Nearest); bit 1 set = a capacity of its own;
//               bit 2 set = the caller matches first (matchedBefore); bits 3-4 = how the palette
//               words that the input does not give are filled: 0 distinct colours, 1 zeros,
//               2 the given words over again, 3 distinct colours with bit 15 set
//   bytes 2     how many palette words follow, little-endian, modulo 257
//   ...         those words, little-endian (fewer when the input ends)
//   bytes 2     paletteCount: below 0x8000 this value modulo 260; 0x8000 to 0xBFFF the count the
//               import takes (colour::usableEntries); above, the next 4 bytes as any int32
//   bytes 2     width (0 to 65,535)
//   bytes 2     triples, modulo 4,097
//   bytes 2     capacity: with flag bit 1 this value modulo (triples + 1), else triples plus this
//               value modulo 4
//   bytes 2     matchedBefore, taken modulo one more than what the caller's match returned
//   ...         the rest: a pattern read round and round for the pixels. A byte with bit 0 clear
//               takes the colour of the entry that the next byte names, bits 1-3 as its low bits
//               (which the exact match drops); one with bit 0 set takes the next three bytes as
//               they are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"
#include "img/PaletteRemap.h"

namespace fuzz {

struct RemapInput {
    img::RemapMode mode = img::RemapMode::Nearest;
    colour::PaletteWords palette{};
    std::int32_t paletteCount = 0;
    std::size_t width = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes a triple
    std::size_t capacity = 0;
    bool matchFirst = false;
    std::uint16_t matchedBefore = 0; // before the modulo
};

inline std::uint16_t distinctWord(std::size_t j) {
    return static_cast<std::uint16_t>((j * 97 + 13) % 0x7FFF + 1);
}

inline RemapInput decodeRemapInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    auto nextWord = [&]() -> std::uint16_t {
        const std::uint8_t low = next();
        return static_cast<std::uint16_t>(low | (next() << 8));
    };
    RemapInput input;
    const std::uint8_t flags = next();
    input.mode = (flags & 1) ? img::RemapMode::Dither : img::RemapMode::Nearest;
    input.matchFirst = (flags & 4) != 0;

    const std::size_t wanted = nextWord() % 257u;
    std::size_t given = 0;
    while (given < wanted && at + 1 < size)
        input.palette[given++] = nextWord();
    for (std::size_t j = given; j < input.palette.size(); ++j) {
        switch ((flags >> 3) & 3) {
        case 0:
            input.palette[j] = distinctWord(j);
            break;
        case 1:
            input.palette[j] = 0;
            break;
        case 2:
            input.palette[j] = given > 0 ? input.palette[j % given] : 0;
            break;
        default:
            input.palette[j] = static_cast<std::uint16_t>(0x8000 | distinctWord(j));
            break;
        }
    }

    const std::uint16_t count = nextWord();
    if (count < 0x8000) {
        input.paletteCount = count % 260;
    } else if (count < 0xC000) {
        input.paletteCount = colour::usableEntries(input.palette);
    } else {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= std::uint32_t{next()} << shift;
        input.paletteCount = static_cast<std::int32_t>(value);
    }
    input.width = nextWord();
    const std::size_t triples = nextWord() % 4097u;
    const std::uint16_t capacity = nextWord();
    input.capacity = (flags & 2) ? capacity % (triples + 1) : triples + capacity % 4;
    input.matchedBefore = nextWord();

    input.rgb.assign(3 * triples, 0);
    const std::uint8_t* const pattern = data + std::min(at, size);
    const std::size_t patternSize = size - std::min(at, size);
    if (patternSize == 0)
        return input;
    std::size_t p = 0;
    auto take = [&] { return pattern[p++ % patternSize]; };
    for (std::size_t i = 0; i < triples; ++i) {
        std::uint8_t* const triple = &input.rgb[3 * i];
        const std::uint8_t token = take();
        if (token & 1) {
            for (int c = 0; c < 3; ++c)
                triple[c] = take();
        } else {
            const colour::RgbTriple rgb = colour::color555ToRgb(input.palette[take()]);
            const auto low = static_cast<std::uint8_t>((token >> 1) & 7);
            triple[0] = static_cast<std::uint8_t>(rgb.red | low);
            triple[1] = static_cast<std::uint8_t>(rgb.green | (7 - low));
            triple[2] = static_cast<std::uint8_t>(rgb.blue | low);
        }
    }
    return input;
}

} // namespace fuzz
