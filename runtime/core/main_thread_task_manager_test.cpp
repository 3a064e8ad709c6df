/*
 * Checks the order in which queued actions run, what an exception leaves behind, and how the
 * queue's lock treats other threads. The first tests use a queue of their own on one thread; one
 * goes through the Singleton registry to see the effect on a neighbouring service. The threaded
 * tests drain on the test's thread while workers enqueue, and join the workers before the last
 * drain, so nothing can arrive after it.
 */
#include "runtime/core/main_thread_task_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/singleton.h"

using Global::MainThreadTaskManager;

namespace {
namespace main_thread_task_manager_test {

TEST(MainThreadTaskManager, EmptyQueueDrainsNothing) {
    MainThreadTaskManager q;
    q.Init();
    EXPECT_TRUE(q.IsInitialized());
    q.Update();
    EXPECT_EQ(q.Count(), 0u);
}

TEST(MainThreadTaskManager, ActionQueuedByAnActionRunsLastInTheSameDrain) {
    MainThreadTaskManager q;
    std::vector<int> order;
    q.RunOnMainThread([&] {
        // Action 1 queues the third while 2 is already waiting, so the new one lands behind 2. The
        // nested call takes the lock the drain already holds, which works only because the mutex
        // is recursive.
        order.push_back(1);
        q.RunOnMainThread([&] { order.push_back(3); });
    });
    q.RunOnMainThread([&] { order.push_back(2); });
    q.Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.Count(), 0u);
}

TEST(MainThreadTaskManager, ThrowingActionEndsTheDrainAndTheRestRunNextFrame) {
    MainThreadTaskManager q;
    std::vector<int> order;
    q.RunOnMainThread([&] { order.push_back(1); });
    q.RunOnMainThread([] { throw std::runtime_error("boom"); });
    q.RunOnMainThread([&] { order.push_back(3); });
    q.RunOnMainThread(nullptr);  // fails the same way when its turn comes
    q.RunOnMainThread([&] { order.push_back(5); });
    EXPECT_THROW(q.Update(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{1}));
    // The throwing action has left the queue; 3, the empty action and 5 remain.
    EXPECT_EQ(q.Count(), 3u);
    // The second drain runs 3, then calls the empty std::function, which throws
    // std::bad_function_call. Only 5 is left for the third drain.
    EXPECT_THROW(q.Update(), std::bad_function_call);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    q.Update();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5}));
}

// Counts its updates in a static, so the test can read the number without holding the instance.
struct After : Global::SingletonInstanceBase {
    static inline int updates = 0;
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
    void Update() override { ++updates; }
};

TEST(MainThreadTaskManager, ThrowingActionMakesLaterServicesMissTheFrame) {
    Global::Singleton::ResetForTests();
    // The queue is fetched before After so that it is updated first; the exception then leaves
    // Singleton::Update before After has its turn, and the count stays at 1.
    auto q = Global::Singleton::GetInstance<MainThreadTaskManager>();
    Global::Singleton::GetInstance<After>();
    Global::Singleton::Update();
    EXPECT_EQ(After::updates, 1);
    q->RunOnMainThread([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(Global::Singleton::Update(), std::runtime_error);
    EXPECT_EQ(After::updates, 1);
    Global::Singleton::Update();
    EXPECT_EQ(After::updates, 2);
    Global::Singleton::ResetForTests();
}

// Four threads enqueue while the main thread drains: every action runs once,
// each thread's actions in the order it queued them.
TEST(MainThreadTaskManagerThreaded, FourProducersNothingLostOrRunTwice) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    MainThreadTaskManager q;
    // One list per producer, because only the order within a thread is fixed; actions of different
    // threads may interleave freely.
    std::vector<std::vector<int>> seen(kThreads);  // touched by the draining thread only
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) q.RunOnMainThread([&seen, t, i] { seen[t].push_back(i); });
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kThreads) q.Update();
    for (auto& p : producers) p.join();
    // The last producer may finish after the loop's final drain has ended, so whatever is still
    // queued is run here.
    q.Update();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

// A worker that enqueues while a drain runs waits for the drain to end; its
// action runs in the next frame.
TEST(MainThreadTaskManagerThreaded, EnqueueDuringADrainWaitsAndRunsNextFrame) {
    MainThreadTaskManager q;
    std::atomic<bool> attempting{false};
    std::atomic<bool> enqueued{false};
    std::atomic<bool> workerRan{false};
    // Starts as true so that the check below fails if the action never stores its own reading.
    bool enqueuedWhileDraining = true;
    std::thread worker;
    q.RunOnMainThread([&] {
        worker = std::thread([&] {
            attempting.store(true);
            q.RunOnMainThread([&] { workerRan.store(true); });
            enqueued.store(true);
        });
        while (!attempting.load()) std::this_thread::yield();
        // Gives the worker ample chance to get through RunOnMainThread if the lock did not hold it
        // back.
        for (int i = 0; i < 1000; ++i) std::this_thread::yield();
        enqueuedWhileDraining = enqueued.load();
    });
    q.Update();
    // Joined only after Update has released the lock: a join inside the action would wait for a
    // worker that is itself waiting for the drain.
    worker.join();
    EXPECT_FALSE(enqueuedWhileDraining);
    EXPECT_FALSE(workerRan.load());
    EXPECT_EQ(q.Count(), 1u);
    q.Update();
    EXPECT_TRUE(workerRan.load());
}

}  // namespace main_thread_task_manager_test
}  // namespace
