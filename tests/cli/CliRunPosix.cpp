// Starting quarnel-cli on POSIX systems: posix_spawn, the outputs in files or on a terminal.
#include "CliRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace test {

namespace {

// Runs quarnel-cli with standard output to a file and standard error to `errorPath`, opened
// with `errorFlags`.
CliResult run(const std::string& program, const std::vector<std::string>& arguments,
              const char* errorPath, int errorFlags);

} // namespace

CliResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    TempFolder capture;
    const std::string errPath = capture.path("stderr");
    CliResult result = run(program, arguments, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    Bytes err = readBytes(errPath);
    result.err.assign(err.begin(), err.end());
    return result;
}

CliResult runCliOnTerminal(const std::vector<std::string>& arguments) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slaveName = ::ptsname(master);
    // Held open here too, so that what the child wrote stays readable after it ends.
    const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    CliResult result = run(cliPath(), arguments, slaveName.c_str(), O_RDWR | O_NOCTTY);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(master, buffer, sizeof buffer)) > 0)
        result.err.append(buffer, static_cast<std::size_t>(got));
    ::close(slave);
    ::close(master);
    return result;
}

namespace {

CliResult run(const std::string& program, const std::vector<std::string>& arguments,
              const char* errorPath, int errorFlags) {
    // Standard output goes to a file, so that a large output can never block the child.
    TempFolder capture;
    const std::string outPath = capture.path("stdout");

    std::vector<std::string> line{program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath, errorFlags, 0600);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for quarnel-cli");
    }
    CliResult result;
    result.exit = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    Bytes out = readBytes(outPath);
    result.out.assign(out.begin(), out.end());
    return result;
}

} // namespace

} // namespace test
