// quarnel-cli: the command-line companion of Quarnel Composer, for batch work without a window.
// Everything but the process's own set-up is in the quarnel_cli library (cli/Program.h).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Output.h"
#include "cli/Program.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"

int main(int argc, char* argv[]) {
    // Ctrl-C or a kill in the middle of a write leaves no temporary file beside the destination.
    platform::removeTemporaryFilesOnSignals();

    platform::useUtf8StandardOutput();
    const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
    return cli::runProgram(arguments, cli::Output(stdout, stderr));
}
