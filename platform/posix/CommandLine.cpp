// Arguments and console on POSIX systems: the arguments are taken as they are (UTF-8 in any
// usual locale), and a terminal shows UTF-8 by itself.
#include "platform/CommandLine.h"

namespace platform {

std::vector<std::string> Command_Line_Arguments(int argc, char* argv[]) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

void Use_Utf8_Console() {}

} // namespace platform
