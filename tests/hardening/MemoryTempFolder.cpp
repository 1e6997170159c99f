// The corruption cases write tens of thousands of small files, and every replaced file is
// flushed to disk before it is renamed: on a memory file system that flush costs nothing.
// A TMPDIR set by the caller wins.
#include <cstdlib>
#include <unistd.h>

namespace {

const bool MemoryTempFolder = [] {
    if (std::getenv("TMPDIR") == nullptr && ::access("/dev/shm", W_OK | X_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 0);
    return true;
}();

} // namespace
