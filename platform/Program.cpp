#include "platform/Program.h"

#include <cerrno>
#include <cstdio>
#include <limits.h>
#include <unistd.h>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace platform {

std::string Program_Folder() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length < 0)
        throw EInOutError(errno);
    return Folder_Of(std::string(buffer, static_cast<std::size_t>(length)));
}

} // namespace platform
