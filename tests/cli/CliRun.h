// Runs the real quarnel-cli executable with the given arguments and captures what it printed.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.h"

namespace test {

struct CliResult {
    int exit = -1; // the exit status, or 128 + signal (POSIX)
    std::string out;
    std::string err;
};

// The quarnel-cli executable of this build.
std::string cliPath();

// The arguments go to the program as they are: no shell sees them.
CliResult runCli(const std::vector<std::string>& arguments);

// The same for another copy of the executable.
CliResult runProgram(const std::string& program, const std::vector<std::string>& arguments);

#ifndef _WIN32
// The same, with standard error on a pseudo-terminal (for what is shown only on a terminal).
// Err then holds what the terminal received; keep it short (a few kilobytes at most).
CliResult runCliOnTerminal(const std::vector<std::string>& arguments);
#endif

// Environment variables set for the programs started while it lives (this process's own
// environment, which they inherit), given back as they were at its end.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<std::string, std::string>> variables);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Previous {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<Previous> m_previous;
};

// For failure messages: the exit status and both outputs.
std::string describe(const CliResult& result);

// Bytes of a text, for writing fixtures.
Bytes toBytes(const std::string& text);

} // namespace test
