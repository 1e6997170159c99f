// Arguments and output on POSIX systems: the arguments are taken as they are (UTF-8 in any
// usual locale), and output is written as it is.
#include "platform/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::vector<std::string> commandLineArguments(int argc, char* argv[]) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

void useUtf8StandardOutput() {}

bool isTerminal(std::FILE* stream) {
    const int fd = ::fileno(stream);
    return fd >= 0 && ::isatty(fd) == 1;
}

bool sameFileAsStream(const std::string& path, std::FILE* stream) {
    const int fd = ::fileno(stream);
    struct stat open {};
    struct stat named {};
    // stat() follows /dev/stdout to what descriptor 1 is, without opening it.
    if (fd < 0 || ::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace platform
