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
#include "cli/Output.h"
#include "cli/UsageError.h"
#include "platform/CommandLine.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

int Failure(const std::string& message) {
    cli::Print_Err(platform::Error_Display_Text(message));
    return 1;
}

int Refused(const cli::Command_Line& line, const std::string& message) {
    cli::Print_Err("quarnel-cli: " + message);
    cli::Print_Err(line.Usage());
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    // Ctrl-C or a kill in the middle of a write leaves no temporary file beside the destination.
    platform::Remove_Temporary_Files_On_Signals();

    platform::Use_Utf8_Standard_Output();
    const std::vector<std::string> arguments = platform::Command_Line_Arguments(argc, argv);

    int status = 0;
    try {
        cli::Command_Line line;
        try {
            status = line.Run(arguments);
        } catch (const CLI::CallForHelp&) {
            cli::Print_Out(line.Help());
        } catch (const CLI::ParseError& error) {
            return Refused(line, error.what());
        } catch (const cli::Usage_Error& error) {
            return Refused(line, error.what());
        }
    } catch (const platform::IoError& error) {
        return Failure(error.what());
    } catch (const platform::ConvertError& error) {
        return Failure(error.what());
    } catch (const std::exception& error) {
        return Failure(error.what());
    }

    // Output that could not be written (a full disk behind a redirection) is a failure too.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Failure(platform::Io_Error_Text(errno));
    return status;
}
