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
class Png_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The circuit image as an 8-bit indexed PNG: the IMG's indices, and as its colour table the 256
// palette entries as Color555_To_Rgb gives them. Like the raw export, it first removes a
// read-only attribute of its destination.
void Write_Circuit_Image_Png(const ImgFile& document, const std::string& path);
// The 256 entries as a 16 x 16 RGB PNG, entry i at column i % 16, row i / 16.
void Write_Palette_Png(const Palette_Words& palette, const std::string& path);
// A name image as a 68 x 17 RGB PNG.
void Write_Name_Png(const std::array<std::uint16_t, Img_Name_Words>& words,
                    const std::string& path);

// The sizes a picture of one kind may have: exactly Width pixels wide, Min_Height to Max_Height
// high. Rule ends the refusal of any other size ("'x.png' is 5 x 5 pixels, but " + Rule).
struct Png_Size {
    int Width;
    int Min_Height;
    int Max_Height;
    const char* Rule;
    bool Accepts(int width, int height) const {
        return width == Width && height >= Min_Height && height <= Max_Height;
    }
};

inline constexpr Png_Size Circuit_Image_Png_Size{
    Img_Width, 167, Img_Max_Height, "a circuit image must be 288 wide and 167 to 170 high"};
inline constexpr Png_Size Name_Image_Png_Size{Img_Name_Width, Img_Name_Height, Img_Name_Height,
                                              "a name image must be 68 x 17"};
inline constexpr Png_Size Palette_Png_Size{
    16, 16, 16, "a palette picture must be 16 x 16 (entry i at column i % 16, row i / 16)"};

// A PNG whose header gives a size that is not accepted; nothing was decoded. The text names
// the file, the size found and the size expected.
class Png_Size_Error : public Png_Error {
public:
    Png_Size_Error(const std::string& name, int width, int height, const Png_Size& accepted);
    int Width() const { return width; }
    int Height() const { return height; }

private:
    int width;
    int height;
};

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

// Decodes a PNG held in memory; `name` is the file's name for the texts. The size in the header
// is judged before anything is decoded, so a picture of the wrong size costs no more memory
// than its bytes: Png_Size_Error. Throws Png_Error when the bytes are not a PNG that can be
// decoded, when the header gives no size or the decoded picture another size than the header,
// or when an indexed pixel refers past the colour table. An accepted picture is exactly of a
// size that `accepted` allows.
Png_Picture Decode_Png(const std::uint8_t* bytes, std::size_t count, const Png_Size& accepted,
                       const std::string& name);

// Reads a PNG file through the file layer and decodes it as Decode_Png does. Throws
// platform::IoError when the file cannot be read.
Png_Picture Read_Png(const std::string& path, const Png_Size& accepted);

// Any picture (preview, palette-show) as a PNG, written through the file layer.
void Write_Png_Image(const QImage& image, const std::string& path,
                     platform::Read_Only_Destination read_only =
                         platform::Read_Only_Destination::Refuse);

} // namespace pictures
