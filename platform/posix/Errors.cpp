// Error numbers and texts on POSIX systems.
#include "platform/Errors.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace platform {

std::string ioErrorText(int osError, bool missingFolder) {
    switch (osError) {
    case ENOENT:
        return missingFolder ? "Invalid filename" : "File not found";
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
        return "I/O error " + std::to_string(osError);
    }
}

[[noreturn]] void raiseIoError(int osError, const std::string& path) {
    bool missingFolder = false;
    if (osError == ENOENT) {
        std::string folder = folderOf(path);
        if (!folder.empty()) {
            struct stat info {};
            missingFolder = ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
        }
    }
    throw IoError(osError, missingFolder).about(path);
}

[[noreturn]] void raiseFileNotFound(const std::string& path) {
    throw IoError(ENOENT).about(path);
}

std::string fileNotFoundText() {
    return ioErrorText(ENOENT);
}

[[noreturn]] void raiseShortRead() {
    throw IoError(EIO);
}

} // namespace platform
