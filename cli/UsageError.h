// A command line that quarnel-cli refuses as given, found after parsing (a value outside its
// rules, options that do not go together). main prints the message and the usage of the
// subcommand the command line named (of all subcommands when it named none) and exits with
// status 2. It is always thrown before anything is written.
#pragma once

#include <stdexcept>
#include <string>

namespace cli {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace cli
