#include "CliRun.h"

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/Program.h"

namespace test {

std::string cliPath() {
#ifdef _WIN32
    // Wine and Windows know the build folder only relative to the running test.
    return platform::programFolder() + QUARNEL_CLI_RELATIVE_PATH;
#else
    return QUARNEL_CLI_PATH;
#endif
}

CliResult runCli(const std::vector<std::string>& arguments) {
    return runProgram(cliPath(), arguments);
}

namespace {

#ifdef _WIN32
// The Windows environment, which CreateProcessW hands on, in UTF-16.
std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end()); // names and values here are ASCII
}
void setVariable(const std::string& name, const std::string* value) {
    ::SetEnvironmentVariableW(wide(name).c_str(), value ? wide(*value).c_str() : nullptr);
}
bool readVariable(const std::string& name, std::string& value) {
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(wide(name).c_str(), buffer, 32768);
    if (length == 0 || length >= 32768)
        return false;
    value.assign(buffer, buffer + length); // ASCII, as above
    return true;
}
#else
void setVariable(const std::string& name, const std::string* value) {
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}
bool readVariable(const std::string& name, std::string& value) {
    const char* found = std::getenv(name.c_str());
    if (!found)
        return false;
    value = found;
    return true;
}
#endif

} // namespace

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<std::string, std::string>> variables) {
    for (const auto& [name, value] : variables) {
        Previous previous{name, false, ""};
        previous.set = readVariable(name, previous.value);
        m_previous.push_back(previous);
        setVariable(name, &value);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it)
        setVariable(it->name, it->set ? &it->value : nullptr);
}

std::string describe(const CliResult& result) {
    return "exit " + std::to_string(result.exit) + "\n--- stdout:\n" + result.out +
           "--- stderr:\n" + result.err;
}

Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace test
