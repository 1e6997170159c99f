// Runs the real quarnel-cli executable with the given arguments and captures what it printed.
#pragma once

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace test {

struct Cli_Result {
    int Exit = -1; // the exit status, or 128 + signal
    std::string Out;
    std::string Err;
    // The child's peak resident memory in KiB (wait4's ru_maxrss). The kernel starts a spawned
    // child's peak at its parent's, so it says something only while this process stays small.
    long Peak_Kib = 0;
};

// The arguments go to the program as they are: no shell sees them.
Cli_Result Run_Cli(const std::vector<std::string>& arguments);

// The same for another copy of the executable.
Cli_Result Run_Program(const std::string& program, const std::vector<std::string>& arguments);

// The same, with standard error on a pseudo-terminal (for what is shown only on a terminal).
// Err then holds what the terminal received; keep it short (a few kilobytes at most).
Cli_Result Run_Cli_On_Terminal(const std::vector<std::string>& arguments);

// For failure messages: the exit status and both outputs.
std::string Describe(const Cli_Result& result);

// Bytes of a text, for writing fixtures.
Bytes To_Bytes(const std::string& text);

} // namespace test
