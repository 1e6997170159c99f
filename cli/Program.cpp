#include "cli/Program.h"

#include <cerrno>
#include <exception>

#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/UsageError.h"
#include "platform/Errors.h"

namespace cli {

namespace {

int failure(const Output& output, const std::string& message) {
    output.printError(platform::errorDisplayText(message));
    return 1;
}

// Named by the file it is about: "alder.img: File not found."
int failure(const Output& output, const platform::IoError& error) {
    output.printError(ioFailureText(error));
    return 1;
}

int refused(const Output& output, const CommandLine& line, const std::string& message) {
    output.printError("quarnel-cli: " + message);
    output.printError(line.usage());
    return 2;
}

} // namespace

int runProgram(const std::vector<std::string>& arguments, const Output& output) {
    int status = 0;
    try {
        CommandLine line;
        try {
            status = line.run(arguments, output);
        } catch (const UsageError& error) {
            return refused(output, line, error.what());
        }
    } catch (const platform::IoError& error) {
        return failure(output, error);
    } catch (const platform::ConvertError& error) {
        return failure(output, error.what());
    } catch (const std::exception& error) {
        return failure(output, error.what());
    }

    // Output that could not be written (a full disk behind a redirection) is a failure too.
    if (output.outputFailed())
        return failure(output, platform::ioErrorText(errno));
    return status;
}

} // namespace cli
