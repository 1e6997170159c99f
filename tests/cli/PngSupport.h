// PNG fixtures and checks for the command-line tests: pictures are written with QImage, and
// whatever quarnel-cli writes is decoded again with QImage and compared pixel by pixel.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <string>

#include "support/TestSupport.h"

namespace test {

using fixtures::imgWithDistinctPalette;
using fixtures::makePng;
using fixtures::unpack;
// An RGB555 word as the tool unpacks it: each channel's 5 bits times 8.
QRgb unpackRgb(std::uint16_t word);

// The palette word, pixel index and name words of an IMG file's bytes.
std::uint16_t paletteWord(const Bytes& img, int entry);
std::uint8_t pixelIndex(const Bytes& img, int x, int y);
std::uint16_t nameWord(const Bytes& img, int image, int x, int y);

// Writes a picture as PNG (QImage's own writer); fails the test when it cannot.
void savePng(const QImage& image, const std::string& path);
// Decodes a PNG; a null image when it cannot.
QImage loadPng(const std::string& path);

// The pixels of a raw RGB file (3 bytes a pixel, `width` a row) as a 32-bit RGB picture.
QImage imageFromRaw(const Bytes& raw, int width, int height);

} // namespace test
