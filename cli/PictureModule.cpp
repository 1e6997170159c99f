#include "cli/PictureModule.h"

#include <stdexcept>

#include "platform/Module.h"
#include "platform/Program.h"

namespace cli {

const pictures::PictureFunctions& pictureModule() {
    static const pictures::PictureFunctions* functions = nullptr;
    if (functions)
        return *functions;
    const std::string path = platform::programFolder() + platform::moduleFileName("quarnel-cli-qt");
    // Never unloaded: Qt keeps state until the process ends.
    std::string reason;
    void* module = platform::loadModule(path, reason);
    if (!module)
        throw WholeBatchError("PNG files and pictures need '" + path +
                              "', which could not be loaded (" + reason + ")");
    auto entry = reinterpret_cast<const pictures::PictureFunctions* (*)()>(
        platform::moduleFunction(module, "quarnel_picture_functions"));
    if (!entry)
        throw WholeBatchError("'" + path + "' is not quarnel-cli's picture module");
    functions = entry();
    return *functions;
}

} // namespace cli
