// Error numbers and texts on POSIX systems.
#include "platform/Errors.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"

namespace platform {

// Turns errno values into short texts, longer reasons and thrown IoErrors. raiseIoError joins the
// parts: it finds out whether the folder itself is missing, then adds the reason that
// ioFailureReason picks for the same number and path. The other two throwers skip both steps.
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
    // ENOENT covers a missing file and a missing folder alike, so stat decides which. It may
    // overwrite errno, but osError already holds the caller's number.
    if (osError == ENOENT) {
        std::string folder = folderOf(path);
        if (!folder.empty()) {
            struct stat info {};
            missingFolder = ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
        }
    }
    throw IoError(osError, missingFolder).about(path).because(ioFailureReason(osError, path));
}

std::string ioFailureReason(int osError, const std::string& path) {
    switch (osError) {
    case ENOSPC:
        return shared::noSpaceReason(path);
    case EDQUOT:
        return shared::quotaReason(path);
    case ENOENT:
    case ENOTDIR:
        return shared::missingFolderReason(path);
    case EISDIR:
    case EACCES:
        return shared::folderReason(path);
    default:
        return {};
    }
}

[[noreturn]] void raiseFileNotFound(const std::string& path) {
    throw IoError(ENOENT).about(path);
}

std::string fileNotFoundText() {
    return ioErrorText(ENOENT);
}

[[noreturn]] void raiseShortRead() {
    // No path is attached here, and EIO has no case in ioErrorText, which gives it the numbered
    // default text.
    throw IoError(EIO);
}

} // namespace platform
