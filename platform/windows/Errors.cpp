// Error numbers and texts on Windows: the numbers are GetLastError()'s.
#include "platform/Errors.h"

#include <windows.h>

#include "platform/FileSystem.h"
#include "platform/windows/Wide.h"

namespace platform {

std::string Io_Error_Text(int os_error, bool missing_folder) {
    switch (os_error) {
    case ERROR_FILE_NOT_FOUND:
        return missing_folder ? "Invalid filename" : "File not found";
    case ERROR_PATH_NOT_FOUND:
        return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_ACCESS_DENIED:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(os_error);
    }
}

[[noreturn]] void Raise_Io_Error(int os_error, const std::string& path) {
    bool missing_folder = false;
    if (os_error == ERROR_FILE_NOT_FOUND) {
        const std::string folder = Folder_Of(path);
        if (!folder.empty()) {
            const DWORD attributes =
                ::GetFileAttributesW(windows::System_Path(folder).c_str());
            missing_folder = attributes == INVALID_FILE_ATTRIBUTES ||
                             (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        }
    }
    throw IoError(os_error, missing_folder);
}

[[noreturn]] void Raise_Short_Read() {
    throw IoError(ERROR_READ_FAULT);
}

} // namespace platform
