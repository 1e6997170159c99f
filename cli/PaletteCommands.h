// The subcommands about Palette.555: palette-create and palette-extract. Each returns the exit
// status (0 done, 1 failed with the reason on standard error); the core's errors pass through
// to main.
#pragma once

#include "cli/CommandArguments.h"
#include "cli/Output.h"

namespace cli {

int paletteCreate(const CommandArguments& command, const Output& output);
int paletteExtract(const CommandArguments& command, const Output& output);

} // namespace cli
