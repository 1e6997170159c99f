#include "cli/PictureModule.h"

#include <dlfcn.h>

#include <stdexcept>

#include "platform/Program.h"

namespace cli {

namespace {
const char* const Module_Name = "libquarnel-cli-qt.so";
} // namespace

const pictures::Picture_Functions& Picture_Module() {
    static const pictures::Picture_Functions* functions = nullptr;
    if (functions)
        return *functions;
    const std::string path = platform::Program_Folder() + Module_Name;
    // Never unloaded: Qt keeps state until the process ends.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error("PNG files and pictures need '" + path +
                                 "', which could not be loaded (" + ::dlerror() + ")");
    auto entry =
        reinterpret_cast<const pictures::Picture_Functions* (*)()>(
        ::dlsym(module, "quarnel_picture_functions"));
    if (!entry)
        throw std::runtime_error("'" + path + "' is not quarnel-cli's picture module");
    functions = entry();
    return *functions;
}

} // namespace cli
