// Modules on Windows: DLLs.
#include "platform/Module.h"

#include <windows.h>

#include <cstring>

#include "platform/windows/Wide.h"

namespace platform {

std::string moduleFileName(const std::string& name) {
    return "lib" + name + ".dll";
}

void* loadModule(const std::string& path, std::string& reason) {
    // No message box for a missing disk or DLL: the caller reports the failure.
    DWORD previousMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    // The DLLs that the module needs are looked for in its own folder first.
    HMODULE module =
        ::LoadLibraryExW(windows::systemPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = ::GetLastError();
    ::SetThreadErrorMode(previousMode, nullptr);
    if (!module) {
        if (error == ERROR_MOD_NOT_FOUND)
            reason = "the Qt module, or a Qt DLL that it needs, is not there";
        else
            reason = "Windows error " + std::to_string(error);
    }
    return module;
}

void* moduleFunction(void* module, const char* name) {
    FARPROC function = ::GetProcAddress(static_cast<HMODULE>(module), name);
    void* address = nullptr;
    static_assert(sizeof address == sizeof function);
    std::memcpy(&address, &function, sizeof address);
    return address;
}

} // namespace platform
