#include "cli/CommandSupport.h"

#include <algorithm>
#include <cctype>

#include "cli/Output.h"
#include "platform/Program.h"

namespace cli {

bool isPngPath(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

std::string chosenPalettePath(const CommandArguments& command) {
    if (const std::string* path = command.option("palette-file"))
        return *path;
    return colour::palette555Path(platform::programFolder());
}

std::optional<colour::PaletteWords> readExactPalette(const std::string& palette,
                                                     const std::string& destination) {
    const colour::Palette555Contents contents = colour::readPalette555(palette);
    if (!contents.exact()) {
        printErr("Nothing was converted: '" + palette + "' is " +
                 std::to_string(contents.fileSize) +
                 " bytes, but a Palette.555 must be exactly 512 bytes; '" + destination +
                 "' was not written.");
        return std::nullopt;
    }
    return contents.words();
}

void printBox(const std::optional<img::Message>& box) {
    if (!box)
        return;
    if (box->kind == img::MessageKind::Error)
        printErr(box->text);
    else
        printOut(box->text);
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace cli
