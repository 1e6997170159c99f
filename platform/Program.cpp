// The program's folder; the executable's path comes from posix/ or windows/.
#include "platform/Program.h"

#include <cstdio>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"
#include "platform/ProgramShared.h"

namespace platform {

namespace {
std::string& Folder_Override() {
    static std::string folder;
    return folder;
}
} // namespace

std::string Program_Folder() {
    if (!Folder_Override().empty())
        return Folder_Override();
    return Folder_Of(shared::Executable_Path());
}

void Set_Program_Folder(const std::string& folder) {
    Folder_Override() = folder;
    if (!folder.empty() && !shared::Is_Folder_Separator(folder.back()))
        Folder_Override() += shared::Preferred_Separator;
}

} // namespace platform
