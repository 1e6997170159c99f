// The executable's path on Windows.
#include "platform/ProgramShared.h"

#include <windows.h>

#include "platform/Errors.h"
#include "platform/windows/Wide.h"

namespace platform::shared {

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

} // namespace platform::shared
