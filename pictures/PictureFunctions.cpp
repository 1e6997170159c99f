#include "pictures/PictureFunctions.h"

#include "pictures/Pictures.h"
#include "pictures/Png.h"

namespace pictures {

namespace {

DrawnPicture drawPreview(const img::ImgFile& document, int scale) {
    GuiSession gui;
    return {pngBytes(previewPicture(document, scale, gui.hasFont())), gui.hasFont()};
}

DrawnPicture drawPalette(const colour::PaletteWords& palette, const std::string& title) {
    GuiSession gui;
    return {pngBytes(palettePicture(palette, title, gui.hasFont())), gui.hasFont()};
}

DrawnPicture drawFits(const img::CircuitImageFits& fits, int scale) {
    GuiSession gui;
    return {pngBytes(fitsPicture(fits, scale, gui.hasFont())), gui.hasFont()};
}

const PictureFunctions Functions = {
    decodePng, encodeIndexedPng, encodeRgbPng, drawPreview, drawPalette, drawFits,
};

} // namespace

const PictureFunctions& pictureFunctions() {
    return Functions;
}

} // namespace pictures
