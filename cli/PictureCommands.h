// The subcommands that draw pictures for people who would rather look than read: preview and
// palette-show. Each returns the exit status (0 done, 1 failed with the reason on standard
// error) and may throw UsageError before anything is written; the core's errors pass through
// to main.
#pragma once

#include "cli/CommandArguments.h"

namespace cli {

int preview(const CommandArguments& command);
int paletteShow(const CommandArguments& command);

} // namespace cli
