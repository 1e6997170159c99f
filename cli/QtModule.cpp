// The entry point of libquarnel-cli-qt.so: the PNG and picture functions for quarnel-cli.
#include "cli/Pictures.h"
#include "cli/PngFiles.h"
#include "cli/QtPart.h"

namespace {

// The session is created before the picture and lives until the file is written, since drawing and
// the font query both depend on it.
bool Write_Preview(const TImg_File& document, int scale, const std::string& path) {
    cli::Gui_Session gui;
    cli::Write_Png_Image(cli::Preview_Picture(document, scale, gui.Has_Font()), path);
    return gui.Has_Font();
}

bool Write_Palette_Picture(const std::array<std::uint16_t, 256>& palette, const std::string& title,
                           const std::string& path) {
    cli::Gui_Session gui;
    cli::Write_Png_Image(cli::Palette_Picture(palette, title, gui.Has_Font()), path);
    return gui.Has_Font();
}

// Filled by position, so the order must match the members of Qt_Part_Functions.
const cli::Qt_Part_Functions Functions = {
    cli::Read_Png, cli::Write_Circuit_Image_Png, cli::Write_Palette_Png, cli::Write_Name_Png,
    Write_Preview, Write_Palette_Picture,
};

} // namespace

// C linkage keeps the name unmangled for lookup by name, and default visibility exports it even
// from a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const cli::Qt_Part_Functions*
quarnel_cli_qt_part() {
    return &Functions;
}
