#include "cli/PaletteCommands.h"

#include "cli/CommandSupport.h"
#include "cli/Output.h"
#include "cli/PictureModule.h"
#include "colour/PaletteFile.h"
#include "platform/FileSystem.h"

namespace cli {

// The core ignores a palette source of the wrong size without a word; here the size is judged,
// so that a batch learns that nothing was converted.
int Palette_Create(const Command_Arguments& command) {
    const std::string palette_path = Palette_Path(command);
    const std::string& source = command.Argument;
    if (Is_Png_Path(source)) {
        pictures::Png_Picture picture;
        try {
            picture = Picture_Module().Read_Png(source, pictures::Palette_Png_Size);
        } catch (const pictures::Png_Size_Error& error) {
            Print_Err("Nothing was converted: " + std::string(error.what()) + "; '" +
                      palette_path + "' was not written.");
            return 1;
        }
        const auto words = Palette_555_From_Raw(picture.Triples, Raw_Palette_Bytes);
        platform::Replace_File(palette_path, *words);
        return 0;
    }
    const platform::File_Contents raw = platform::Read_File(source, Raw_Palette_Bytes + 1);
    const auto words = Palette_555_From_Raw(raw.Bytes, raw.Size_At_Open);
    if (!words) {
        Print_Err("Nothing was converted: '" + source + "' is " +
                  std::to_string(raw.Size_At_Open) +
                  " bytes, but a raw palette must be exactly 768 bytes; '" + palette_path +
                  "' was not written.");
        return 1;
    }
    platform::Replace_File(palette_path, *words);
    return 0;
}

int Palette_Extract(const Command_Arguments& command) {
    const std::string& destination = command.Argument;
    const auto words = Read_Exact_Palette(Palette_Path(command), destination);
    if (!words)
        return 1;
    if (Is_Png_Path(destination))
        Picture_Module().Write_Palette_Png(*words, destination);
    else
        platform::Replace_File(destination, Raw_From_Palette(*words));
    return 0;
}

} // namespace cli
