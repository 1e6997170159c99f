// The executable's path and the user's data folder on Linux.
#include "platform/Program.h"
#include "platform/ProgramShared.h"

#include <cerrno>
#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace platform {

namespace shared {

std::string executablePath() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length < 0)
        throw IoError(errno);
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace shared

std::string userDataFolder() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    std::string home = variable("HOME");
    if (home.empty()) {
        // Started without HOME (a service, env -i): the user database still knows the folder.
        if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
            home = user->pw_dir;
    }
    return dataFolderFor(variable("XDG_DATA_HOME"), home);
}

} // namespace platform
