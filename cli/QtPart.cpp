/*
 * Recognises PNG paths and hands out the function table of a module loaded at run time. The
 * table's address is stored once its entry point has been called, so later calls skip the loading;
 * a call that throws stores nothing, and the next one tries again.
 */
#include "cli/QtPart.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/Module.h"
#include "platform/Program.h"

namespace cli {

bool Is_Png_Path(const std::string& path) {
    // Must come first: for a shorter path, size() - 4 would wrap round and substr would throw.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

const Qt_Part_Functions& Qt_Part() {
    static const Qt_Part_Functions* functions = nullptr;
    if (functions)
        return *functions;
    const std::string path =
        platform::Program_Folder() + platform::Module_File_Name("quarnel-cli-qt");
    // Never unloaded: Qt keeps state until the process ends.
    std::string reason;
    void* module = platform::Load_Module(path, reason);
    if (!module)
        throw std::runtime_error("PNG files and pictures need '" + path +
                                 "', which could not be loaded (" + reason + ")");
    auto entry = reinterpret_cast<const Qt_Part_Functions* (*)()>(
        platform::Module_Function(module, "quarnel_cli_qt_part"));
    if (!entry)
        throw std::runtime_error("'" + path + "' is not quarnel-cli's PNG module");
    functions = entry();
    return *functions;
}

} // namespace cli
