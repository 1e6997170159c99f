// Modules (shared libraries) loaded while the program runs, and never unloaded.
#pragma once

#include <string>

namespace platform {

// The file name the build gives a module called `name`: "lib<name>.so" on Linux,
// "lib<name>.dll" on Windows.
std::string moduleFileName(const std::string& name);

// Loads the module at `path`, with the modules it needs (on Windows also those in its own
// folder). Returns nothing and sets `reason` to the system's explanation on failure.
void* loadModule(const std::string& path, std::string& reason);

// The address of the function `name` in a loaded module, or nothing.
void* moduleFunction(void* module, const char* name);

} // namespace platform
