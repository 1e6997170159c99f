// The program's folder and the rule for the user's data folder; the executable's path and the
// environment come from posix/ or windows/.
#include "platform/Program.h"

#include <cstdio>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"
#include "platform/ProgramShared.h"

namespace platform {

std::string programFolder() {
    return folderOf(shared::executablePath());
}

std::string dataFolderFor(const std::string& xdgDataHome, const std::string& home) {
    auto withoutTrailingSlashes = [](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder == "/" ? std::string() : folder;
    };
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
        return withoutTrailingSlashes(xdgDataHome) + "/quarnel/";
    if (!home.empty() && home.front() == '/')
        return withoutTrailingSlashes(home) + "/.local/share/quarnel/";
    return {};
}

} // namespace platform
