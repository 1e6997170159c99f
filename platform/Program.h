// Where the program lives.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable, with a trailing separator, read when needed.
std::string Program_Folder();
// Test seam: makes Program_Folder() answer `folder` (a trailing separator is added when
// missing). An empty text restores the executable's folder.
void Set_Program_Folder(const std::string& folder);

} // namespace platform
