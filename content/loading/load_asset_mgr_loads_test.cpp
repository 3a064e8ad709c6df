/*
 * Runs typed loads through the manager over two test bundles, "10" and "20", and checks ids,
 * reference counts, log lines and whether the answer comes inside the call or only after frames
 * have run. Queued loads are driven with RunUntil, while refused or already served ones are
 * checked straight after the call. The handles passed to callbacks are counted references, so
 * tests that compare counts keep or release them at chosen points.
 */
#include <gtest/gtest.h>

#include "content/bundles/load_asset_mgr.h"
#include "content/bundles/testing/loader_fixture.h"
#include "engine/game_object.h"

namespace AssetBundleMgr {
namespace {
namespace load_asset_mgr_loads_test {

using namespace AssetBundleMgr::testing;

// Each test starts with the base fixture set up first and AddBoth run on top of it.
class TypedLoadTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        AddBoth();
    }
};

TEST_F(TypedLoadTest, TwoReadsInOneFrameShareTheReadAndCountEachCaller) {
    std::vector<AssetHandle> got;
    auto cb = [&](engine::Object* o, AssetHandle h) {
        EXPECT_NE(o, nullptr);
        // Moving the handle into the vector keeps the reference alive, so the counts checked below
        // include it until the loop at the end releases them.
        got.push_back(std::move(h));
    };
    const int first = mgr_->LoadAsync(nullptr, kTex, AssetKind::Texture, cb, false);
    const int second = mgr_->LoadAsync(nullptr, kTex, AssetKind::Texture, cb, false);
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].get(), got[1].get());
    // One count for each caller and nothing more: no hold taken for the read itself may be left
    // over.
    EXPECT_EQ(got[0]->RefCount(), 2);
    EXPECT_EQ(Item("10")->LoadTimes(), 1);
    EXPECT_EQ(Item("20")->LoadTimes(), 1);
    // Without a life reference the reads lent the item to its dependency, and gave it back.
    EXPECT_EQ(Item("20")->LifeRefCount(), 0u);
    EXPECT_EQ(*mgr_->CachedBundleName(kTex), "10");

    // Cached and open: the callback form answers before it returns.
    bool answered = false;
    mgr_->LoadAsyncCallBack(nullptr, kTex, AssetKind::Texture, [&](engine::Object*, AssetHandle h) {
        answered = true;
        got.push_back(std::move(h));
    }, false);
    EXPECT_TRUE(answered);
    // Two handles from the queued loads plus the one just answered make 3, because none has been
    // released yet.
    EXPECT_EQ(got[0]->RefCount(), 3);
    for (auto& h : got) AssetOperatorReference::Release(h);
}

TEST_F(TypedLoadTest, SyncLoadsAnswerBeforeReturningAndFailuresStartNothing) {
    engine::GameObject* hero = nullptr;
    auto* owner = engine::GameObject::Create("owner");
    LifeRef life(owner);
    const int id = mgr_->LoadSyncId(&life, kHero, "template", [&](engine::Object* o, int) {
        // The cast gives null for a missing object as well as for one of another type, so the
        // single null check below covers both.
        hero = dynamic_cast<engine::GameObject*>(o);
    }, true);
    EXPECT_GT(id, 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name(), "Hero");
    EXPECT_TRUE(Item("20")->Check());  // the life reference reached the dependency too

    bool called = false;
    // The manager refuses an unknown asset with id 0 and a log line, and does not run the
    // callback. A caller has to look at the returned id, as no empty answer will come.
    EXPECT_EQ(mgr_->LoadSync(nullptr, "Assets/Unknown.png", "", [&](engine::Object*, AssetHandle) { called = true; },
                             false),
              0);
    EXPECT_TRUE(log_.Contains("LoadSync assetName = Assets/Unknown.png, bundleName must not be nil"));
    EXPECT_EQ(mgr_->LoadAsync(nullptr, kTex, "", nullptr, false), 0);
    EXPECT_FALSE(called);

    // Outside bundle mode the awaitable sync load gives nothing.
    LoadAssetMgr::AB_MODE = false;
    EXPECT_FALSE(mgr_->LoadAssetSync(kTex).valid());
    LoadAssetMgr::AB_MODE = true;
    AssetHandle tex = mgr_->LoadAssetSync(kTex);
    ASSERT_TRUE(tex.valid());
    EXPECT_NE(tex.Result(), nullptr);

    std::vector<std::string> names;
    mgr_->LoadArraySync(nullptr, "10", "text", [&](const std::vector<engine::Object*>* all) {
        // ASSERT inside the lambda leaves only the lambda. The names then stay empty and the
        // comparison after the call fails too.
        ASSERT_NE(all, nullptr);
        // Names are copied out here because ResourceItem::LoadArraySync passes a pointer to a
        // local vector that is gone once the call returns.
        for (auto* o : *all) names.push_back(static_cast<engine::Asset*>(o)->name());
    });
    EXPECT_EQ(names, (std::vector<std::string>{"assets/info.txt"}));
}

