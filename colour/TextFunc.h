// Colours: 24-bit RGB triples and 15-bit RGB555 words, and the shared palette file
// "Palette.555" (256 little-endian RGB555 words beside the executable).
#pragma once

#include <cstdint>
#include <string>

struct TRgb_Triple {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const TRgb_Triple&, const TRgb_Triple&) = default;
};

// Packs red, green, blue (elements 0, 1, 2) into an RGB555 word, dropping each channel's low
// three bits. Bit 15 of the result is always clear.
std::uint16_t Rgb_To_Color555(const std::uint8_t rgb[3]);

// Unpacks an RGB555 word; each channel comes out as its 5-bit value times 8. Bit 15 is ignored.
TRgb_Triple Color555_To_Rgb(std::uint16_t word);

// Where "Palette.555" is read and written: Program_Folder() + "Palette.555", unless another
// path was set (the command line's --palette-file).
std::string Palette_555_Path();
// Sets the path that Palette_555_Path() answers; an empty text restores the default.
void Set_Palette_555_Path(const std::string& path);

// Converts a 768-byte raw palette into "Palette.555". A source of any other size converts
// nothing and leaves "Palette.555" as it was. Throws platform::EInOutError when the source
// cannot be opened or "Palette.555" cannot be replaced; the old "Palette.555" then stays whole.
void Create_Palette_555(const std::string& source_path);

// Converts "Palette.555" into a 768-byte raw palette at destination_path. A "Palette.555" of
// any size but 512 bytes gives an empty destination. Throws platform::EInOutError when
// "Palette.555" cannot be opened (the destination is then not created) or the destination cannot
// be replaced. A destination that is "Palette.555" itself is safe: the palette is read first.
void Extract_Palette_555(const std::string& destination_path);
