// The subcommands that draw pictures for people who would rather look than read: preview and
// palette-show. Each returns the exit status (0 done, 1 failed with the reason on standard
// error) and may throw Usage_Error before anything is written; the core's errors pass through
// to main.
#pragma once

#include "cli/CommandArguments.h"

namespace cli {

int Preview(const Command_Arguments& command);
int Palette_Show(const Command_Arguments& command);

} // namespace cli
