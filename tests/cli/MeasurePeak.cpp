// measure-peak FILE PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments, standard input and
// outputs given as they are, writes its peak resident memory in KiB to FILE and exits as it did
// (128 + the signal when a signal ended it).
//
// The kernel starts a new program's peak at the peak of the process that started it, so a test
// process that has grown (a whole suite run in one process) cannot measure a child itself. This
// program is small: what it measures is the child's own.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure-peak FILE PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ);
    if (spawned != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(spawned));
        return 126;
    }
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 125;
        }
    }
    std::FILE* peak = std::fopen(argv[1], "w");
    if (peak == nullptr || std::fprintf(peak, "%ld\n", usage.ru_maxrss) < 0 ||
        std::fclose(peak) != 0) {
        std::perror(argv[1]);
        return 125;
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
