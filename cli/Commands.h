// The subcommands of quarnel-cli: the table that documents them, the parsing of their options
// with QCommandLineParser, and their bodies, each a few calls into the core.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Carries out a command line (the arguments after the program name) and returns the exit
// status: 0 done, 1 the operation failed (its text is already on standard error). Throws
// Usage_Error for a command line it refuses; the core's platform::EInOutError and
// platform::EConvertError pass through to the caller.
int Run_Command_Line(const std::vector<std::string>& arguments);

// The usage lines of one subcommand, or of all of them when `command` is empty or unknown,
// followed by where to find the full help.
std::string Usage_Text(const std::string& command);

} // namespace cli
