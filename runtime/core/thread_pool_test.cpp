#include "runtime/core/thread_pool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/scratch_dir.h"

extern char** environ;

namespace {
namespace thread_pool_test {

using Framework::Tasks::ThreadPool;

// The threads of this process now.
int ThreadsNow() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
    }
    return n;
}

// Posts a job and waits for it to run; the promise lives as long as the job.
void RunAndWait(void (*post)(std::shared_ptr<std::promise<void>>)) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    post(done);
    ran.wait();
}

// Posts a job that holds its worker until released and waits for it to
// start (the hold is bounded, so a missing worker fails the test instead of
// hanging it).
void HoldAWorker(const std::shared_future<void>& released) {
    auto holding = std::make_shared<std::promise<void>>();
    std::future<void> held = holding->get_future();
    ThreadPool::Post([holding, released] {
        holding->set_value();
        released.wait_for(std::chrono::seconds(30));
    });
    held.wait();
}

// Runs one test of this program in a child process with one more
// environment entry: a fresh pool, and an exit of its own. Its output, both
// streams, is kept.
struct ChildRun {
    int status = -1;
    std::string err;
};
ChildRun RunThisTestInAChild(const std::string& test, const std::string& envEntry) {
    engine::testing::ScratchFolder scratch;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string err = scratch.path() + "/stderr";
    std::vector<std::string> args{exe, "--gtest_filter=" + test};
    std::vector<std::string> envs{envEntry};
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDERR_FILENO, STDOUT_FILENO);
    ChildRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0 || ::waitpid(pid, &run.status, 0) != pid) return run;
    std::ifstream in(err);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// One job at a time needs one worker: the pool does not start one per core
// for it, and no timer thread without delayed work.
TEST(ThreadPool, OneJobAtATimeStartsAtMostOneWorker) {
    const int before = ThreadsNow();
    for (int i = 0; i < 3; ++i) {
        RunAndWait([](std::shared_ptr<std::promise<void>> done) { ThreadPool::Post([done] { done->set_value(); }); });
        // Its worker is back waiting before the next job comes.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ThreadPool::Idle() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
    }
    // One worker; the race detector also starts a helper thread of its own
    // with the process's first new thread.
    EXPECT_LE(ThreadsNow() - before, 2);
}

// Every worker the pool may run is started once that many jobs wait on each
// other: each job finds its own thread, as when all started at once.
TEST(ThreadPool, JobsThatWaitOnEachOtherEachGetAWorker) {
    struct Meeting {
        std::mutex m;
        std::condition_variable cv;
        unsigned arrived = 0, met = 0, left = 0;
        std::promise<void> allLeft;
    };
    const unsigned most = ThreadPool::ThreadCount();
    ASSERT_GE(most, 4u);
    auto meeting = std::make_shared<Meeting>();
    std::future<void> allLeft = meeting->allLeft.get_future();
    for (unsigned i = 0; i < most; ++i)
        ThreadPool::Post([meeting, most] {
            std::unique_lock<std::mutex> lock(meeting->m);
            ++meeting->arrived;
            meeting->cv.notify_all();
            // Bounded, so a missing worker fails the test instead of hanging it.
            if (meeting->cv.wait_for(lock, std::chrono::seconds(30), [&] { return meeting->arrived == most; }))
                ++meeting->met;
            if (++meeting->left == most) meeting->allLeft.set_value();
        });
    allLeft.wait();
    std::lock_guard<std::mutex> lock(meeting->m);
    EXPECT_EQ(meeting->met, most) << "jobs running at once";
}

// Delayed work starts the timer thread and still runs.
TEST(ThreadPool, DelayedWorkRuns) {
    RunAndWait([](std::shared_ptr<std::promise<void>> done) {
        ThreadPool::PostAfter(std::chrono::milliseconds(1), [done] { done->set_value(); });
    });
}

