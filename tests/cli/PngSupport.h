// PNG fixtures and checks for the command-line tests: pictures are written with QImage, and
// whatever quarnel-cli writes is decoded again with QImage and compared pixel by pixel.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <string>

#include "support/TestSupport.h"

namespace test {

// An RGB555 word as the tool unpacks it: each channel's 5 bits times 8.
std::array<std::uint8_t, 3> Unpack(std::uint16_t word);
QRgb Unpack_Rgb(std::uint16_t word);

// A valid IMG whose palette holds 256 distinct non-zero words: every pixel comes back from an
// export, an exact palette match and an import with its own index.
Bytes Img_With_Distinct_Palette(int height, std::uint32_t seed);

// The palette word, pixel index and name words of an IMG file's bytes.
std::uint16_t Palette_Word(const Bytes& img, int entry);
std::uint8_t Pixel_Index(const Bytes& img, int x, int y);
std::uint16_t Name_Word(const Bytes& img, int image, int x, int y);

// Writes a picture as PNG (QImage's own writer); fails the test when it cannot.
void Save_Png(const QImage& image, const std::string& path);
// Decodes a PNG; a null image when it cannot.
QImage Load_Png(const std::string& path);

// A PNG built byte by byte, for kinds QImage never writes (such as 1-bit grey): the header
// with `bit_depth` and `colour_type`, the rows as given (each row's bytes, without the filter
// byte, which is added as 0), and the end.
Bytes Make_Png(int width, int height, std::uint8_t bit_depth, std::uint8_t colour_type,
               const std::vector<Bytes>& rows);

// The pixels of a raw RGB file (3 bytes a pixel, `width` a row) as a 32-bit RGB picture.
QImage Image_From_Raw(const Bytes& raw, int width, int height);

} // namespace test
