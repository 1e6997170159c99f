// The bodies of the subcommands about IMG files, palettes and pictures. Each returns the exit
// status (0 done, 1 failed with the reason on standard error) and may throw Usage_Error before
// anything is written; the core's errors pass through to main.
#pragma once

#include "cli/Parsed_Command.h"

namespace cli {

int Img_Info(const Parsed_Command& command);
int Img_Extract(const Parsed_Command& command);
int Img_Compose(const Parsed_Command& command);
int Palette_Create(const Parsed_Command& command);
int Palette_Extract(const Parsed_Command& command);
int Preview(const Parsed_Command& command);
int Palette_Show(const Parsed_Command& command);

} // namespace cli