// A job queued while every worker holds its job gets a worker of its own
// once a worker fails to come free in time, with delayed work waiting on the
// same timer thread before and after it.
TEST(ThreadPool, AJobBehindAWorkerThatStaysBusyGetsAnotherBesideDelayedWork) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto early = std::make_shared<std::promise<void>>();
    auto late = std::make_shared<std::promise<void>>();
    auto second = std::make_shared<std::promise<void>>();
    std::future<void> earlyRan = early->get_future(), lateRan = late->get_future(), secondRan = second->get_future();
    ThreadPool::PostAfter(std::chrono::milliseconds(0), [early] { early->set_value(); });
    ThreadPool::PostAfter(std::chrono::milliseconds(50), [late] { late->set_value(); });
    // Holds its worker until the second job has run.
    HoldAWorker(released);
    ThreadPool::Post([second] { second->set_value(); });
    EXPECT_EQ(secondRan.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(earlyRan.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(lateRan.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    release.set_value();
}


// In a fresh pool, with its one worker held and delayed work due in four
// seconds only, a job behind the worker gets another after the short grow
// delay (a millisecond), not at the delayed work's time.
TEST(ThreadPool, AJobBehindTheOnlyWorkerDoesNotWaitForDelayedWorksTime) {
    if (std::getenv("TESSILY_POOL_GROW_CHILD")) {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        HoldAWorker(released);
        ThreadPool::PostAfter(std::chrono::seconds(4), [] {});
        auto second = std::make_shared<std::promise<void>>();
        std::future<void> secondRan = second->get_future();
        ThreadPool::Post([second] { second->set_value(); });
        // Dropped at the exit: the delayed work is not yet due.
        const bool ran = secondRan.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        release.set_value();
        EXPECT_TRUE(ran) << "the job behind the busy worker waited for the delayed work's time";
        return;
    }
    const ChildRun run = RunThisTestInAChild("ThreadPool.AJobBehindTheOnlyWorkerDoesNotWaitForDelayedWorksTime",
                                             "TESSILY_POOL_GROW_CHILD=1");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status << "\n" << run.err;
}

// The child's half of the exit test below: a job still holding its worker
// when the exit stops the pool is let go from inside OpenSSL's own exit
// clean-up (its handlers run after the clean-up has begun and before it
// frees its locks). The worker must not end there: its end drops its OpenSSL
// state, taking locks the clean-up is about to free, with nothing to order
// the two.
namespace exit_child {
std::atomic<bool> release{false};
std::atomic<bool> jobDone{false};
std::atomic<long> workerTid{0};
std::thread::id mainThread;

void InsideOpenSslsCleanUp() {
    // The pool has stopped by now: new work runs on the poster's thread.
    bool ranHere = false;
    ThreadPool::Post([&] { ranHere = std::this_thread::get_id() == mainThread; });
    if (!ranHere) {
        std::fputs("exit child: the pool had not stopped before OpenSSL's clean-up\n", stderr);
        std::_Exit(3);
    }
    release = true;
    while (!jobDone) std::this_thread::yield();
    // An ending thread is gone within microseconds; a second is far more.
    const std::string task = "/proc/self/task/" + std::to_string(workerTid.load());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::filesystem::exists(task) && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    if (!std::filesystem::exists(task)) {
        std::fputs("exit child: the worker ended inside OpenSSL's clean-up\n", stderr);
        std::_Exit(4);
    }
}

void Run() {
    mainThread = std::this_thread::get_id();
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
    OPENSSL_atexit(&InsideOpenSslsCleanUp);
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> running = started->get_future();
    ThreadPool::Post([started] {
        workerTid = static_cast<long>(::syscall(SYS_gettid));
        // Work with OpenSSL gives the thread OpenSSL state of its own, which its end drops.
        unsigned char bytes[16];
        RAND_bytes(bytes, sizeof bytes);
        started->set_value();
        while (!release) std::this_thread::yield();
        jobDone = true;
    });
    running.wait();
}
}  // namespace exit_child

// A worker still inside its work when the process exits finishes it, but its
// thread does not end beside the exit's clean-up (and the race detector sees
// nothing unordered at the exit).
TEST(ThreadPoolExit, AWorkerBusyAtTheExitDoesNotEndBesideTheCleanUp) {
    if (std::getenv("TESSILY_POOL_EXIT_CHILD")) {
        exit_child::Run();
        return;
    }
    const ChildRun run = RunThisTestInAChild("ThreadPoolExit.AWorkerBusyAtTheExitDoesNotEndBesideTheCleanUp",
                                             "TESSILY_POOL_EXIT_CHILD=1");
    const int status = run.status;
    const std::string& text = run.err;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << text;
    EXPECT_EQ(text.find("WARNING: ThreadSanitizer"), std::string::npos) << text;
}

}  // namespace thread_pool_test
}  // namespace
