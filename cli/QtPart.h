// The half of quarnel-cli that needs Qt Gui: PNG files and drawn pictures. It lives in a module,
// libquarnel-cli-qt.so beside the executable, that is loaded only when a command reads or writes
// a PNG or draws a picture. The plain conversions thus start without loading Qt at all, which
// is most of their running time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cli/PngFiles.h"
#include "img/ImgFile.h"

namespace cli {

struct Qt_Part_Functions {
    Png_Picture (*Read_Png)(const std::string& path, const Png_Size& accepted);
    void (*Write_Circuit_Image_Png)(const TImg_File& document, const std::string& path);
    void (*Write_Palette_Png)(const std::array<std::uint16_t, 256>& palette,
                              const std::string& path);
    void (*Write_Name_Png)(const std::array<std::uint16_t, Img_Name_Words>& words,
                           const std::string& path);
    // Both return false when no font was found, so that the labels were left out.
    bool (*Write_Preview)(const TImg_File& document, int scale, const std::string& path);
    bool (*Write_Palette_Picture)(const std::array<std::uint16_t, 256>& palette,
                                  const std::string& title, const std::string& path);
};

// Loads the module on first use. Throws std::runtime_error, naming the module and the reason,
// when it cannot be loaded.
const Qt_Part_Functions& Qt_Part();

} // namespace cli

// The module's one entry point.
extern "C" const cli::Qt_Part_Functions* quarnel_cli_qt_part();
