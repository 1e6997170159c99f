#include "cli/PictureCommands.h"

#include <memory>

#include "cli/CommandSupport.h"
#include "cli/OptionValues.h"
#include "cli/Output.h"
#include "cli/PictureModule.h"
#include "img/ImgFile.h"

namespace cli {

namespace {

const char* const No_Font =
    "No font was found, so the labels were left out (install fonts-dejavu-core).";

// Pixels per image pixel in a preview.
constexpr FieldRange Preview_Scale{1, 16};

} // namespace

int Preview(const Command_Arguments& command) {
    int scale = 2;
    if (const std::string* text = command.Option("scale"))
        scale = Whole_Number("scale", *text, Preview_Scale);
    auto document = std::make_unique<ImgFile>();
    const Load_Result result = document->Load_IMG_File(command.Argument);
    if (result != Load_Result::Loaded) {
        Print_Err(Error_Field_Text(result));
        return 1;
    }
    if (!Picture_Module().Write_Preview(*document, scale, command.Required("output")))
        Print_Err(No_Font);
    return 0;
}

int Palette_Show(const Command_Arguments& command) {
    const std::string palette_path = Palette_Path(command);
    const std::string& destination = command.Required("output");
    const auto words = Read_Exact_Palette(palette_path, destination);
    if (!words)
        return 1;
    if (!Picture_Module().Write_Palette_Picture(*words, "Palette.555: " + palette_path, destination))
        Print_Err(No_Font);
    return 0;
}

} // namespace cli
