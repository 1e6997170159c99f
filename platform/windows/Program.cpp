// The executable's path and the user's data folder on Windows.
#include "platform/Program.h"
#include "platform/ProgramShared.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/Errors.h"
#include "platform/windows/Wide.h"

namespace platform {

namespace shared {

std::string executablePath() {
    // The path may be longer than MAX_PATH: grow the buffer until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            throw IoError(static_cast<int>(::GetLastError()));
        if (length < buffer.size()) {
            buffer.resize(length);
            return windows::toUtf8(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace shared

std::string userDataFolder() {
    PWSTR found = nullptr;
    std::string folder;
    if (SUCCEEDED(
            ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &found)) &&
        found && *found)
        folder = windows::toUtf8(found) + "\\Quarnel\\";
    // Freed whether the call succeeded or not, as its contract asks.
    ::CoTaskMemFree(found);
    return folder;
}

} // namespace platform
