// The subcommands about IMG files: img-info, img-extract and img-compose. Each returns the exit
// status (0 done, 1 failed with the reason on standard error) and may throw Usage_Error before
// anything is written; the core's errors pass through to main.
#pragma once

#include "cli/CommandArguments.h"

namespace cli {

int Img_Info(const Command_Arguments& command);
int Img_Extract(const Command_Arguments& command);
int Img_Compose(const Command_Arguments& command);

} // namespace cli
