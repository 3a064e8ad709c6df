/*
 * Pins down the object pool's contract through a probe type that counts the calls the pool makes
 * on it: order of reuse, the counters, double release, lookup by hash code and disposal. The pool
 * tests take probes out with Get, hand them back with Release and compare pointers to tell reuse
 * from creation. A last, separate test covers the initial value of TaskResultShell.
 */
#include "content/requests/object_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PoolProbe final : IsometricWorld::IObjectPoolReset {
    // Static, so the count outlives the probes the pool deletes; a test that reads it has to zero
    // it first.
    static inline int disposed = 0;
    int code = 0;
    int resets = 0;
    void OnReset4EnterObjectPool() override { ++resets; }
    void Dispose() { ++disposed; }
    int GetHashCode() const { return code; }
};

TEST(ObjectPool, ReturnsObjectsOldestFirstAndCounts) {
    IsometricWorld::ObjectPool<PoolProbe> pool(4);
    std::vector<PoolProbe*> made;
    for (int i = 0; i < 5; ++i) made.push_back(pool.Get());
    EXPECT_EQ(pool.CountAll, 5);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.Release(made[static_cast<size_t>(i)]));
    EXPECT_EQ(made[0]->resets, 1);
    // Five made minus three queued leaves two active; CountAll stays the sum of both.
    EXPECT_EQ(pool.CountActive(), 2);
    EXPECT_EQ(pool.CountInactive(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.Get(), made[static_cast<size_t>(i)]);
    EXPECT_EQ(pool.CountAll, 5);  // reused, none made
    EXPECT_FALSE(pool.Release(nullptr));
    for (PoolProbe* p : made) pool.Release(p);
}

TEST(ObjectPool, RefusesSecondReleaseOfQueuedObject) {
    IsometricWorld::ObjectPool<PoolProbe> pool(2);
    PoolProbe* a = pool.Get();
    EXPECT_TRUE(pool.Release(a));
    EXPECT_FALSE(pool.Release(a));
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(pool.CountInactive(), 1);
    PoolProbe* first = pool.Get();
    PoolProbe* second = pool.Get();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);  // never handed to two users
    pool.Release(first);
    pool.Release(second);
}

TEST(ObjectPool, HasComparesHashCodesAndDisposeReachesQueuedOnly) {
    IsometricWorld::ObjectPool<PoolProbe> pool(2);
    PoolProbe* queued = pool.Get();
    queued->code = 7;
    PoolProbe* held = pool.Get();
    pool.Release(queued);
    PoolProbe twin;
    twin.code = 7;
    // The twin was never in the pool: Has matches it to the queued probe because both return hash
    // code 7.
    EXPECT_TRUE(pool.Has(&twin));
    held->code = 8;
    EXPECT_FALSE(pool.Has(held));

    PoolProbe::disposed = 0;
    pool.Dispose();
    EXPECT_EQ(PoolProbe::disposed, 1);
    EXPECT_EQ(pool.CountAll, 0);
    EXPECT_FALSE(pool.Has(&twin));
    EXPECT_FALSE(pool.Release(held));  // disposed and deleted, not queued
    EXPECT_EQ(PoolProbe::disposed, 2);
}

TEST(TaskResultShell, HoldsDefaultUntilSet) {
    IsometricWorld::TaskResultShell<int*> shell;
    EXPECT_EQ(shell.result, nullptr);
    int v = 3;
    shell.result = &v;
    EXPECT_EQ(*shell.result, 3);
}

}  // namespace
