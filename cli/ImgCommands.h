// The subcommands about IMG files: img-info, img-extract and img-compose. Each returns the exit
// status (0 done, 1 failed with the reason on standard error) and may throw UsageError before
// anything is written; the core's errors pass through to main.
#pragma once

#include "cli/CommandArguments.h"
#include "cli/Output.h"

namespace cli {

int imgInfo(const CommandArguments& command, const Output& output);
int imgExtract(const CommandArguments& command, const Output& output);
int imgCompose(const CommandArguments& command, const Output& output);

} // namespace cli
