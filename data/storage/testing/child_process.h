#pragma once
// Test support for fault tests: runs one test of this same program in a child
// process (with one extra environment entry) so the parent can kill it.
//
// The child's temporary folder (TMPDIR) is a scratch folder of the parent's:
// a killed child removes nothing itself, so the parent removes what it made.

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/testing/scratch_dir.h"

extern char** environ;

namespace storage::testing {

inline void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

class SelfTestChild {
public:
    SelfTestChild(const std::string& testName, const std::string& envEntry) : tmp_("tessily-child-") {
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> args{exe, "--gtest_filter=" + testName};
        std::vector<std::string> envs{envEntry, "TMPDIR=" + tmp_.path()};
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) envs.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (tmp_.path().empty() || posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
    }
    // Kills the child when still running; the scratch folder goes after it.
    ~SelfTestChild() { KillAndReap(); }
    SelfTestChild(const SelfTestChild&) = delete;
    SelfTestChild& operator=(const SelfTestChild&) = delete;

    // The child's pid, or -1.
    pid_t pid() const { return pid_; }
    void KillAndReap() {
        if (pid_ > 0) testing::KillAndReap(pid_);
        pid_ = -1;
    }

private:
    engine::testing::ScratchFolder tmp_;
    pid_t pid_ = -1;
};

// Waits for the child to create the marker file (false after two minutes,
// which only a child that will never get there takes: it starts a whole test
// program, slow on a loaded machine).
inline bool WaitForMarker(const std::filesystem::path& marker) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(marker)) return true;
        ::usleep(1000);
    }
    return false;
}

}  // namespace storage::testing
