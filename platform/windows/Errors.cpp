// Error numbers and texts on Windows: the numbers are GetLastError()'s.
#include "platform/Errors.h"

#include <windows.h>

#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"
#include "platform/windows/Wide.h"

namespace platform {

// Maps GetLastError() numbers to short texts and longer reasons, and throws them as IoErrors.
// raiseIoError checks the folder for the file-not-found number, then attaches what ioFailureReason
// returns. raiseFileNotFound and raiseShortRead throw directly, without either step.
std::string ioErrorText(int osError, bool missingFolder) {
    switch (osError) {
    case ERROR_FILE_NOT_FOUND:
        return missingFolder ? "Invalid filename" : "File not found";
    case ERROR_PATH_NOT_FOUND:
        return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_ACCESS_DENIED:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(osError);
    }
}

[[noreturn]] void raiseIoError(int osError, const std::string& path) {
    bool missingFolder = false;
    // ERROR_PATH_NOT_FOUND needs no such check: ioErrorText gives it "Invalid filename" whatever
    // the flag says.
    if (osError == ERROR_FILE_NOT_FOUND) {
        const std::string folder = folderOf(path);
        if (!folder.empty()) {
            const DWORD attributes = ::GetFileAttributesW(windows::systemPath(folder).c_str());
            // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a failed
            // query has to be caught by this comparison or it would pass for an existing folder.
            missingFolder = attributes == INVALID_FILE_ATTRIBUTES ||
                            (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        }
    }
    throw IoError(osError, missingFolder).about(path).because(ioFailureReason(osError, path));
}

std::string ioFailureReason(int osError, const std::string& path) {
    switch (osError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return shared::noSpaceReason(path);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return shared::missingFolderReason(path);
    case ERROR_ACCESS_DENIED:
        return shared::folderReason(path);
    default:
        return {};
    }
}

[[noreturn]] void raiseFileNotFound(const std::string& path) {
    throw IoError(ERROR_FILE_NOT_FOUND).about(path);
}

std::string fileNotFoundText() {
    return ioErrorText(ERROR_FILE_NOT_FOUND);
}

[[noreturn]] void raiseShortRead() {
    // ERROR_READ_FAULT is 30 and has no case of its own, so ioErrorText turns it into "I/O error
    // 30".
    throw IoError(ERROR_READ_FAULT);
}

} // namespace platform
