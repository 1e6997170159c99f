// quarnel-cli: the command-line companion of Quarnel Composer, for batch work without a window.
// This is the one place where failures are caught: each becomes the text the window's error
// display would show, on standard error, and an exit status.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <CLI/Error.hpp>

#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/Output.h"
#include "cli/UsageError.h"
#include "platform/CommandLine.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

int failure(const std::string& message) {
    cli::printErr(platform::errorDisplayText(message));
    return 1;
}

// Named by the file it is about: "alder.img: File not found."
int failure(const platform::IoError& error) {
    cli::printErr(cli::ioFailureText(error));
    return 1;
}

int refused(const cli::CommandLine& line, const std::string& message) {
    cli::printErr("quarnel-cli: " + message);
    cli::printErr(line.usage());
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    // Ctrl-C or a kill in the middle of a write leaves no temporary file beside the destination.
    platform::removeTemporaryFilesOnSignals();

    platform::useUtf8StandardOutput();
    const std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);

    int status = 0;
    try {
        cli::CommandLine line;
        try {
            status = line.run(arguments);
        } catch (const CLI::CallForHelp&) {
            cli::printOut(line.help());
        } catch (const CLI::ParseError& error) {
            return refused(line, error.what());
        } catch (const cli::UsageError& error) {
            return refused(line, error.what());
        }
    } catch (const platform::IoError& error) {
        return failure(error);
    } catch (const platform::ConvertError& error) {
        return failure(error.what());
    } catch (const std::exception& error) {
        return failure(error.what());
    }

    // Output that could not be written (a full disk behind a redirection) is a failure too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return failure(platform::ioErrorText(errno));
    return status;
}
