// Helper of interrupt-test.sh: starts replacing two files in FOLDER, says "ready" once both
// temporary files exist, then waits to be interrupted (Ctrl-C). Exits 3 if nobody did.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/CommandLine.h"
#include "platform/FileSystem.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: quarnel_interrupt_child FOLDER\n");
        return 2;
    }
    platform::removeTemporaryFilesOnSignals();
    const std::string folder = arguments[0] + "\\";
    platform::ReplacingFile first(folder + "out.bin");
    platform::ReplacingFile second(folder + "other.bin");
    const std::vector<std::uint8_t> content(100000, 0x5A);
    first.write(content);
    std::printf("ready\n");
    std::fflush(stdout);
    ::Sleep(30000);
    std::printf("not interrupted\n");
    return 3;
}
