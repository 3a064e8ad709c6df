#pragma once
// Test support: runs a built program of this folder with arguments and keeps
// its exit status and output.

#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/scratch_dir.h"

extern char** environ;

namespace tools_test {

struct Run {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
    // Killed at the deadline while a sanitizer's exit-time leak check had
    // the program's threads stopped.
    bool stuckInSanitizerExit = false;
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

// How long one program run may take before the test gives up on it: well
// past the slowest sanitizer run, and inside the test's own time limit, so a
// program that hangs fails its test with its threads' stacks instead of
// running out that limit with no word of where it stopped.
constexpr int kProgramDeadlineSeconds = 240;

// The stacks of every thread of a live process, from gdb when it is there.
inline std::string ThreadStacks(pid_t pid, const std::string& scratch) {
    const std::string path = scratch + "/stacks";
    const std::string command = "timeout 60 gdb -p " + std::to_string(pid) +
                                " -batch -ex 'thread apply all bt' >" + path + " 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(path)) return "(gdb did not run)";
    return Slurp(path);
}

// A sanitizer's leak check at exit stops the program's threads from a helper
// of its own, a clone of the program that traces it. The helper's process id,
// or 0 when nothing of that program traces it.
inline pid_t SanitizerStopHelper(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    pid_t tracer = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0) tracer = static_cast<pid_t>(std::stol(line.substr(10)));
    if (tracer <= 0) return 0;
    std::error_code a, b;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", a);
    const auto tracerExe = std::filesystem::read_symlink("/proc/" + std::to_string(tracer) + "/exe", b);
    return !a && !b && exe == tracerExe ? tracer : 0;
}

// Waits for a spawned program; its exit status (-1 when it did not exit
// normally or was stopped at the deadline) and output.
inline Run WaitProgram(pid_t pid, const std::string& scratch, int deadlineSeconds = kProgramDeadlineSeconds) {
    Run run;
    if (pid < 0) return run;
    int wstatus = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    bool killed = false;
    for (;;) {
        const pid_t got = waitpid(pid, &wstatus, WNOHANG);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) return run;
        if (std::chrono::steady_clock::now() > until) {
            // The helper holds the program's threads, so only its own stack can be read.
            const pid_t helper = SanitizerStopHelper(pid);
            const std::string stacks = ThreadStacks(helper ? helper : pid, scratch);
            ::kill(pid, SIGKILL);
            if (helper) ::kill(helper, SIGKILL);
            while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
            }
            std::cerr << "program " << pid << " did not end within " << deadlineSeconds << " s and was killed"
                      << (helper ? ", inside the sanitizer's leak check at exit; the check's thread:\n"
                                 : "; its threads:\n")
                      << stacks << std::flush;
            run.stuckInSanitizerExit = helper != 0;
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus) && !killed) run.status = WEXITSTATUS(wstatus);
    run.out = Slurp(scratch + "/stdout");
    run.err = Slurp(scratch + "/stderr");
    if (killed) run.err += "\n[killed at the deadline of " + std::to_string(deadlineSeconds) + " s]\n";
    return run;
}

// Runs the program to its end. A run the sanitizer's exit-time leak check
// hung after the program's own work is run once more: that hang is the
// runtime's (it stops every thread from a helper, and under load the helper
// can wait forever), and the report above keeps the helper's stack.
inline Run RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                      int deadlineSeconds = kProgramDeadlineSeconds) {
    Run run = WaitProgram(SpawnProgram(program, args, scratch), scratch, deadlineSeconds);
    if (run.stuckInSanitizerExit) {
        std::cerr << "running " << program << " once more\n";
        run = WaitProgram(SpawnProgram(program, args, scratch), scratch, deadlineSeconds);
    }
    return run;
}

// A fresh scratch folder per test, removed afterwards.
class ScratchFolder : public engine::testing::ScratchFolder {
public:
    ScratchFolder() : engine::testing::ScratchFolder("tessily-tools-") {}
};

}  // namespace tools_test
