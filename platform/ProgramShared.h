// What the POSIX and the Windows halves of Program.cpp have in common. Internal to platform/.
#pragma once

#include <string>

namespace platform::shared {

// The running executable's full path, as the system reports it. Throws IoError.
std::string executablePath();

} // namespace platform::shared
