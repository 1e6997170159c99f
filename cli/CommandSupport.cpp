#include "cli/CommandSupport.h"

#include <algorithm>
#include <cctype>

#include "cli/Output.h"
#include "platform/Program.h"

namespace cli {

bool Is_Png_Path(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

std::string Palette_Path(const Command_Arguments& command) {
    if (const std::string* path = command.Option("palette-file"))
        return *path;
    return Palette_555_Path(platform::Program_Folder());
}

std::optional<Palette_Words> Read_Exact_Palette(const std::string& palette,
                                                const std::string& destination) {
    const Palette_555_Contents contents = Read_Palette_555(palette);
    if (!contents.Exact()) {
        Print_Err("Nothing was converted: '" + palette + "' is " +
                  std::to_string(contents.File_Size) +
                  " bytes, but a Palette.555 must be exactly 512 bytes; '" + destination +
                  "' was not written.");
        return std::nullopt;
    }
    return contents.Words();
}

void Print_Box(const std::optional<Message>& box) {
    if (!box)
        return;
    if (box->Kind == Message_Kind::Error)
        Print_Err(box->Text);
    else
        Print_Out(box->Text);
}

std::string Size_Text(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace cli
