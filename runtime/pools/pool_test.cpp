/*
 * Checks the pools at two levels: first one pool's cycle of getItem, recycle, reserve and
 * clearPool, then the sweeps that PoolManager and MainThreadPoolManager run over registered pools.
 * The tests read idle counts and the counters in Piece rather than internals. The last test
 * registers pools from several threads while the main thread sweeps.
 */
#include "runtime/pools/pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/log_console.h"
#include "runtime/pools/main_thread_pool.h"

namespace {
namespace pool_test {

using namespace Core;

// Counts its resets, so a test can tell one reset from two or none; value shows whether a reset
// wiped what the last user left.
struct Piece : IReusable {
    int reuses = 0;
    int value = 0;
    void reuse() override {
        ++reuses;
        value = 0;
    }
};
// Reusable but unrelated to Piece, for handing a pool of Piece an object it cannot give out.
struct Other : IReusable {
    void reuse() override {}
};

TEST(Pool, EmptyPoolMakesABoundObjectAndRecycleQueuesIt) {
    Pool<Piece> pool;
    auto p = pool.getItem();
    // The object is bound to its pool when it is made, before any recycle.
    EXPECT_EQ(p->pool, &pool);
    EXPECT_EQ(pool.Count(), 0);
    p->value = 5;
    pool.recycle(p);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(p->reuses, 1);
    EXPECT_EQ(p->value, 0);
    EXPECT_EQ(pool.getItem(), p);
    EXPECT_EQ(p->reuses, 1);  // nothing reset on the way out
}

TEST(Pool, OldestIdleObjectComesFirst) {
    MainThreadPool<Piece> pool;
    auto a = pool.getItem(), b = pool.getItem();
    pool.recycle(a);
    pool.recycle(b);
    EXPECT_EQ(pool.getItem(), a);
    EXPECT_EQ(pool.getItem(), b);
}

TEST(Pool, ReserveCreatesTheFullCountOnlyWhenShort) {
    Pool<Piece> pool;
    pool.reserve(3);
    EXPECT_EQ(pool.Count(), 3);
    // reserve does not top up: 3 idle objects are fewer than 5, so five more are made, giving 8.
    pool.reserve(5);
    EXPECT_EQ(pool.Count(), 8);
    // With 8 idle a request for 2 is already met, and zero or a negative count adds nothing.
    pool.reserve(2);
    pool.reserve(0);
    pool.reserve(-1);
    EXPECT_EQ(pool.Count(), 8);
    EXPECT_EQ(pool.getItem()->reuses, 0);  // reserved objects are not reset
}

TEST(Pool, SecondRecycleIsRefusedSoNoObjectIsHandedOutTwice) {
    engine::ScopedLogCapture capture;
    Pool<Piece> pool;
    auto p = pool.getItem();
    pool.recycle(p);
    pool.recycle(p);
    // The refused call neither queues nor resets the object; its one trace is the logged error.
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(p->reuses, 1);
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
    auto first = pool.getItem();
    auto second = pool.getItem();
    EXPECT_NE(first, second);

    // Also across a sweep, and across pools.
    pool.recycle(first);
    // The sweep empties the queue while first stays alive through the local pointer. It has not
    // been taken out again since its recycle, so both pools must refuse it.
    pool.clearPool();
    pool.recycle(first);
    MainThreadPool<Piece> other;
    other.recycle(first);
    EXPECT_EQ(pool.Count() + other.Count(), 0);
}

TEST(Pool, IdleObjectOfAnotherTypeYieldsNull) {
    Pool<Piece> pool;
    // recycle takes the foreign object in; the mismatch shows at getItem, which removes it from
    // the queue and returns null instead of making a new Piece.
    pool.recycle(std::make_shared<Other>());
    EXPECT_EQ(pool.getItem(), nullptr);
    EXPECT_EQ(pool.Count(), 0);
}

TEST(PoolManager, SweepsEmptyTheirListsAndLeaveTimerAndCommonAlone) {
    PoolManager::ClearPoolAfterGameScene();  // nothing registered here yet: no failure
    MainThreadPoolManager::ClearPoolAfterGameScene();

    ItemPool<Piece> item;
    CommonPool<Piece> common;  // joins the item list
    ActionPool<Piece> action1, action2;
    CommandPool<Piece> command;
    TimerPool<Piece> timer;
    Pool<Piece> unregistered;
    PoolManager::AddCommmonPool(&unregistered);
    PoolManager::AddEasePool(&unregistered);  // registered twice: emptied twice, harmless
    PoolManager::AddEasePool(&unregistered);
    MainThreadViewPool<Piece> view;
    MainThreadCommonPool<Piece> mtCommon;
    MainThreadEasePool<Piece> ease;
    MainThreadTimerPool<Piece> mtTimer;
    std::vector<detail::QueuePool<Piece>*> all{&item, &common, &action1, &action2, &command, &timer,
                                               &unregistered, &view, &mtCommon, &ease, &mtTimer};
    for (auto* p : all) p->reserve(2);

    // Of the two reserved items one is held here, so the sweep finds only the other. The held one
    // can still be returned afterwards.
    auto out = item.getItem();  // out of the pool during the sweep
    PoolManager::ClearPoolAfterGameScene();
    EXPECT_EQ(item.Count(), 0);
    EXPECT_EQ(common.Count(), 0);
    EXPECT_EQ(action1.Count() + action2.Count() + command.Count(), 0);
    EXPECT_EQ(unregistered.Count(), 0);  // through the ease list
    EXPECT_EQ(timer.Count(), 2);
    EXPECT_EQ(view.Count(), 2);  // the other registry is untouched

    item.recycle(out);
    EXPECT_EQ(item.Count(), 1);  // the only idle object now

    MainThreadPoolManager::ClearPoolAfterGameScene();
    EXPECT_EQ(view.Count() + mtCommon.Count() + ease.Count(), 0);
    EXPECT_EQ(mtTimer.Count(), 2);
}

TEST(PoolManager, CommonListIsNeverSwept) {
    Pool<Piece> p;
    PoolManager::AddCommmonPool(&p);
    MainThreadPoolManager::AddCommmonPool(&p);
    p.reserve(1);
    PoolManager::ClearPoolAfterGameScene();
    MainThreadPoolManager::ClearPoolAfterGameScene();
    PoolManager::ClearCommandPool();
    EXPECT_EQ(p.Count(), 1);
    // Both registries keep plain pointers and outlive this local pool.
    PoolManager::Forget(&p);
    MainThreadPoolManager::Forget(&p);
}

// Pools are created on whichever thread first uses their class, also while
// the main thread sweeps the registry.
TEST(PoolManagerThreaded, RegistrationFromSeveralThreadsDuringSweeps) {
    // Registered before the threads start, so the first sweep already finds it, whatever the
    // interleaving.
    MainThreadItemPool<Piece> resident;
    resident.reserve(1);
    // The outer vector is sized up front and each thread appends only to its own entry, so the
    // test needs no lock of its own.
    std::vector<std::vector<std::unique_ptr<MainThreadItemPool<Piece>>>> made(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < 200; ++i) made[t].push_back(std::make_unique<MainThreadItemPool<Piece>>());
        });
    for (int i = 0; i < 200; ++i) MainThreadPoolManager::ClearItem();
    for (auto& t : threads) t.join();
    EXPECT_EQ(resident.Count(), 0);
    made.clear();  // pools go away only once no sweep can reach them
}

}  // namespace pool_test
}  // namespace
