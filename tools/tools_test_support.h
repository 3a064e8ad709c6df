#pragma once
// Test support: runs a built program of this folder with arguments and keeps
// its exit status and output.

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/testing/scratch_dir.h"

extern char** environ;

namespace tools_test {

struct Run {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the program with its standard output and error going to files in
// `scratch`; the process id, or -1.
inline pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch) {
    const std::string outPath = scratch + "/stdout", errPath = scratch + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for a spawned program; its exit status (-1 when it did not exit normally) and output.
inline Run WaitProgram(pid_t pid, const std::string& scratch) {
    Run run;
    if (pid < 0) return run;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = Slurp(scratch + "/stdout");
    run.err = Slurp(scratch + "/stderr");
    return run;
}

inline Run RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch) {
    return WaitProgram(SpawnProgram(program, args, scratch), scratch);
}

// A fresh scratch folder per test, removed afterwards.
class ScratchFolder : public engine::testing::ScratchFolder {
public:
    ScratchFolder() : engine::testing::ScratchFolder("tessily-tools-") {}
};

}  // namespace tools_test
