// How a fuzz input describes one circuit-image import, so that short inputs reach the sizes
// the import accepts (a raw image of 167 to 170 rows is 144 KB and more):
//
//   byte 0      flags: bit 0 set = no "Palette.555" at all; bit 1 set = pixels are drawn from
//               the palette's own colours (so most of them match)
//   bytes 1-2   length of "Palette.555", little-endian, modulo 1,025
//   ...         that many bytes of "Palette.555" (fewer when the input ends)
//   byte        rows: 164 + value modulo 8 (164 to 171)
//   bytes 2     extra bytes after those rows, little-endian, modulo 1,728, minus 864
//   ...         the rest: a pattern repeated over the image (palette indices or RGB bytes)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour/Rgb555.h"

namespace fuzz {

struct ImportInput {
    bool noPalette = false;
    std::vector<std::uint8_t> palette555;
    std::vector<std::uint8_t> image;
};

inline ImportInput decodeImportInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    ImportInput input;
    std::uint8_t flags = next();
    input.noPalette = (flags & 1) != 0;
    std::size_t paletteLength = (next() | (next() << 8)) % 1025u;
    paletteLength = std::min(paletteLength, size - std::min(size, at));
    input.palette555.assign(data + at, data + at + paletteLength);
    at += paletteLength;
    std::size_t rows = 164 + next() % 8u;
    long extra = static_cast<long>((next() | (next() << 8)) % 1728u) - 864;
    std::size_t imageSize = static_cast<std::size_t>(static_cast<long>(rows * 864) + extra);
    const std::uint8_t* pattern = data + std::min(at, size);
    std::size_t patternSize = size - std::min(at, size);

    input.image.resize(imageSize);
    if (patternSize == 0)
        return input;
    if (flags & 2) {
        // Each pattern byte picks a palette entry; the low bits of each channel vary, since
        // the colour match drops them.
        for (std::size_t pixel = 0, i = 0; pixel + 2 < imageSize; pixel += 3, ++i) {
            std::uint8_t index = pattern[i % patternSize];
            std::uint16_t word = 0;
            if (2u * index + 1 < input.palette555.size())
                word = static_cast<std::uint16_t>(input.palette555[2u * index] |
                                                  (input.palette555[2u * index + 1] << 8));
            colour::RgbTriple rgb = colour::color555ToRgb(word);
            std::uint8_t low = static_cast<std::uint8_t>(i & 7);
            input.image[pixel] = static_cast<std::uint8_t>(rgb.red | low);
            input.image[pixel + 1] = static_cast<std::uint8_t>(rgb.green | (7 - low));
            input.image[pixel + 2] = rgb.blue;
        }
    } else {
        for (std::size_t i = 0; i < imageSize; ++i)
            input.image[i] = pattern[i % patternSize];
    }
    return input;
}

} // namespace fuzz
