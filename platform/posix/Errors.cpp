// Error numbers and texts on POSIX systems.
#include "platform/Errors.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace platform {

std::string Io_Error_Text(int os_error, bool missing_folder) {
    switch (os_error) {
    case ENOENT:
        return missing_folder ? "Invalid filename" : "File not found";
    case ENOTDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(os_error);
    }
}

[[noreturn]] void Raise_Io_Error(int os_error, const std::string& path) {
    bool missing_folder = false;
    if (os_error == ENOENT) {
        std::string folder = Folder_Of(path);
        if (!folder.empty()) {
            struct stat info {};
            missing_folder = ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
        }
    }
    throw IoError(os_error, missing_folder);
}

[[noreturn]] void Raise_Short_Read() {
    throw IoError(EIO);
}

} // namespace platform
