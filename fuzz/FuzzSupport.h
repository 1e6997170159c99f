// Shared by the fuzz targets: a scratch folder on a memory file system where one exists (for the
// targets that also go through the path forms of the operations), byte files, and a check that
// stops the run with a message when an invariant fails.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Stops the fuzzer with a report: an invariant of the code under test does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The folder of this process, with a trailing "/": created on first use, removed at exit.
const std::string& scratchFolder();
std::string scratch(const std::string& name);

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
inline void writeBytes(const std::string& path, const Bytes& bytes) {
    writeBytes(path, bytes.data(), bytes.size());
}
Bytes readBytes(const std::string& path);
// The size of a file, or -1 when it does not exist.
long long sizeOf(const std::string& path);
void remove(const std::string& path);

} // namespace fuzz
