#include "runtime/core/thread_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Framework::Tasks::ThreadPool;

// A job that holds its worker until released, and says when it has started.
struct HeldJob {
    std::mutex m;
    std::condition_variable cv;
    bool started = false, released = false, ended = false;
    void Post() {
        ThreadPool::Post([this] {
            std::unique_lock<std::mutex> lock(m);
            started = true;
            cv.notify_all();
            cv.wait(lock, [this] { return released; });
            ended = true;
            cv.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return started; });
    }
    void Release() {
        std::unique_lock<std::mutex> lock(m);
        released = true;
        cv.notify_all();
        cv.wait(lock, [this] { return ended; });
    }
};

// Waits (two minutes only stop a hang) for the pool to count a finished job out.
bool Settles(unsigned longRunning) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!ThreadPool::IdleBut(longRunning) && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
    return ThreadPool::IdleBut(longRunning);
}

TEST(ThreadPoolTest, IdleButLetsAGivenNumberOfLongRunningWorkersBusy) {
    ASSERT_TRUE(Settles(0));
    HeldJob loop;
    loop.Post();
    EXPECT_FALSE(ThreadPool::Idle());
    EXPECT_TRUE(ThreadPool::IdleBut(1));
    HeldJob other;
    other.Post();
    EXPECT_FALSE(ThreadPool::IdleBut(1));
    other.Release();
    EXPECT_TRUE(Settles(1));
    EXPECT_FALSE(ThreadPool::Idle());
    loop.Release();
    EXPECT_TRUE(Settles(0));
    EXPECT_TRUE(ThreadPool::Idle());
}

}  // namespace
