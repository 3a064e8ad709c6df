#pragma once
// Test support for fault tests: runs one test of this same program in a child
// process (with one extra environment entry) so the parent can kill it.

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace storage::testing {

// The child's pid, or -1.
inline pid_t SpawnSelfTest(const std::string& testName, const std::string& envEntry) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args{exe, "--gtest_filter=" + testName};
    std::vector<std::string> envs{envEntry};
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Waits (up to about 20 s) for the child to create the marker file.
inline bool WaitForMarker(const std::filesystem::path& marker) {
    for (int i = 0; i < 20000; ++i) {
        if (std::filesystem::exists(marker)) return true;
        ::usleep(1000);
    }
    return false;
}

inline void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace storage::testing
