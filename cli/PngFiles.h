// PNG in place of raw RGB files, chosen by the ".png" extension. QImage reads and writes them
// (in the Qt module, see QtPart.h); no display is needed. Every file is read and written through
// the platform file layer, so a PNG that cannot be read or written fails with the same texts as a
// raw file (and a written PNG replaces its destination only once complete).
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "img/ImgFile.h"
#include "platform/FileSystem.h"

class QImage;

namespace cli {

// A file that is not a PNG QImage can decode. The text names the file.
class Png_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the path ends in ".png", in any case.
bool Is_Png_Path(const std::string& path);

// The circuit image as an 8-bit indexed PNG: the IMG's indices, and as its colour table the 256
// palette entries as Color555_To_Rgb gives them. Like the raw export, it first removes a
// read-only attribute of its destination.
void Write_Circuit_Image_Png(const TImg_File& document, const std::string& path);
// The 256 entries as a 16 x 16 RGB PNG, entry i at column i % 16, row i / 16.
void Write_Palette_Png(const std::array<std::uint16_t, 256>& palette, const std::string& path);
// A name image as a 68 x 17 RGB PNG.
void Write_Name_Png(const std::array<std::uint16_t, Img_Name_Words>& words,
                    const std::string& path);

struct Png_Picture {
    int Width = 0;
    int Height = 0;
    // Indexed (a colour table of at most 256 entries): one index per pixel, and the table
    // packed with Rgb_To_Color555. Otherwise the pixels as RGB triples.
    bool Indexed = false;
    std::vector<std::uint8_t> Indices;
    std::vector<std::uint16_t> Palette;
    std::vector<std::uint8_t> Triples; // 3 bytes a pixel, row after row (always filled)
};

// Reads a PNG. Throws platform::EInOutError when the file cannot be read, Png_Error when it is
// not a PNG that can be decoded (or an indexed pixel refers past the colour table).
Png_Picture Read_Png(const std::string& path);

// Any picture (preview, palette-show) as a PNG, written through the file layer.
void Write_Png_Image(const QImage& image, const std::string& path,
                     platform::Read_Only_Destination read_only =
                         platform::Read_Only_Destination::Refuse);

} // namespace cli
