// Modules on POSIX systems: dlopen.
#include "platform/Module.h"

#include <dlfcn.h>

namespace platform {

// Builds a library's file name, loads it with all its symbols resolved at once and kept out of the
// global scope, and looks up functions in it.
std::string moduleFileName(const std::string& name) {
    return "lib" + name + ".so";
}

void* loadModule(const std::string& path, std::string& reason) {
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        reason = error ? error : "unknown reason";
    }
    return module;
}

void* moduleFunction(void* module, const char* name) {
    return ::dlsym(module, name);
}

} // namespace platform
