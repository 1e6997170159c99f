// Where the program lives.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable, with a trailing separator, read when needed.
std::string programFolder();

} // namespace platform
