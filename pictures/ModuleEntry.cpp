// The entry point of the picture module: the PNG and picture functions for quarnel-cli.
#include "pictures/PictureFunctions.h"
#include "pictures/Pictures.h"
#include "pictures/PngFiles.h"

namespace pictures {

namespace {

bool Write_Preview(const ImgFile& document, int scale, const std::string& path) {
    Gui_Session gui;
    Write_Png_Image(Preview_Picture(document, scale, gui.Has_Font()), path);
    return gui.Has_Font();
}

bool Write_Palette_Picture(const Palette_Words& palette, const std::string& title,
                           const std::string& path) {
    Gui_Session gui;
    Write_Png_Image(Palette_Picture(palette, title, gui.Has_Font()), path);
    return gui.Has_Font();
}

const Picture_Functions Functions = {
    Read_Png, Write_Circuit_Image_Png, Write_Palette_Png, Write_Name_Png,
    Write_Preview, Write_Palette_Picture,
};

} // namespace

} // namespace pictures

extern "C" __attribute__((visibility("default"))) const pictures::Picture_Functions*
quarnel_picture_functions() {
    return &pictures::Functions;
}
