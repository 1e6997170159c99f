// A command line that quarnel-cli refuses as given. main prints the message and the usage of the
// subcommand it names (of all subcommands when it names none) and exits with status 2. It is
// always thrown before anything is written.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace cli {

class Usage_Error : public std::runtime_error {
public:
    explicit Usage_Error(const std::string& message, std::string command = {})
        : std::runtime_error(message), command(std::move(command)) {}
    const std::string& Command() const { return command; }

private:
    std::string command;
};

} // namespace cli
