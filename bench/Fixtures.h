// Files for the benchmarks and the comparison script, from the fixtures library: a 170-row IMG
// whose palette holds 256 distinct non-zero colours, its raw circuit image and name images, the
// matching Palette.555 (a full 256-entry palette), and the palette as a 256 x 1 PPM picture for
// other programs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<std::uint8_t>;

constexpr int Height = 170;

std::array<std::uint16_t, 256> distinctPalette();
Bytes imgBytes();                 // a valid 170-row IMG file
Bytes rawImage(const Bytes& img); // its circuit image as raw RGB
Bytes rawName(const Bytes& img, int image);
Bytes palette555Bytes();
Bytes palettePpm();

// Writes all of them into `folder` (which must exist): track.img, image.raw, name1.raw,
// name2.raw, Palette.555, palette.ppm. Throws std::runtime_error on failure.
void writeFixtures(const std::string& folder);

void writePlain(const std::string& path, const Bytes& bytes);

} // namespace bench
