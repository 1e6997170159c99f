// PNG in place of raw RGB files. QImage reads and writes them (in the picture module, see
// PictureFunctions.h); no display is needed. Every file is read and written through
// the platform file layer, so a PNG that cannot be read or written fails with the same texts as a
// raw file (and a written PNG replaces its destination only once complete).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "img/ImgFile.h"
#include "platform/FileSystem.h"

class QImage;

namespace pictures {

// A file that is not a PNG QImage can decode. The text names the file.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The circuit image as an 8-bit indexed PNG: the IMG's indices, and as its colour table the 256
// palette entries as color555ToRgb gives them. Like the raw export, it first removes a
// read-only attribute of its destination.
void writeCircuitImagePng(const img::ImgFile& document, const std::string& path);
// The 256 entries as a 16 x 16 RGB PNG, entry i at column i % 16, row i / 16.
void writePalettePng(const colour::PaletteWords& palette, const std::string& path);
// A name image as a 68 x 17 RGB PNG.
void writeNamePng(const std::array<std::uint16_t, img::ImgNameWords>& words,
                  const std::string& path);

// The sizes a picture of one kind may have: exactly Width pixels wide, minHeight to maxHeight
// high. Rule ends the refusal of any other size ("'x.png' is 5 x 5 pixels, but " + Rule).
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
    img::ImgWidth, 167, img::ImgMaxHeight, "a circuit image must be 288 wide and 167 to 170 high"};
inline constexpr PngSize NameImagePngSize{img::ImgNameWidth, img::ImgNameHeight, img::ImgNameHeight,
                                          "a name image must be 68 x 17"};
inline constexpr PngSize PalettePngSize{
    16, 16, 16, "a palette picture must be 16 x 16 (entry i at column i % 16, row i / 16)"};

// A PNG whose header gives a size that is not accepted; nothing was decoded. The text names
// the file, the size found and the size expected.
class PngSizeError : public PngError {
public:
    PngSizeError(const std::string& name, int width, int height, const PngSize& accepted);
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
};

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
// is judged before anything is decoded, so a picture of the wrong size costs no more memory
// than its bytes: PngSizeError. Throws PngError when the bytes are not a PNG that can be
// decoded, when the header gives no size or the decoded picture another size than the header,
// or when an indexed pixel refers past the colour table (a short table is judged by the entries
// the file holds, never by what the decoder fills in). An accepted picture is exactly of a
// size that `accepted` allows.
PngPicture decodePng(const std::uint8_t* bytes, std::size_t count, const PngSize& accepted,
                     const std::string& name);

// Reads a PNG file through the file layer and decodes it as decodePng does. Throws
// platform::IoError when the file cannot be read.
PngPicture readPng(const std::string& path, const PngSize& accepted);

// Any picture (preview, palette-show) as a PNG, written through the file layer.
void writePngImage(const QImage& image, const std::string& path,
                   platform::ReadOnlyDestination readOnly = platform::ReadOnlyDestination::Refuse);

} // namespace pictures
