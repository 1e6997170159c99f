// Pictures for people who would rather look than read: an IMG file's three images on one
// labelled page, and a palette as a labelled grid of swatches. Drawing text needs a
// QGuiApplication; Gui_Session makes one that needs no display.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "img/ImgFile.h"

class QGuiApplication;

namespace pictures {

// While it lives, a QGuiApplication on the "offscreen" platform unless QT_QPA_PLATFORM names
// another. Without any font the labels are left out and a warning says why.
class Gui_Session {
public:
    Gui_Session();
    ~Gui_Session();
    bool Has_Font() const { return has_font; }

private:
    std::unique_ptr<QGuiApplication> application;
    bool has_font = false;
};

// The layout, in pixels at scale 1: a margin of 8 all round; a 16-pixel label above the circuit
// image; 8 pixels below it; a 16-pixel label row above the two name images, the first at the
// left margin and the second 144 pixels further right. Size: 304 x (H + 73), times `scale`.
constexpr int Preview_Width = 304;
constexpr int Preview_Extra_Height = 73;
constexpr int Preview_Margin = 8;
constexpr int Preview_Image_Top = 24;         // circuit image, below its label
constexpr int Preview_Names_Below_Image = 24; // name images start H + 24 below the image
constexpr int Preview_Name_2_Left = 152;

QImage Preview_Picture(const ImgFile& document, int scale, bool labels);

// The grid: a margin of 8, a 20-pixel title, then 16 x 16 cells of 36 pixels, each a 34-pixel
// swatch inside a 1-pixel border of the background, with its index in the middle. 592 x 612.
constexpr int Palette_Grid_Left = 8;
constexpr int Palette_Grid_Top = 28;
constexpr int Palette_Cell = 36;
constexpr int Palette_Picture_Width = 592;
constexpr int Palette_Picture_Height = 612;

QImage Palette_Picture(const Palette_Words& palette, const std::string& title,
                       bool labels);

} // namespace pictures
