// Arguments and console on Windows.
#include "platform/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>

#include "platform/windows/Wide.h"

namespace platform {

std::vector<std::string> Command_Line_Arguments(int argc, char* argv[]) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) {
        for (int i = 1; i < argc; ++i)
            arguments.emplace_back(argv[i]);
        return arguments;
    }
    for (int i = 1; i < count; ++i)
        arguments.push_back(windows::To_Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

namespace {
UINT console_code_page = 0; // the console's own, given back when the program ends
void Restore_Console_Code_Page() { ::SetConsoleOutputCP(console_code_page); }
} // namespace

void Use_Utf8_Console() {
    // Without a console (output to a file or a pipe) this does nothing: the bytes go out as
    // they are.
    const UINT current = ::GetConsoleOutputCP();
    if (current == 0 || current == CP_UTF8 || console_code_page != 0)
        return;
    if (::SetConsoleOutputCP(CP_UTF8)) {
        console_code_page = current;
        std::atexit(Restore_Console_Code_Page);
    }
}

} // namespace platform
