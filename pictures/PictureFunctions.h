// The PNG and picture functions, the part of the tool that needs Qt Gui. quarnel-cli loads them
// from its picture module, libquarnel-cli-qt.so, only when a command reads or writes a PNG or
// draws a picture (cli/PictureModule.h), so that the plain conversions start without loading Qt
// at all, which is most of their running time; the window links them. No Qt here: both sides
// include this header.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "img/ImgFile.h"
#include "pictures/PngFiles.h"

namespace pictures {

struct PictureFunctions {
    PngPicture (*readPng)(const std::string& path, const PngSize& accepted);
    void (*writeCircuitImagePng)(const img::ImgFile& document, const std::string& path);
    void (*writePalettePng)(const colour::PaletteWords& palette, const std::string& path);
    void (*writeNamePng)(const std::array<std::uint16_t, img::ImgNameWords>& words,
                         const std::string& path);
    // Both return false when no font was found, so that the labels were left out.
    bool (*writePreview)(const img::ImgFile& document, int scale, const std::string& path);
    bool (*writePalettePicture)(const colour::PaletteWords& palette, const std::string& title,
                                const std::string& path);
};

// The functions, for a program that links them (the window, and the module's entry point). The
// two drawing functions make a QGuiApplication of their own only where none exists.
const PictureFunctions& pictureFunctions();

} // namespace pictures

// The module's one entry point.
extern "C" const pictures::PictureFunctions* quarnel_picture_functions();
