// Arguments and output on POSIX systems: the arguments are taken as they are (UTF-8 in any
// usual locale), and output is written as it is.
#include "platform/CommandLine.h"

namespace platform {

std::vector<std::string> commandLineArguments(int argc, char* argv[]) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

void useUtf8StandardOutput() {}

} // namespace platform
