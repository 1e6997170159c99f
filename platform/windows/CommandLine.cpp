// Arguments and output on Windows.
#include "platform/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>

#include "platform/windows/Wide.h"

namespace platform {

std::vector<std::string> commandLineArguments(int argc, char* argv[]) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) {
        for (int i = 1; i < argc; ++i)
            arguments.emplace_back(argv[i]);
        return arguments;
    }
    for (int i = 1; i < count; ++i)
        arguments.push_back(windows::toUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

namespace {
UINT consoleCodePage = 0; // the console's own, given back when the program ends
void restoreConsoleCodePage() {
    ::SetConsoleOutputCP(consoleCodePage);
}
} // namespace

void useUtf8StandardOutput() {
    // The same bytes as on every other system, whether to a file, a pipe or a console (which
    // starts a new line at "\n" alone).
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // A console also takes the terminal sequences that the progress line uses ("\r\x1b[K").
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE handle = ::GetStdHandle(which);
        DWORD mode = 0;
        if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode))
            ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    const UINT current = ::GetConsoleOutputCP();
    if (current == 0 || current == CP_UTF8 || consoleCodePage != 0)
        return;
    if (::SetConsoleOutputCP(CP_UTF8)) {
        consoleCodePage = current;
        std::atexit(restoreConsoleCodePage);
    }
}

namespace {

// The file's identity on its volume, through a handle that reads nothing (a folder too).
bool fileIdentity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
    return ::GetFileInformationByHandle(handle, &information) != 0;
}

// The console's own names, which reach it whatever the current folder.
bool namesConsole(std::wstring path) {
    std::transform(path.begin(), path.end(), path.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    std::replace(path.begin(), path.end(), L'/', L'\\');
    for (const wchar_t* name : {L"CON", L"CONOUT$", L"\\\\.\\CON", L"\\\\.\\CONOUT$"}) {
        if (path == name)
            return true;
    }
    return false;
}

} // namespace

bool isTerminal(std::FILE* stream) {
    const int fd = ::_fileno(stream);
    const auto handle =
        fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

bool sameFileAsStream(const std::string& path, std::FILE* stream) {
    const int fd = ::_fileno(stream);
    const auto handle =
        fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR: {
        DWORD mode = 0;
        return ::GetConsoleMode(handle, &mode) && namesConsole(windows::toWide(path));
    }
    case FILE_TYPE_DISK: {
        // A path in the device namespace (\\.\pipe\name) is no file on a disk, and opening
        // it could take a pipe's instance.
        if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0)
            return false;
        // Opened for no access at all: nothing is read, nobody is hindered.
        HANDLE named = ::CreateFileW(windows::systemPath(path).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (named == INVALID_HANDLE_VALUE)
            return false;
        BY_HANDLE_FILE_INFORMATION open{};
        BY_HANDLE_FILE_INFORMATION other{};
        const bool same = fileIdentity(handle, open) && fileIdentity(named, other) &&
                          open.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
                          open.nFileIndexHigh == other.nFileIndexHigh &&
                          open.nFileIndexLow == other.nFileIndexLow;
        ::CloseHandle(named);
        return same;
    }
    default:
        // A pipe has no name that a command line would give.
        return false;
    }
}

} // namespace platform
