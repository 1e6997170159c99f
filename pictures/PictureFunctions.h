// The part of the tool that needs Qt Gui: the PNG codec (Png.h) and the pictures drawn for people
// (previews, palette swatches). quarnel-cli loads them from its picture module,
// libquarnel-cli-qt.so, only when a command reads or writes a PNG or draws a picture
// (cli/PictureModule.h), so that the plain conversions start without loading Qt at all, which is
// most of their running time; the window links them. Every function works on bytes and
// documents in memory: the files are read and written by PictureFiles.h. No Qt here: both sides
// include this header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "colour/PaletteFile.h"
#include "img/CircuitImageFits.h"
#include "img/ImgFile.h"
#include "pictures/Png.h"

namespace pictures {

// A picture drawn as a PNG file's bytes; `labelled` is false when no font was found, so that the
// labels were left out.
struct DrawnPicture {
    std::vector<std::uint8_t> png;
    bool labelled = false;
};

struct PictureFunctions {
    PngPicture (*decodePng)(std::span<const std::uint8_t> bytes, const PngSize& accepted,
                            const std::string& name);
    std::vector<std::uint8_t> (*encodeIndexedPng)(int width, int height,
                                                  std::span<const std::uint8_t> indices,
                                                  std::span<const colour::RgbTriple> table);
    std::vector<std::uint8_t> (*encodeRgbPng)(int width, int height,
                                              std::span<const std::uint8_t> triples);
    // The preview of a document (Pictures.h), at `scale` pixels a pixel.
    DrawnPicture (*drawPreview)(const img::ImgFile& document, int scale);
    // A palette as a labelled grid of swatches, `title` above it.
    DrawnPicture (*drawPalette)(const colour::PaletteWords& palette, const std::string& title);
    // A picture as painted and its two fits side by side, with their numbers (Pictures.h), at
    // `scale` pixels a pixel.
    DrawnPicture (*drawFits)(const img::CircuitImageFits& fits, int scale);
};

// The functions, for a program that links them (the window, and the module's entry point). The
// two drawing functions make a QGuiApplication of their own only where none exists.
const PictureFunctions& pictureFunctions();

} // namespace pictures

// The module's one entry point.
extern "C" const pictures::PictureFunctions* quarnel_picture_functions();
