// The program's folder; the executable's path comes from posix/ or windows/.
#include "platform/Program.h"

#include <cstdio>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"
#include "platform/ProgramShared.h"

namespace platform {

std::string Program_Folder() {
    return Folder_Of(shared::Executable_Path());
}

} // namespace platform
