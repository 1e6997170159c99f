// Pictures for people who would rather look than read: an IMG file's three images on one
// labelled page, and a palette as a labelled grid of swatches. Drawing text needs a
// QGuiApplication; GuiSession makes one that needs no display.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "colour/Rgb555.h"
#include "img/CircuitImageFits.h"
#include "img/ImgFile.h"
#include "pictures/PictureFunctions.h"

class QGuiApplication;

namespace pictures {

// While it lives, a QGuiApplication on the "offscreen" platform unless QT_QPA_PLATFORM names
// another; where the program already has an application (the window), that one. Without a font
// that has the labels' characters, the labels are left out and a warning says why.
class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    bool hasFont() const { return m_hasFont; }

private:
    std::unique_ptr<QGuiApplication> m_application;
    bool m_hasFont = false;
};

// The layout, in pixels at scale 1: a margin of 8 all round; a 16-pixel label above the circuit
// image; 8 pixels below it; a 16-pixel label row above the two name images, the first at the
// left margin and the second 144 pixels further right. Size: 304 x (H + 73), times `scale`.
constexpr int PreviewWidth = 304;
constexpr int PreviewExtraHeight = 73;
constexpr int PreviewMargin = 8;
constexpr int PreviewImageTop = 24;        // circuit image, below its label
constexpr int PreviewNamesBelowImage = 24; // name images start H + 24 below the image
constexpr int PreviewName2Left = 152;

// Rows beyond the 170 that a document holds are not drawn, whatever its header says; an IMG of
// no rows gives the labels and name images alone.
QImage previewPicture(const img::ImgFile& document, int scale, bool labels);

// The grid: a margin of 8, a 20-pixel title, then 16 x 16 cells of 36 pixels, each a 34-pixel
// swatch inside a 1-pixel border of the background, with its index in the middle. 592 x 612.
constexpr int PaletteGridLeft = 8;
constexpr int PaletteGridTop = 28;
constexpr int PaletteCell = 36;
constexpr int PalettePictureWidth = 592;
constexpr int PalettePictureHeight = 612;

QImage palettePicture(const colour::PaletteWords& palette, const std::string& title, bool labels);

// ---- A picture and its fits -------------------------------------------------------------------

// At the game's pixel size, one pixel a pixel: the picture as it was painted, and a fit as it
// will stand in the IMG (its indices in Palette.555's colours). Null images where the fit failed.
QImage paintedImage(const img::CircuitImageFits& fits);
QImage fitImage(const img::CircuitImageFits& fits, img::RemapMode mode);

// The painted picture and both fits side by side, in pixels at scale 1: a margin of 8 all round;
// three panels of 288 x H, 8 apart, the first at the left margin; a 16-pixel title above each
// picture; below each, after 4 pixels, its numbers in a box of 42 (three lines). Size:
// 896 x (H + 78), times `scale`. The panels: painted, nearest, dithered.
constexpr int FitsWidth = 896;
constexpr int FitsExtraHeight = 78;
constexpr int FitsMargin = 8;
constexpr int FitsPanelStep = 296; // from one panel's left edge to the next
constexpr int FitsImageTop = 24;
constexpr int FitsNumbersGap = 4;
constexpr int FitsNumbersHeight = 42;

// The fits' titles and the line below each picture: the painted picture's size, and each fit's
// remapSummaryText().
std::string fitTitle(img::RemapMode mode);
std::string paintedTitle(const img::CircuitImageFits& fits);

// A picture of the fits of a picture that was imported; one that failed gives the titles alone.
QImage fitsPicture(const img::CircuitImageFits& fits, int scale, bool labels);

// The painted picture (288 x `height` RGB triples) with every pixel whose colour is one of
// `colours` shown in `mark` instead, so that a list of colours can show where they are. No
// more rows than the triples given hold: a short picture gives the rows it has.
QImage markedColours(std::span<const std::uint8_t> painted, int height,
                     std::span<const colour::RgbTriple> colours, QRgb mark);

// Any picture's pixels as RGB triples, for the PNG codec (`labelled` left false). Throws
// std::runtime_error when there is no memory for them.
DrawnPicture rgbPixels(const QImage& image);

} // namespace pictures
