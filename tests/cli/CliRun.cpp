#include "CliRun.h"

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

std::string describe(const CliResult& result) {
    return "exit " + std::to_string(result.exit) + "\n--- stdout:\n" + result.out +
           "--- stderr:\n" + result.err;
}

Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace test
