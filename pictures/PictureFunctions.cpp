#include "pictures/PictureFunctions.h"

#include "pictures/Pictures.h"
#include "pictures/PngFiles.h"

namespace pictures {

namespace {

bool writePreview(const img::ImgFile& document, int scale, const std::string& path) {
    GuiSession gui;
    writePngImage(previewPicture(document, scale, gui.hasFont()), path);
    return gui.hasFont();
}

bool writePalettePicture(const colour::PaletteWords& palette, const std::string& title,
                         const std::string& path) {
    GuiSession gui;
    writePngImage(palettePicture(palette, title, gui.hasFont()), path);
    return gui.hasFont();
}

const PictureFunctions Functions = {
    readPng, writeCircuitImagePng, writePalettePng, writeNamePng, writePreview, writePalettePicture,
};

} // namespace

const PictureFunctions& pictureFunctions() {
    return Functions;
}

} // namespace pictures
