#include "home/world_data/ref_pool_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log_console.h"
#include "runtime/core/frame_clock.h"

namespace home {
namespace {
namespace ref_pool_manager_test {

struct Calls {
    int reset = 0, destroy = 0, recycle = 0;
};
Calls g_calls;

struct Pooled : IRefPoolReset {
    int value = 0;
    void Reset() override { ++g_calls.reset; }
    void Destroy() override { ++g_calls.destroy; }
    void OnRecycle() override {
        ++g_calls.recycle;
        value = 0;
    }
};
struct Plain {
    int value = 0;
};
struct NeverTaken {};
struct Inner {};

class RefPoolTest : public ::testing::Test {
protected:
    RefPoolTest() : scope(clock) {
        clock.SetMaximumDeltaTime(60);
        g_calls = {};
    }
    // One frame of `seconds` of unscaled time.
    void Tick(float seconds) {
        clock.Advance(seconds);
        time.Update();
    }
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope;
    Core::Manager::TimeManager time;
    RefPoolManager pools{"Test", &time};
};

TEST_F(RefPoolTest, TakeRecycleAndReset) {
    auto* a = pools.Get<Pooled>();
    ASSERT_NE(a, nullptr);
    a->value = 7;
    EXPECT_EQ(RefPool<Pooled>::Instance()->GetRefCount(), 1);
    pools.Recycle(a);
    EXPECT_EQ(g_calls.recycle, 1);
    EXPECT_EQ(pools.Get<Pooled>(), a);  // the recycled instance comes back, reset
    EXPECT_EQ(g_calls.reset, 1);
    EXPECT_EQ(a->value, 0);
    auto* b = pools.Get<Pooled>();
    EXPECT_NE(b, a);
    EXPECT_EQ(RefPool<Pooled>::Instance()->GetRefCount(), 2);
    pools.Recycle(a);
    pools.Recycle(b);
    pools.Recycle<Pooled>(nullptr);
    EXPECT_EQ(RefPool<Pooled>::Instance()->GetPoolCount(), 2);

    // A list is cleared when it is taken again.
    auto* list = pools.Get<std::vector<int>>();
    list->assign({1, 2, 3});
    pools.Recycle(list);
    EXPECT_TRUE(pools.Get<std::vector<int>>()->empty());
    delete list;

    // An instance handed back before its type has a pool is dropped.
    auto* stray = new NeverTaken();
    pools.Recycle(stray);
    EXPECT_EQ(RefPool<NeverTaken>::Instance(), nullptr);
    delete stray;

    pools.Clear();
    EXPECT_EQ(g_calls.destroy, 2);
    EXPECT_EQ(RefPool<Pooled>::Instance(), nullptr);
    // The next take makes and registers a fresh pool.
    auto* c = pools.Get<Pooled>();
    EXPECT_EQ(RefPool<Pooled>::Instance()->GetRefCount(), 1);
    delete c;
}

TEST_F(RefPoolTest, TheTrimGivesBackFiveAtATimeEveryTenSeconds) {
    std::vector<Plain*> taken;
    for (int i = 0; i < 8; ++i) taken.push_back(pools.Get<Plain>());
    for (Plain* p : taken) pools.Recycle(p);
    RefPool<Plain>* pool = RefPool<Plain>::Instance();
    EXPECT_EQ(pool->GetPoolCount(), 8);
    Tick(9.5f);
    EXPECT_EQ(pool->GetPoolCount(), 8);
    Tick(0.6f);
    EXPECT_EQ(pool->GetPoolCount(), 3);
    EXPECT_EQ(pool->GetRefCount(), 3);
    Tick(10.0f);
    EXPECT_EQ(pool->GetPoolCount(), 1);
    Tick(10.0f);
    EXPECT_EQ(pool->GetPoolCount(), 1);
    // The oldest go first: the newest recycled instance is the one kept.
    EXPECT_EQ(pools.Get<Plain>(), taken.back());
    delete taken.back();
    pools.Clear();
}

// Takes an instance of another type while the manager clears its pools.
RefPoolManager* g_manager = nullptr;
Inner* g_duringClear = reinterpret_cast<Inner*>(1);
struct TakesDuringClear : IRefPoolReset {
    void Reset() override {}
    void OnRecycle() override {}
    void Destroy() override {
        g_duringClear = g_manager->Get<Inner>();
        delete RefPool<Inner>::Get(*g_manager);  // the pool made here is refused
    }
};

TEST_F(RefPoolTest, NothingIsHandedOutWhileClearing) {
    engine::ScopedLogCapture log;
    g_manager = &pools;
    pools.Recycle(pools.Get<TakesDuringClear>());
    pools.Clear();
    EXPECT_EQ(g_duringClear, nullptr);
    EXPECT_TRUE(log.Contains("AddPool<home::(anonymous namespace)::ref_pool_manager_test::Inner> Error in "
                             "RefPoolManager Clearing !!!!!!"))
        << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_EQ(RefPool<Inner>::Instance(), nullptr);
    EXPECT_FALSE(pools.IsClearing());
    // After the clear, takes work again.
    Inner* inner = pools.Get<Inner>();
    EXPECT_NE(inner, nullptr);
    delete inner;
    pools.Clear();
}

}  // namespace ref_pool_manager_test
}  // namespace
}  // namespace home
