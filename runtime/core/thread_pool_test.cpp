#include "runtime/core/thread_pool.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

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
    // Holds its worker until the second job has run (bounded, so a missing
    // worker fails the test instead of hanging it).
    auto holding = std::make_shared<std::promise<void>>();
    std::future<void> held = holding->get_future();
    ThreadPool::Post([holding, released] {
        holding->set_value();
        released.wait_for(std::chrono::seconds(30));
    });
    held.wait();
    ThreadPool::Post([second] { second->set_value(); });
    EXPECT_EQ(secondRan.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(earlyRan.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(lateRan.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    release.set_value();
}

}  // namespace thread_pool_test
}  // namespace
