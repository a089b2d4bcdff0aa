#pragma once
// Runs the built command as a separate process and captures what it writes.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vyr_test {

struct RunResult {
    int status = -1;  // the exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

inline std::string take_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return text;
}

inline std::string temporary_path() {
    std::string pattern = ::testing::TempDir() + "vyr_run_XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    return pattern;
}

// `arguments` follow argv[0]; the child sees only `environment` ("NAME=value"
// entries), so colour settings of the caller never leak in. Standard input is
// /dev/null and both output streams go to files, which are no terminals;
// standard output goes to `stdout_target` instead when one is given.
inline RunResult run_binary(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                            const std::string& program_name = VYR_BINARY_PATH, const std::string& stdout_target = "") {
    const std::string out_path = stdout_target.empty() ? temporary_path() : stdout_target;
    const std::string err_path = temporary_path();

    std::vector<std::string> argv_text{program_name};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = environment;
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_TRUNC, 0);

    RunResult result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, VYR_BINARY_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int wait_status = 0;
    if (spawned == 0 && ::waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
        result.status = WEXITSTATUS(wait_status);
    }
    if (stdout_target.empty()) result.out = take_file(out_path);
    result.err = take_file(err_path);
    return result;
}

}  // namespace vyr_test
