// The part of the tool that needs Qt Gui: the pictures drawn for people (previews, palette
// swatches with their labels). quarnel-cli loads them from its picture module,
// libquarnel-cli-qt.so, only when a command draws a picture (cli/PictureModule.h), so that every
// other command, PNG files included, starts without loading Qt at all; the window links them.
// Each function draws into pixels in memory: PictureFiles.h encodes them with the PNG codec
// (Png.h) and writes the file. No Qt here: both sides include this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "colour/PaletteFile.h"
#include "img/CircuitImageFits.h"
#include "img/ImgFile.h"

namespace pictures {

// A picture drawn: `width` x `height` pixels as RGB triples, rows from top to bottom;
// `labelled` is false when no font was found, so that the labels were left out.
struct DrawnPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> triples;
    bool labelled = false;
};

struct PictureFunctions {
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
