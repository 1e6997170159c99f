// The subcommands about the track list: circuits-write and circuits-read. Each returns the exit
// status (0 done, 1 failed with the reason on standard error) and may throw UsageError before
// anything is written; the core's errors pass through to main.
#pragma once

#include "cli/CommandArguments.h"
#include "cli/Output.h"

namespace cli {

int circuitsWrite(const CommandArguments& command, const Output& output);
int circuitsRead(const CommandArguments& command, const Output& output);

} // namespace cli
