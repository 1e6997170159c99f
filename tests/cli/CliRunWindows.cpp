// Starting quarnel-cli on Windows as a Windows program starts another: a UTF-16 command line
// through CreateProcessW, its outputs captured in files, byte for byte.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"

namespace test {

namespace {

std::wstring wide(const std::string& utf8) {
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                          CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

// One argument quoted so that CommandLineToArgvW (and the C runtime) give it back unchanged.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        quoted.push_back(*it);
    }
    quoted.push_back(L'"');
    return quoted;
}

HANDLE inheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

CliResult runProgram(const std::string& programPath, const std::vector<std::string>& arguments) {
    TempFolder capture;
    const std::string outPath = capture.path("stdout");
    const std::string errPath = capture.path("stderr");
    std::wstring commandLine = quoted(wide(programPath));
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(wide(argument));

    HANDLE out = inheritableFile(outPath);
    HANDLE err = inheritableFile(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring program = wide(programPath);
    const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(out);
    ::CloseHandle(err);
    CliResult result;
    if (!started) {
        ADD_FAILURE() << "cannot start " << programPath << ": error " << ::GetLastError();
        return result;
    }
    ::WaitForSingleObject(process.hProcess, 120000);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    result.exit = static_cast<int>(exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    const Bytes outBytes = readBytes(outPath);
    const Bytes errBytes = readBytes(errPath);
    result.out.assign(outBytes.begin(), outBytes.end());
    result.err.assign(errBytes.begin(), errBytes.end());
    return result;
}

} // namespace test
