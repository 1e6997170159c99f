/*
 * Wraps each painter in a GuiSession and returns its page as plain RGB triples, so callers handle
 * no Qt type. The session must come first: asking for fonts and drawing text need an application
 * object.
 */
#include "pictures/PictureFunctions.h"

#include "pictures/Pictures.h"

namespace pictures {

namespace {

DrawnPicture drawPreview(const img::ImgFile& document, int scale) {
    GuiSession gui;
    DrawnPicture picture = rgbPixels(previewPicture(document, scale, gui.hasFont()));
    picture.labelled = gui.hasFont();
    return picture;
}

DrawnPicture drawPalette(const colour::PaletteWords& palette, const std::string& title) {
    GuiSession gui;
    DrawnPicture picture = rgbPixels(palettePicture(palette, title, gui.hasFont()));
    picture.labelled = gui.hasFont();
    return picture;
}

DrawnPicture drawFits(const img::CircuitImageFits& fits, int scale) {
    GuiSession gui;
    DrawnPicture picture = rgbPixels(fitsPicture(fits, scale, gui.hasFont()));
    picture.labelled = gui.hasFont();
    return picture;
}

// Filled by position: the order here must follow the members of PictureFunctions.
const PictureFunctions Functions = {drawPreview, drawPalette, drawFits};

} // namespace

const PictureFunctions& pictureFunctions() {
    return Functions;
}

} // namespace pictures
