// The program's folder; the executable's path comes from posix/ or windows/.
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

} // namespace platform
