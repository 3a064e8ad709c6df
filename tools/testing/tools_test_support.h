#pragma once
// Test support: runs a built program of this folder with arguments and keeps
// its exit status and output.

#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/testing/scratch_dir.h"

extern char** environ;

namespace tools_test {

struct Run {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
    // Killed at the deadline after its own work, inside the exit: its main
    // thread was running the exit handlers, or a sanitizer's exit-time leak
    // check had its threads stopped, and no sanitizer had reported an error.
    bool stuckAtExit = false;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the program with its standard output and error going to files in
// `scratch`; the process id, or -1. With a working folder it runs there as a
// user runs it, knowing nothing of the source tree (no TESSILY_SOURCE_DIR).
inline pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                          const std::string& workingFolder = {}) {
    const std::string outPath = scratch + "/stdout", errPath = scratch + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (workingFolder.empty() || std::string_view(*e).rfind("TESSILY_SOURCE_DIR=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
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

// One thread's frames by function name, innermost first.
struct ThreadFrames {
    std::string thread;  // gdb's header line of the thread
    std::vector<std::string> functions;
};

// gdb's "thread apply all bt" output, thread by thread, the main thread first.
inline std::vector<ThreadFrames> ParseThreadStacks(const std::string& stacks) {
    std::vector<ThreadFrames> threads;
    std::istringstream lines(stacks);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Thread ", 0) == 0) {
            threads.push_back({line, {}});
            continue;
        }
        if (threads.empty() || line.size() < 2 || line[0] != '#') continue;
        // "#3  0x00007f in name (args) at file:line" or "#3  name (args) at ..."
        size_t at = line.find_first_not_of("0123456789", 1);
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos) continue;
        if (line.compare(at, 2, "0x") == 0) {
            const size_t in = line.find(" in ", at);
            if (in == std::string::npos) continue;
            at = in + 4;
        }
        const size_t stop = line.find(" (", at);
        threads.back().functions.push_back(line.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
    }
    std::stable_partition(threads.begin(), threads.end(),
                          [](const ThreadFrames& t) { return t.thread.rfind("Thread 1 ", 0) == 0; });
    return threads;
}

// A line per thread, its functions outermost last: what a report shows first,
// ahead of the whole stacks.
inline std::string StackSummary(const std::vector<ThreadFrames>& threads) {
    std::string out;
    for (const ThreadFrames& t : threads) {
        out += t.thread.substr(0, t.thread.find(" (Thread"));
        out += ':';
        for (const std::string& f : t.functions) out += ' ' + (f.size() > 80 ? f.substr(0, 80) + "..." : f);
        out += '\n';
    }
    return out;
}

// The main thread inside the process's exit: its own work is over.
inline bool MainThreadInExit(const std::vector<ThreadFrames>& threads) {
    if (threads.empty() || threads.front().thread.rfind("Thread 1 ", 0) != 0) return false;
    for (const std::string& f : threads.front().functions)
        if (f == "__run_exit_handlers" || f == "_dl_fini" || f == "__GI_exit" || f == "exit") return true;
    return false;
}

// A sanitizer's report among what the program wrote.
inline bool SanitizerReported(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                             "ERROR: ThreadSanitizer", "runtime error:", "ERROR: UndefinedBehaviorSanitizer"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

// The last lines of a text.
inline std::string LastLines(const std::string& text, size_t count) {
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n') --at;
    while (count > 0 && at > 0) {
        at = text.rfind('\n', at - 1);
        if (at == std::string::npos) return text;
        --count;
    }
    return count == 0 ? text.substr(at + 1) : text;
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
// normally or was stopped at the deadline) and output. At the deadline the
// report on standard error leads with what a short log keeps: the program's
// last lines and a line per thread, then the whole stacks.
inline Run WaitProgram(pid_t pid, const std::string& scratch, int deadlineSeconds = kProgramDeadlineSeconds) {
    Run run;
    if (pid < 0) return run;
    int wstatus = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    bool killed = false;
    // The program's end is waited for as an event on its process descriptor.
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        const pid_t got = waitpid(pid, &wstatus, exited >= 0 ? WNOHANG : 0);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) {
            if (exited >= 0) ::close(exited);
            return run;
        }
        if (exited < 0) continue;  // interrupted while waiting without a descriptor
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() > 0) {
            pollfd end{exited, POLLIN, 0};
            ::poll(&end, 1, static_cast<int>(std::min<int64_t>(left.count() + 1, 60000)));
            continue;
        }
        {
            // The helper holds the program's threads, so only its own stack can be read.
            const pid_t helper = SanitizerStopHelper(pid);
            const std::string stacks = ThreadStacks(helper ? helper : pid, scratch);
            ::kill(pid, SIGKILL);
            if (helper) ::kill(helper, SIGKILL);
            while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
            }
            const std::vector<ThreadFrames> threads = ParseThreadStacks(stacks);
            const std::string err = Slurp(scratch + "/stderr");
            run.stuckAtExit = (helper != 0 || MainThreadInExit(threads)) && !SanitizerReported(err);
            std::cerr << "program " << pid << " did not end within " << deadlineSeconds << " s and was killed"
                      << (helper ? ", inside the sanitizer's leak check at exit"
                                 : run.stuckAtExit ? ", inside its exit" : "")
                      << "; the last lines it wrote:\n"
                      << (err.empty() ? std::string("(nothing)") : LastLines(err, 20)) << "\n"
                      << (helper ? "the check's threads" : "its threads") << ", innermost first:\n"
                      << StackSummary(threads) << "the whole stacks:\n"
                      << stacks << std::flush;
            killed = true;
            break;
        }
    }
    if (exited >= 0) ::close(exited);
    if (WIFEXITED(wstatus) && !killed) run.status = WEXITSTATUS(wstatus);
    run.out = Slurp(scratch + "/stdout");
    run.err = Slurp(scratch + "/stderr");
    if (killed) run.err += "\n[killed at the deadline of " + std::to_string(deadlineSeconds) + " s]\n";
    return run;
}