// A sync load waits for a bundle that is still opening; over open bundles it
// answers before returning and leaves the items and the queue pool as a
// queued run does.
TEST_F(TypedLoadTest, SyncLoadWaitsForAnOpeningBundleAndRunsAtOnceOverOpenOnes) {
    int answers = 0;
    auto count = [&](engine::Object* o, AssetHandle h) {
        ++answers;
        EXPECT_NE(o, nullptr);
        AssetOperatorReference::Release(h);
    };
    bool opened = false;
    mgr_->LoadAsync(nullptr, kTex, AssetKind::Texture, [&](engine::Object*, AssetHandle h) {
        opened = true;
        AssetOperatorReference::Release(h);
    }, false);
    ASSERT_FALSE(opened);
    // The id is positive although the answer is still outstanding: the load was accepted and waits
    // for the bundle that the texture load began to open.
    EXPECT_GT(mgr_->LoadSync(nullptr, kMat, AssetKind::Material, count, false), 0);
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(RunUntil([&] { return opened && answers == 1; }));

    // Measured once the first loads are done, so any queue the two rounds take from the pool and
    // fail to give back shows up as a difference.
    const size_t spares = ResourceLoadQueuePool::SpareCount();
    // Clearing the log ensures that the lines looked for below were written by the rounds over
    // open bundles.
    log_.Clear();
    for (int round = 1; round <= 2; ++round) {
        EXPECT_GT(mgr_->LoadSync(nullptr, kMat, AssetKind::Material, count, false), 0);
        // One answer came from the waiting load, so the rounds must bring the total to 2 and then
        // 3 before the call returns.
        EXPECT_EQ(answers, 1 + round);
    }
    EXPECT_EQ(ResourceLoadQueuePool::SpareCount(), spares);
    EXPECT_EQ(Item("10")->WaiterCount(), 0u);
    EXPECT_EQ(Item("20")->WaiterCount(), 0u);
    // The run lent the items to each other and gave them back.
    EXPECT_EQ(Item("10")->LifeRefCount(), 0u);
    EXPECT_EQ(Item("20")->LifeRefCount(), 0u);
    EXPECT_GT(Item("10")->ID(), 0);
    EXPECT_GT(Item("20")->ID(), 0);
    EXPECT_TRUE(log_.Contains("AssetLoader : LoadSync 1 - Assets/Mat.mat - "));
    EXPECT_TRUE(log_.Contains("10:" + table_["10"].resHash));
    EXPECT_TRUE(log_.Contains("20:" + table_["20"].resHash));
}

TEST_F(TypedLoadTest, ListLoadFailingAtTheSecondOfThreeGivesValidInvalidInvalid) {
    for (int form = 0; form < 2; ++form) {
        // The trace puts the form into a failure message: 0 is the synchronous list, 1 the awaited
        // one.
        SCOPED_TRACE(form);
        const std::vector<std::string> keys{kTex, "Assets/Unknown.png", kMat};
        LoadAssetMgr::ListReferencePtr list;
        if (form == 0) {
            list = mgr_->LoadAssetsSync(keys, false);
        } else {
            auto task = mgr_->LoadAssetsAsync(keys, false);
            ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
            list = task.Result();
        }
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Result().size(), 3u);
        EXPECT_TRUE(list->Result()[0].valid());
        EXPECT_FALSE(list->Result()[1].valid());
        EXPECT_TRUE(list->Result()[2].valid());
        // One invalid entry makes the whole list count as invalid, yet the valid entries around it
        // are still usable and still need releasing.
        EXPECT_FALSE(list->OperatorValid());
        AssetOperatorReference* tex = list->Result()[0].get();
        // The count is compared as a difference, since a synchronous read leaves the cache's own
        // count behind and the second pass starts from what the first one left.
        const int before = tex->RefCount();
        AssetOperatorListReference::Release(list);
        EXPECT_EQ(tex->RefCount(), before - 1);
    }
    // A timeline's own key comes first, then the assets it depends on.
    auto timeline = mgr_->LoadTimeLineAssetsAsync(kHero, true);
    ASSERT_TRUE(RunUntil([&] { return timeline.IsCompleted(); }));
    ASSERT_NE(timeline.Result(), nullptr);
    std::vector<uint32_t> crcs;
    for (const auto& r : timeline.Result()->Result()) {
        // An invalid handle is recorded as 0, so a gap appears in its position in the comparison
        // instead of being skipped.
        auto* cached = r.valid() ? dynamic_cast<ResItemCacheObj*>(r->CacheObject()) : nullptr;
        crcs.push_back(cached ? cached->AssetCRC() : 0u);
    }
    EXPECT_EQ(crcs, (std::vector<uint32_t>{kHeroCrc, kTexCrc, 301}));
    auto timelineList = timeline.Result();
    AssetOperatorListReference::Release(timelineList);
    // Cancelled before it starts: nothing.
    Cancellation cancel;
    cancel.Cancel();
    auto none = mgr_->LoadAssetsAsync({kTex}, false, &cancel);
    // No frames are run before this check: a load cancelled beforehand completes within the call,
    // with a null list and not a list of invalid handles.
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_EQ(none.Result(), nullptr);
}

TEST_F(TypedLoadTest, AwaitableLoadsEndWhenTheLoadIsRefused) {
    auto refused = mgr_->LoadAssetAsync("Assets/Unknown.png");
    // A refused load must complete at once, or code awaiting it would hang.
    ASSERT_TRUE(refused.IsCompleted());
    EXPECT_FALSE(refused.Result()->valid());
    auto served = mgr_->LoadAssetAsync(kMat);
    ASSERT_TRUE(RunUntil([&] { return served.IsCompleted(); }));
    ASSERT_TRUE(served.Result()->valid());
    EXPECT_EQ(AssetKind::Of(served.Result()->Result()), AssetKind::Material);
    AssetOperatorReference::Release(*served.Result());
}

}  // namespace load_asset_mgr_loads_test
}  // namespace
}  // namespace AssetBundleMgr
