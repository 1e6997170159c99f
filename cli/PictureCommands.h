// The subcommands that draw pictures for people who would rather look than read: preview and
// palette-show. Each returns the exit status (0 done, 1 failed with the reason on standard
// error) and may throw UsageError before anything is written; the core's errors pass through
// to main.
#pragma once

#include "cli/CommandArguments.h"
#include "cli/Output.h"

namespace cli {

int preview(const CommandArguments& command, const Output& output);
int paletteShow(const CommandArguments& command, const Output& output);

} // namespace cli