// Runs the program to its end, or to its deadline (a hang in its exit after
// its work counts as a hang: the report above says so and keeps the stacks).
inline Run RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                      int deadlineSeconds = kProgramDeadlineSeconds) {
    return WaitProgram(SpawnProgram(program, args, scratch), scratch, deadlineSeconds);
}

// Runs the program in a working folder of its own, as a user runs it (SpawnProgram).
inline Run RunProgramIn(const std::string& workingFolder, const std::string& program, const std::vector<std::string>& args,
                        const std::string& scratch) {
    return WaitProgram(SpawnProgram(program, args, scratch, workingFolder), scratch);
}

// The first line a spawned program writes to standard output, once it is
// whole; empty when the program ends first or writes none.
inline std::string AwaitFirstLine(pid_t pid, const std::string& scratch) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
    while (std::chrono::steady_clock::now() < guard) {
        const std::string out = Slurp(scratch + "/stdout");
        if (const size_t nl = out.find('\n'); nl != std::string::npos) return out.substr(0, nl);
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {};
}

// Runs the program reading its standard output as it comes, and kills it the
// moment a whole line meets `stop`; the lines read up to then. Standard error
// goes to `errPath`. A program writes ahead of a slow reader (a pipe holds
// many lines), so by the kill it may have printed more: those whole lines go
// to `printedAfter` when given.
inline std::vector<std::string> RunKilledAtLine(const std::string& program, const std::vector<std::string>& args,
                                                const std::string& errPath,
                                                const std::function<bool(const std::string&)>& stop,
                                                std::vector<std::string>* printedAfter = nullptr) {
    std::vector<std::string> lines;
    int out[2];
    if (pipe(out) != 0) return lines;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return lines;
    }
    std::string pending;
    char buffer[4096];
    bool killed = false;
    for (ssize_t got; !killed && (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; !killed && (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            lines.push_back(pending.substr(0, end));
            if (stop(lines.back())) killed = ::kill(pid, SIGKILL) == 0;
        }
    }
    if (killed && printedAfter) {
        // What the program wrote before the kill took it is still in the pipe.
        for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            printedAfter->push_back(pending.substr(0, end));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return lines;
}

// Waits until a spawned program stops itself at a fault drill's stop point
// (SIGSTOP: LineWriter's TESSILY_STOP_AFTER_LINE); true then, the program
// held there until it is killed or continued (SIGCONT). False when it ended
// first (its run in `ended`) or did not stop by the deadline (then killed).
inline bool AwaitStop(pid_t pid, const std::string& scratch, Run& ended, int deadlineSeconds = kProgramDeadlineSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);  // a hang guard only
    for (;;) {
        int wstatus = 0;
        const pid_t got = waitpid(pid, &wstatus, WNOHANG | WUNTRACED);
        if (got == pid && WIFSTOPPED(wstatus)) return true;
        if (got == pid || (got < 0 && errno != EINTR)) {
            ended.status = got == pid && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            ended.out = Slurp(scratch + "/stdout");
            ended.err = Slurp(scratch + "/stderr");
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            ended = WaitProgram(pid, scratch, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// An environment variable set while in scope (the programs spawned meanwhile
// inherit it), then as it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
        const char* was = std::getenv(name_.c_str());
        had_ = was != nullptr;
        if (had_) saved_ = was;
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (had_) ::setenv(name_.c_str(), saved_.c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_, saved_;
    bool had_ = false;
};

// A fresh scratch folder per test, removed afterwards.
class ScratchFolder : public engine::testing::ScratchFolder {
public:
    ScratchFolder() : engine::testing::ScratchFolder("tessily-tools-") {}
};

}  // namespace tools_test
