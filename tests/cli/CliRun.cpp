#include "CliRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace test {

Cli_Result Run_Cli(const std::vector<std::string>& arguments) {
    // Standard output and error go to files, so that a large output can never block the child.
    Temp_Folder capture;
    const std::string out_path = capture.Path("stdout");
    const std::string err_path = capture.Path("stderr");

    std::vector<std::string> line{QUARNEL_CLI_PATH};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    int spawned = posix_spawn(&child, QUARNEL_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + std::string(QUARNEL_CLI_PATH));

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for quarnel-cli");
    }
    Cli_Result result;
    result.Exit = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    Bytes out = Read_Bytes(out_path);
    Bytes err = Read_Bytes(err_path);
    result.Out.assign(out.begin(), out.end());
    result.Err.assign(err.begin(), err.end());
    return result;
}

std::string Describe(const Cli_Result& result) {
    return "exit " + std::to_string(result.Exit) + "\n--- stdout:\n" + result.Out +
           "--- stderr:\n" + result.Err;
}

Bytes To_Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace test
