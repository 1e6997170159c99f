// The IMG document: the game's circuit-menu picture for one track, in memory (layout in
// ImgLayout.h).
//
// Every operation that reads or writes a file comes in two forms: one on bytes in memory, and a
// thin wrapper on a path that reads or writes the file through the platform file layer.
// Operating-system failures throw platform::IoError; problems in a file's content are
// returned as results (Results.h). No operation reads or writes outside the arrays below,
// whatever the header or a file says.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "colour/PaletteFile.h"
#include "colour/Rgb555.h"
#include "img/ImgLayout.h"
#include "img/Results.h"

class ImgFile {
public:
    // A new document is entirely zero-filled.
    ImgFile();

    std::array<std::uint16_t, Img_Header_Words> Header{};
    Palette_Words Palette{};
    std::array<RgbTriple, Img_Palette_Entries> Palette_Rgb{};
    // How many palette entries the circuit-image match may use; 0 in a new document.
    std::int32_t Palette_Count = 0;
    std::array<std::uint8_t, Img_Pixel_Capacity> Pixels{};
    std::array<std::array<std::uint16_t, Img_Name_Words>, 2> Name_Images{};

    std::uint16_t Width() const { return Header[Word_Width]; }
    std::uint16_t Height() const { return Header[Word_Height]; }
    void Set_Size(std::uint16_t width, std::uint16_t height);

    // Palette_Rgb[i] = Color555_To_Rgb(Palette[i]) for all 256 entries.
    void Palette_To_Rgb();

    // True only when file_size == height x 288 + 5,196 and all 30 header words equal the
    // template for that height (offsets computed with 16-bit wrap-around).
    bool Check_Header(std::int32_t file_size) const;

    // Loads an IMG file of `file_size` bytes of which `arrived` came (fewer when it changed
    // while it was read; one byte more than the file's size shows that it grew). Never
    // No_Such_File. Short blocks give Short_Palette to Short_Second_Name; a header that is
    // short or does not match the size gives Bad_Header, and so does a valid-looking header
    // taller than 170 rows, which would not fit in Pixels. Whatever was read before a failure
    // stays in the document.
    Load_Result Load_IMG_File(std::span<const std::uint8_t> arrived, std::int64_t file_size);
    // The same from a file: No_Such_File, touching nothing, when File_Exists(path) is false.
    // Throws platform::IoError when the file cannot be opened or read.
    Load_Result Load_IMG_File(const std::string& path);

    // The file: header, palette, Width() x Height() pixels (never more than Pixels
    // holds) and both name images.
    std::vector<std::uint8_t> Img_File_Bytes() const;
    // Writes them, replacing the file only once all of it is written.
    void Save_IMG_File(const std::string& path) const;

    // Raw RGB forms of the parts: the circuit image (Palette_Rgb[Pixels[i]] for each pixel, at
    // most the pixels that Pixels holds), the palette, a name image (0 normal, 1 mirrored).
    std::vector<std::uint8_t> Circuit_Image_Rgb() const;
    std::vector<std::uint8_t> Circuit_Palette_Rgb() const;
    std::vector<std::uint8_t> Circuit_Name_Rgb(int image) const;

    // Raw RGB exports. Export_Circuit_Image overwrites a read-only destination (the new file
    // has the attribute cleared; a failure leaves the old one with it); the other three refuse
    // one ("File access denied").
    void Export_Circuit_Image(const std::string& path) const;
    void Export_Circuit_Palette(const std::string& path) const;
    void Export_Circuit_Name_1(const std::string& path) const;
    void Export_Circuit_Name_2(const std::string& path) const;

    // The circuit-image import from a raw RGB file of `file_size` bytes, of which `arrived` came:
    // sets the size and the header words the image decides (also when the palette then fails),
    // asks `read_palette` for "Palette.555" (only when the height is in range) and matches every
    // pixel exactly against its usable entries. Results: Height_Out_Of_Range, Bad_Palette
    // (fewer than 512 bytes of palette), Colour_Not_In_Palette (the first one stops the match),
    // Imported; each with the box a person sees. Throws platform::IoError (as `read_palette`
    // does, or "I/O error 5" when fewer bytes arrived than the size promised and all of them
    // matched).
    using Palette_Reader = std::function<Palette_555_Contents()>;
    Image_Import_Outcome Import_Circuit_Image(std::span<const std::uint8_t> arrived,
                                              std::int64_t file_size,
                                              const Palette_Reader& read_palette);
    // The same from a file, with "Palette.555" read from `palette_path`: No_Such_File, without a
    // box, when File_Exists(path) is false.
    Image_Import_Outcome Import_Circuit_Image(const std::string& path,
                                              const std::string& palette_path);

    // A circuit image whose pixels are already palette indices, with its own palette: sets the
    // size and the header words as the import does, the palette (the rest of the 256 entries
    // zero), Palette_Count to the palette's size and the pixels. `height` from 167 to 170,
    // `indices` 288 x height, at most 256 colours: anything else is a programming error and
    // changes nothing.
    void Place_Indexed_Image(int height, std::span<const std::uint8_t> indices,
                             std::span<const std::uint16_t> palette);

    // A name-image import (`image` 0 normal, 1 mirrored) from a raw RGB file of `file_size`
    // bytes, of which `arrived` came: completes its header words whatever the size, then packs
    // the pixels when the size is 3,468 to 3,470 bytes (Wrong_Size otherwise). Throws
    // platform::IoError "I/O error 5" when fewer bytes arrived than that.
    Name_Import_Result Import_Circuit_Name(int image, std::span<const std::uint8_t> arrived,
                                           std::int64_t file_size);
    // The same from files: No_Such_File when File_Exists(path) is false.
    Name_Import_Result Import_Circuit_Name_1(const std::string& path);
    Name_Import_Result Import_Circuit_Name_2(const std::string& path);

private:
    // The header words that the circuit image decides; false when its height is out of range.
    bool Begin_Circuit_Image(std::int64_t file_size);
    Name_Import_Result Import_Circuit_Name(int image, const std::string& path);
};

// Clears all header words, then sets the ones that no import fills.
void Init_Composer_Header(ImgFile& document);
