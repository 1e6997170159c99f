// The executable's path on Linux.
#include "platform/ProgramShared.h"

#include <cerrno>
#include <limits.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace platform::shared {

std::string executablePath() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length < 0)
        throw IoError(errno);
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace platform::shared
