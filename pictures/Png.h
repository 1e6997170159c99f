// PNG pictures: the sizes each kind of picture may have, what a decoded PNG gives, and the
// codec's three calls over bytes, implemented on libspng (PngCodec.cpp) without Qt, so that the
// window and quarnel-cli read and write PNG through the same routine and a conversion never loads
// Qt. The codec reads and writes no file (PictureFiles.h does, through the platform file layer,
// so a PNG that cannot be read or written fails with the same texts as a raw file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "colour/Rgb555.h"
#include "img/ImgLayout.h"

namespace pictures {

// A circuit-menu picture PNG is a few hundred kilobytes at most; a larger file is refused by its
// size before it is decoded rather than read whole into memory.
constexpr std::size_t PngReadLimit = 64 * 1024 * 1024;

// The sizes a picture of one kind may have: exactly `width` pixels wide, minHeight to maxHeight
// high. `rule` is what a refusal of any other size expects ("'x.png' is 5 x 5 pixels, but " +
// rule).
struct PngSize {
    int width;
    int minHeight;
    int maxHeight;
    const char* rule;
    bool accepts(int pictureWidth, int pictureHeight) const {
        return pictureWidth == width && pictureHeight >= minHeight && pictureHeight <= maxHeight;
    }
};

inline constexpr PngSize CircuitImagePngSize{
    img::ImgWidth, img::ImgMinHeight, img::ImgMaxHeight,
    "a circuit image must be 288 wide and 167 to 170 high"};
inline constexpr PngSize NameImagePngSize{img::ImgNameWidth, img::ImgNameHeight, img::ImgNameHeight,
                                          "a name image must be 68 x 17"};
inline constexpr PngSize PalettePngSize{
    16, 16, 16, "a palette picture must be 16 x 16 (entry i at column i % 16, row i / 16)"};

struct PngPicture {
    int width = 0;
    int height = 0;
    // Indexed (a colour table of at most 256 entries): one index per pixel, and the table
    // packed with rgbToColor555. Otherwise the pixels as RGB triples.
    bool indexed = false;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint16_t> palette;
    std::vector<std::uint8_t> triples; // 3 bytes a pixel, row after row (always filled)
    // Pixels that are not fully opaque (an alpha channel, a transparent colour or palette
    // entry). Their colour is taken as it is, the transparency ignored.
    std::int64_t notOpaque = 0;
};

// Decodes a PNG held in memory; `name` is the file's name for the texts. The size in the header
// is judged before the pixels are decoded, so a picture of the wrong size costs no more memory
// than its bytes. Throws platform::BadContent naming `name`: for a size that `accepted` does not
// allow (the size found and `accepted.rule`); for bytes that are not a PNG that can be decoded
// (not a PNG, a header that gives no valid size, a critical chunk damaged or missing, image data
// cut short or damaged); and for an indexed pixel that refers past the colour table (a short
// table is judged by the entries the file holds, the pixel named). A damaged ancillary chunk
// (a text, the transparency) is left out, as it changes no pixel's colour. An accepted picture
// is exactly of a size that `accepted` allows.
//
// Every kind of PNG is taken: grey of 1 to 16 bits (scaled to 0..255), grey and alpha, RGB, RGBA,
// 16 bits a sample (each sample rounded to the nearest of 8 bits, v * 255 / 65535), indexed of 1,
// 2, 4 and 8 bits, interlaced or not. An indexed picture keeps its indices and its colour table
// (a table longer than its bit depth can index gives its first 2^depth entries); the triples are
// the table's colours. A pixel is not opaque when its alpha, from an alpha channel or the
// transparency chunk, is below 255 once in 8 bits.
PngPicture decodePng(std::span<const std::uint8_t> bytes, const PngSize& accepted,
                     const std::string& name);

// The complete file of an 8-bit indexed PNG of `width` x `height` pixels: `indices` one a pixel,
// row after row, top to bottom, and `table` (1 to 256 entries) as its colour table. Throws
// std::runtime_error, whose text is the reason alone (the caller names the file), when the
// arguments make no such picture (no pixels, a count of indices other than width x height, a
// table of no or more than 256 entries, an index past the table) or when the library fails.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           std::span<const std::uint8_t> indices,
                                           std::span<const colour::RgbTriple> table);

// The complete file of an 8-bit RGB PNG of `width` x `height` pixels: `triples` 3 bytes a pixel,
// red first, rows from top to bottom. Throws std::runtime_error as encodeIndexedPng does (a count
// of bytes other than 3 x width x height).
std::vector<std::uint8_t> encodeRgbPng(int width, int height,
                                       std::span<const std::uint8_t> triples);

} // namespace pictures
