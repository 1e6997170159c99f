// The IMG document: the game's circuit-menu picture for one track, in memory.
//
// File layout (little-endian): a 60-byte header of 30 words, a 512-byte palette of 256 RGB555
// words, the circuit image of 288 x H palette indices, then two name images of 68 x 17 RGB555
// words each (normal, then mirrored). The file is exactly 288 x H + 5,196 bytes.
//
// Operating-system failures throw platform::EInOutError; problems in a file's content are
// returned as result codes. No operation reads or writes outside the arrays below, whatever
// the header says.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/TextFunc.h"

constexpr int Img_Header_Words = 30;
constexpr int Img_Palette_Entries = 256;
constexpr int Img_Width = 288;
constexpr int Img_Max_Height = 170;
constexpr int Img_Pixel_Capacity = Img_Width * Img_Max_Height; // 48,960
constexpr int Img_Name_Width = 68;
constexpr int Img_Name_Height = 17;
constexpr int Img_Name_Words = Img_Name_Width * Img_Name_Height; // 1,156
constexpr int Img_Fixed_Bytes = 5196; // header, palette and both name images

class TImg_File {
public:
    // A new document is entirely zero-filled.
    TImg_File();

    std::array<std::uint16_t, Img_Header_Words> Header{};
    std::array<std::uint16_t, Img_Palette_Entries> Palette{};
    std::array<TRgb_Triple, Img_Palette_Entries> Palette_Rgb{};
    std::int32_t Palette_Count = 0;
    std::array<std::uint8_t, Img_Pixel_Capacity> Pixels{};
    std::array<std::array<std::uint16_t, Img_Name_Words>, 2> Name_Images{};

    std::uint16_t Get_Width() const { return Header[6]; }
    std::uint16_t Get_Height() const { return Header[7]; }
    void Set_Size(std::uint16_t width, std::uint16_t height);

    // Palette_Rgb[i] = Color555_To_Rgb(Palette[i]) for all 256 entries.
    void Palette_To_Rgb();

    // True only when file_size == height x 288 + 5,196 and all 30 header words equal the
    // template for that height (offsets computed with 16-bit wrap-around).
    bool Check_Header(std::int32_t file_size) const;

    // Loads a whole IMG file. Result: 0 loaded; 1 no such file (nothing opened, document
    // untouched); 2 header short or invalid (also a valid-looking header taller than 170 rows,
    // which would not fit in Pixels); 3 palette short; 4 pixels short; 5 first name image
    // short; 6 second name image short or bytes left after it. Whatever was read before a
    // failure stays in the document. Throws platform::EInOutError when the file cannot be
    // opened or read.
    int Load_IMG_File(const std::string& path);

    // Writes header, palette, Get_Width() x Get_Height() pixels (never more than Pixels holds)
    // and both name images, replacing the file only once all of it is written.
    void Save_IMG_File(const std::string& path) const;

    // The same packing as Rgb_To_Color555.
    std::uint16_t Rgb_To_555(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

    // Raw RGB exports. Export_Circuit_Image writes Palette_Rgb[Pixels[i]] for each pixel (at
    // most the pixels that Pixels holds) and first removes a read-only attribute of its
    // destination; the other three refuse a read-only destination ("File access denied").
    void Export_Circuit_Image(const std::string& path) const;
    void Export_Circuit_Palette(const std::string& path) const;
    void Export_Circuit_Name_1(const std::string& path) const;
    void Export_Circuit_Name_2(const std::string& path) const;

    // Composition imports. Import_Circuit_Image: 0 success, 1 bad palette file, 2 a colour not
    // in the palette, 3 height out of range, 4 no such file; shows its message boxes through
    // platform::Show_Message. Name imports: 0 success, 1 wrong file size, 2 no such file.
    int Import_Circuit_Image(const std::string& path);
    int Import_Circuit_Name_1(const std::string& path);
    int Import_Circuit_Name_2(const std::string& path);

private:
    int Import_Circuit_Name(const std::string& path, int image);
};

// Clears all header words, then sets the ones that no import fills.
void Init_Composer_Header(TImg_File& document);
