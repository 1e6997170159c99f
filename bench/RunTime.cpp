// Times whole program runs, taking turns between two commands so that a busy machine weighs on
// both alike, and prints the median microseconds of each, one a line. Started with posix_spawn
// and timed around the spawn and the wait only, so that nothing of a shell is measured:
//   quarnel_run_time RUNS COMMAND_A... --- COMMAND_B...
// Standard output and error of the commands are discarded. Exit status 1 when a run fails.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Microseconds of one run, or -1 when it could not start or did not exit with 0.
long long runOnce(const std::vector<char*>& command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, command[0], &actions, nullptr, command.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
}

long long median(std::vector<long long> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<char*> first;
    std::vector<char*> second;
    int i = 2;
    for (; i < argc && std::string(argv[i]) != "---"; ++i)
        first.push_back(argv[i]);
    for (++i; i < argc; ++i)
        second.push_back(argv[i]);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    if (runs < 1 || first.empty() || second.empty()) {
        std::fprintf(stderr, "usage: quarnel_run_time RUNS COMMAND_A... --- COMMAND_B...\n");
        return 2;
    }
    first.push_back(nullptr);
    second.push_back(nullptr);
    std::vector<long long> firstTimes;
    std::vector<long long> secondTimes;
    for (int run = 0; run < runs; ++run) {
        const long long a = runOnce(first);
        const long long b = runOnce(second);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "quarnel_run_time: %s failed\n", a < 0 ? first[0] : second[0]);
            return 1;
        }
        firstTimes.push_back(a);
        secondTimes.push_back(b);
    }
    std::printf("%lld\n%lld\n", median(firstTimes), median(secondTimes));
    return 0;
}
