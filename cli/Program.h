// quarnel-cli as a whole: a command line in, an exit status out. This is the one place where
// failures are caught: each becomes the text the window's error display would show, on standard
// error, and an exit status.
#pragma once

#include <string>
#include <vector>

#include "cli/Output.h"

namespace cli {

// Carries out `arguments` (the words after the program's name, in UTF-8), printing to `output`,
// and returns the exit status: 0 done; 1 the operation failed, or what it printed to standard
// output was lost; 2 the command line was refused (the reason and the usage are printed).
// Never throws.
int runProgram(const std::vector<std::string>& arguments, const Output& output);

} // namespace cli
