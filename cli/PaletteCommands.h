// The subcommands about Palette.555: palette-create and palette-extract. Each returns the exit
// status (0 done, 1 failed with the reason on standard error); the core's errors pass through
// to main.
#pragma once

#include "cli/CommandArguments.h"

namespace cli {

int paletteCreate(const CommandArguments& command);
int paletteExtract(const CommandArguments& command);

} // namespace cli
