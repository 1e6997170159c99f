// Arguments and output on Windows.
#include "platform/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <fcntl.h>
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
void restoreConsoleCodePage() { ::SetConsoleOutputCP(consoleCodePage); }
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

} // namespace platform
