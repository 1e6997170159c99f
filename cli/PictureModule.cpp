#include "cli/PictureModule.h"

#include <stdexcept>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Module.h"
#include "platform/Program.h"

namespace cli {

namespace {

#ifdef QUARNEL_INSTALLED_MODULE_FOLDER
// `folder` (with its trailing separator) followed by `relative`, each leading "../" taken off
// the folder. The program's folder has no symbolic links in it, so this is the folder the system
// would reach.
std::string joined(std::string folder, std::string_view relative) {
    while (relative.substr(0, 3) == "../" && folder.size() > 1) {
        folder.pop_back();
        folder.erase(folder.find_last_of('/') + 1);
        relative.remove_prefix(3);
    }
    return folder + std::string(relative);
}
#endif

// The module beside the program (a build folder or an unpacked copy) when it is there; otherwise,
// in an installed copy, the one in the private folder that the install rules gave it. A message
// about a missing module names the place beside the program.
std::string modulePath() {
    const std::string folder = platform::programFolder();
    const std::string name = platform::moduleFileName("quarnel-cli-qt");
    const std::string beside = folder + name;
#ifdef QUARNEL_INSTALLED_MODULE_FOLDER
    if (!platform::fileExists(beside)) {
        const std::string installed = joined(folder, QUARNEL_INSTALLED_MODULE_FOLDER) + name;
        if (platform::fileExists(installed))
            return installed;
    }
#endif
    return beside;
}

} // namespace

const pictures::PictureFunctions& pictureModule() {
    static const pictures::PictureFunctions* functions = nullptr;
    if (functions)
        return *functions;
    const std::string path = modulePath();
    // Never unloaded: Qt keeps state until the process ends.
    std::string reason;
    void* module = platform::loadModule(path, reason);
    if (!module)
        throw WholeBatchError("Drawn pictures need '" + path + "', which could not be loaded (" +
                              reason + ")");
    auto entry = reinterpret_cast<const pictures::PictureFunctions* (*)()>(
        platform::moduleFunction(module, "quarnel_picture_functions"));
    if (!entry)
        throw WholeBatchError("'" + path + "' is not quarnel-cli's picture module");
    functions = entry();
    return *functions;
}

} // namespace cli
