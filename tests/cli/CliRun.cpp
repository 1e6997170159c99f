#include "CliRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace test {

namespace {

// Runs quarnel-cli with standard output to a file and standard error to `error_path`, opened
// with `error_flags`.
Cli_Result Run(const std::string& program, const std::vector<std::string>& arguments,
               const char* error_path, int error_flags);

} // namespace

Cli_Result Run_Cli(const std::vector<std::string>& arguments) {
    return Run_Program(QUARNEL_CLI_PATH, arguments);
}

Cli_Result Run_Program(const std::string& program, const std::vector<std::string>& arguments) {
    Temp_Folder capture;
    const std::string err_path = capture.Path("stderr");
    Cli_Result result = Run(program, arguments, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    Bytes err = Read_Bytes(err_path);
    result.Err.assign(err.begin(), err.end());
    return result;
}

Cli_Result Run_Cli_On_Terminal(const std::vector<std::string>& arguments) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slave_name = ::ptsname(master);
    // Held open here too, so that what the child wrote stays readable after it ends.
    const int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    Cli_Result result = Run(QUARNEL_CLI_PATH, arguments, slave_name.c_str(), O_RDWR | O_NOCTTY);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(master, buffer, sizeof buffer)) > 0)
        result.Err.append(buffer, static_cast<std::size_t>(got));
    ::close(slave);
    ::close(master);
    return result;
}

namespace {

Cli_Result Run(const std::string& program, const std::vector<std::string>& arguments,
               const char* error_path, int error_flags) {
    // Standard output goes to a file, so that a large output can never block the child.
    Temp_Folder capture;
    const std::string out_path = capture.Path("stdout");

    std::vector<std::string> line{program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, error_path, error_flags, 0600);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);

    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for quarnel-cli");
    }
    Cli_Result result;
    result.Exit = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    result.Peak_Kib = usage.ru_maxrss;
    Bytes out = Read_Bytes(out_path);
    result.Out.assign(out.begin(), out.end());
    return result;
}

} // namespace

std::string Describe(const Cli_Result& result) {
    return "exit " + std::to_string(result.Exit) + "\n--- stdout:\n" + result.Out +
           "--- stderr:\n" + result.Err;
}

Bytes To_Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace test
