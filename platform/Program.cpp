#include "platform/Program.h"

#include <cerrno>
#include <cstdio>
#include <limits.h>
#include <unistd.h>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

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
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length < 0)
        throw EInOutError(errno);
    return Folder_Of(std::string(buffer, static_cast<std::size_t>(length)));
}

void Set_Program_Folder(const std::string& folder) {
    Folder_Override() = folder;
    if (!folder.empty() && folder.back() != '/')
        Folder_Override() += '/';
}

} // namespace platform
