// PNG to and from bytes in memory through libspng, a library made for PNG: no Qt, no display.
// It hands over what the file holds as it is (the stored palette indices, the colour table with
// exactly the entries the file has, the transparency chunk), checks the CRC of every chunk it
// reads and the checksum of the compressed image data. Reading and writing files is left to the
// caller, so that every file goes through the platform file layer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "colour/Rgb555.h"
#include "pictures/Png.h"

// Beside the codec with Qt for now (the same three calls as Png.h declares), so that the two
// can be held against each other.
namespace pictures::spng {

// Decodes a PNG held in memory; `name` is the file's name for the texts. The size in the header
// is judged before anything is decoded, so that a picture of the wrong size costs no more memory
// than its bytes. Throws platform::BadContent naming `name`: for a size that `accepted` does not
// allow (the size found and `accepted.rule`), when the bytes are not a PNG that can be decoded
// (not a PNG, a header that gives no valid size, a damaged or missing critical chunk, image data
// cut short or damaged), or when an indexed pixel refers past the colour table (a short table
// is judged by the entries the file holds). An ancillary chunk that is damaged is left out, as
// it does not change a pixel's colour. An accepted picture is exactly of a size that `accepted`
// allows.
//
// Every kind of PNG is taken: grey of 1 to 16 bits (scaled to 0..255), grey and alpha, RGB, RGBA,
// 16 bits a sample (each sample rounded to the nearest of 8 bits, v * 255 / 65535), indexed of 1,
// 2, 4 and 8 bits, interlaced or not. An indexed picture keeps its indices and its colour table
// (packed with rgbToColor555); the triples are the table's colours. A pixel is not opaque when
// its alpha, from an alpha channel or the transparency chunk, is below 255 once in 8 bits.
PngPicture decodePng(std::span<const std::uint8_t> bytes, const PngSize& accepted,
                     const std::string& name);

// An 8-bit indexed PNG of `width` x `height` pixels: one index a pixel, row after row, top to
// bottom, and the colour table `table` (1 to 256 entries) as its PLTE. Throws std::runtime_error,
// whose text is the reason, when the arguments make no such picture (an empty picture, a count of
// indices other than width x height, a table of no or more than 256 entries, an index past the
// table) or when the library fails; callers put the file's name before it.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           std::span<const std::uint8_t> indices,
                                           std::span<const colour::RgbTriple> table);

// An 8-bit RGB PNG of `width` x `height` pixels from RGB triples (3 bytes a pixel, red first,
// rows top to bottom). Throws std::runtime_error as encodeIndexedPng does (a count of bytes other
// than 3 x width x height).
std::vector<std::uint8_t> encodeRgbPng(int width, int height,
                                       std::span<const std::uint8_t> triples);

} // namespace pictures::spng
