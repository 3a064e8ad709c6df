/*
 * Exercises five pool headers for the order in which free objects come back, for refused second
 * returns and for clean-up. Callbacks, a handler and fake engine functions record what the pools
 * do, and pointer comparisons tell a reused object from a new one. ReferencedPool keeps its free
 * wrappers per class, not per test, so the tests that count them clear the pool first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "runtime/pools/framework_object_pool.h"
#include "runtime/pools/general_pool.h"
#include "runtime/pools/obj_pool.h"
#include "runtime/pools/object_pool.h"
#include "runtime/pools/referenced_pool.h"

namespace {
namespace object_pools_test {

// Counts Reset calls, so a test can tell a used element (at least 1) from a new one (0).
struct Resettable : Core::IReferencedPoolReset {
    int resets = 0;
    int value = 0;
    void Reset() override {
        ++resets;
        value = 0;
    }
};

TEST(ReferencedPool, ListsAreEmptiedSetsKeptAndWrappersReused) {
    using ListPool = Core::ReferencedPool<std::vector<int>>;
    const void* wrapper;
    const void* element;
    {
        auto w = ListPool::Get();
        w->ins.push_back(1);
        // Plain addresses are kept because the handle gives its wrapper back at the closing brace;
        // the second Get must yield the same ones.
        wrapper = w.get();
        element = &w->ins;
    }
    {
        auto w = ListPool::Get();
        EXPECT_EQ(w.get(), wrapper);
        EXPECT_EQ(&w->ins, element);
        EXPECT_TRUE(w->ins.empty());
    }
    {
        auto w = Core::ReferencedPool<std::set<int>>::Get();
        w->ins.insert(4);
    }
    // The 4 inserted above is still there: unlike the vector, the set is not emptied on return.
    EXPECT_EQ(Core::ReferencedPool<std::set<int>>::Get()->ins.count(4), 1u);  // its user empties it
}

TEST(ReferencedPool, ClearResetsEveryFreeElementAndDropsTheWrappers) {
    using RPool = Core::ReferencedPool_Thread_1<Resettable>;
    // The pools are class-wide: start both families empty.
    RPool::Clear();
    Core::ReferencedPool<Resettable>::Clear();
    std::vector<Resettable*> elements;
    {
        auto a = RPool::Get(), b = RPool::Get(), c = RPool::Get();
        // These pointers stay usable while the wrappers wait in the pool, but not after Clear
        // drops them.
        for (auto* h : {&a, &b, &c}) elements.push_back(&(*h)->ins);
        a->ins.value = 3;
    }
    EXPECT_EQ(RPool::FreeCount(), 3u);
    for (auto* e : elements) EXPECT_EQ(e->resets, 1);  // once on dispose
    RPool::Clear();
    EXPECT_EQ(RPool::FreeCount(), 0u);
    auto fresh = RPool::Get();
    // A leftover element would show at least 1 here; comparing addresses would prove nothing,
    // since freed memory can be reused.
    EXPECT_EQ(fresh->ins.resets, 0);
    // The main-thread family keeps queues of its own.
    EXPECT_EQ(Core::ReferencedPool<Resettable>::FreeCount(), 0u);
}

TEST(ReferencedPool, AHandleReturnsItsWrapperOnce) {
    using RPool = Core::ReferencedPool<Resettable>;
    RPool::Clear();  // class-wide: start empty
    auto h = RPool::Get();
    h.Dispose();
    h.Dispose();
    EXPECT_EQ(RPool::FreeCount(), 1u);
    auto moved = RPool::Get();
    // Moving the handle passes on its wrapper without returning it, so the free count stays 0.
    auto other = std::move(moved);
    EXPECT_EQ(RPool::FreeCount(), 0u);
}

TEST(ObjectPool, SecondReleaseIsReportedAndNotPushedAgain) {
    engine::ScopedLogCapture capture;
    int gets = 0, releases = 0;
    ObjectPool<std::string> pool([&](std::string&) { ++gets; }, [&](std::string&) { ++releases; });
    auto a = pool.Get();
    auto b = pool.Get();
    EXPECT_EQ(pool.countAll, 2);
    pool.Release(a);
    pool.Release(b);
    pool.Release(a);  // not on top: still noticed
    pool.Release(b);
    EXPECT_EQ(capture.Count(engine::LogType::Error), 2u);
    EXPECT_TRUE(capture.Contains("Internal error. Trying to destroy object that is already released to pool."));
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(pool.Get(), b);  // newest first
    EXPECT_NE(pool.Get(), b);
    // Two new objects and two reused ones: the get callback runs for both kinds.
    EXPECT_EQ(gets, 4);
}

TEST(ObjectPool, ListPoolReturnsReleasedListsEmpty) {
    auto l = ListPool<int>::Get();
    l->assign({1, 2, 3});
    // l still points at the list after its release, which lets the test compare it with the next
    // one handed out.
    ListPool<int>::Release(l);
    auto again = ListPool<int>::Get();
    EXPECT_EQ(again, l);
    EXPECT_TRUE(again->empty());
}

struct Counted {
    int id = 0;
};
struct Handler : Framework::ObjectPool::IObjectPoolHandler<Counted> {
    std::vector<std::string> log;
    void ProcessActive(Counted& c) override { log.push_back("active" + std::to_string(c.id)); }
    void ProcessRecycle(Counted& c) override { log.push_back("recycle" + std::to_string(c.id)); }
    void ProcessDispose(Counted& c) override { log.push_back("dispose" + std::to_string(c.id)); }
    void Dispose() override { log.push_back("handler disposed"); }
};

TEST(FrameworkObjectPool, RecycleAllKeepsTakenOrderWithOneRecycleEach) {
    auto handler = std::make_shared<Handler>();
    Framework::ObjectPool::ObjectPool<Counted, Handler> pool(handler);
    auto a = pool.Get();
    a->id = 1;
    auto b = pool.Get();
    b->id = 2;
    pool.RecycleAll();
    pool.RecycleAll();  // nothing busy: nothing happens
    EXPECT_EQ(pool.IdleList(), (std::vector<std::shared_ptr<Counted>>{a, b}));
    EXPECT_EQ(pool.Get(), a);
    pool.Recycle(a);
    pool.Recycle(a);  // ignored
    EXPECT_EQ(pool.IdleCount(), 2u);
    // The any holds an int, so the cast throws before the pool changes.
    EXPECT_THROW(pool.RecycleObject(std::any(42)), std::bad_any_cast);
    pool.Dispose();
    EXPECT_FALSE(pool.IsValid());
    // Ids are set after Get, hence active0 twice. Taking a and returning it leaves the idle list
    // as b, a, which is why dispose2 precedes dispose1.
    EXPECT_EQ(handler->log, (std::vector<std::string>{"active0", "active0", "recycle1", "recycle2", "active1",
                                                      "recycle1", "dispose2", "dispose1", "handler disposed"}));
    EXPECT_THROW(pool.Get(), std::logic_error);
}

TEST(GeneralPool, NewestReturnedComesFirstAndSecondReturnIsIgnored) {
    GeneralPool<int> pool;
    auto a = pool.Request(), b = pool.Request();
    EXPECT_EQ(pool.ActiveCount(), 2);
    pool.Return(a);
    pool.Return(b);
    pool.Return(b);
    pool.Return(nullptr);
    EXPECT_EQ(pool.Count(), 2);
    // The free list is a, b at this point, and Request takes from the back.
    EXPECT_EQ(pool.Request(), b);
    pool.Destroy();
    EXPECT_TRUE(pool.FreeListEmpty());
    EXPECT_EQ(pool.ActiveCount(), 0);
}

struct FakeObject {
    std::string name;
    bool persistent = false;
    bool destroyed = false;
};
// These functions must share FakeObject's namespace; otherwise the default ObjPoolTraits would not
// find them.
std::shared_ptr<FakeObject> PoolInstantiate(const FakeObject& o) { return std::make_shared<FakeObject>(o); }
std::string PoolGetName(const FakeObject& o) { return o.name; }
void PoolSetName(FakeObject& o, std::string n) { o.name = std::move(n); }
void PoolMarkPersistent(FakeObject& o) { o.persistent = true; }
void PoolDestroyObject(FakeObject& o) { o.destroyed = true; }

TEST(ObjPool, CopiesAreNumberedAgainAfterDestroy) {
    auto original = std::make_shared<FakeObject>(FakeObject{"Clip"});
    ObjPool<FakeObject> pool(original);
    auto c1 = pool.Request(), c2 = pool.Request();
    EXPECT_EQ(c1->name, "Clip_1");
    EXPECT_EQ(c2->name, "Clip_2");
    EXPECT_TRUE(c1->persistent);
    pool.Return(c1);
    pool.Return(c1);
    EXPECT_EQ(pool.Count(), 1);
    pool.Destroy();
    EXPECT_TRUE(c1->destroyed);
    EXPECT_TRUE(pool.Empty());
    // Destroy set the counter back to 0, so Clip_1 is used again although c2 still holds Clip_2.
    // This copy is not returned, so the free list stays empty.
    EXPECT_EQ(pool.Request()->name, "Clip_1");
    pool.Return(c2);
    pool.Destroy(c2);  // forgotten, not destroyed
    EXPECT_FALSE(c2->destroyed);
    EXPECT_TRUE(pool.Empty());
}

}  // namespace object_pools_test
}  // namespace
