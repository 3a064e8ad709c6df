#include "content/bundles/load_asset_mgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/bundles/testing/loader_fixture.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace AssetBundleMgr {
namespace {
namespace load_asset_mgr_test {

using namespace AssetBundleMgr::testing;
using S = RES_ITEM_STATE;

class LoadAssetMgrTest : public LoaderTest {
protected:
    // n rows named 1000.. whose files are all missing; items created, marked and LOADED.
    std::vector<ResourceItemPtr> LoadedItems(int n) {
        std::vector<ResourceItemPtr> items;
        for (int i = 0; i < n; ++i) {
            const std::string name = std::to_string(1000 + i);
            table_[name] = {name, "h" + name, "", 0, false, 0, RES_PATH_TYPE::Persist};
            auto item = Item(name);
            item->MarkID();
            item->State = S::LOADED;
            items.push_back(item);
        }
        return items;
    }
};

TEST_F(LoadAssetMgrTest, QueuesFinishOnceInEveryMode) {
    AddBoth();
    // Empty: finished at once.
    auto empty = ResourceLoadQueuePool::Get();
    int finished = 0;
    empty->SetFinishedCallBack([&](ResourceLoadQueue*) { ++finished; });
    empty->Run("x");
    EXPECT_EQ(finished, 1);
    ResourceLoadQueuePool::Recover(empty);

    // All open already: no file opened, one event.
    auto item10 = Item("10");
    auto item20 = Item("20");
    item10->LoadItemSync(nullptr);
    item20->LoadItemSync(nullptr);
    auto q = mgr_->GetDependsResourceLoadQueue(nullptr, item10);
    EXPECT_EQ(q->MainResourceName(), "10");
    ASSERT_EQ(q->Jobs().size(), 2u);
    EXPECT_EQ(q->Jobs()[0]->Data.resName, "20");  // dependencies first
    q->SetFinishedCallBack([&](ResourceLoadQueue* done) {
        ++finished;
        ResourceLoadQueuePool::Recover(done->shared_from_this());
    });
    q->RunCallBack("a");
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(item10->LoadTimes(), 1);

    // Synchronous mode waiting on a job another queue is loading asynchronously.
    mgr_->ClearCache();
    auto a = Item("20");
    a->LoadItemCallBack(nullptr, "");
    auto syncQ = ResourceLoadQueuePool::Get();
    syncQ->AddJob(a);
    syncQ->AddJob(Item("10"));
    syncQ->SetFinishedCallBack([&](ResourceLoadQueue*) { ++finished; });
    syncQ->RunSync();
    EXPECT_EQ(finished, 2);
    ASSERT_TRUE(RunUntil([&] { return finished == 3; }));
    EXPECT_TRUE(Item("10")->Bundle());
    // A changed running queue ignores the change.
    syncQ->AddJob(a);
    ResourceLoadQueuePool::Recover(syncQ);
}

TEST_F(LoadAssetMgrTest, TwentyFiveJobsThroughTenSlotsHoldTheQueueAsLifeReference) {
    int finished = 0;
    auto q2 = ResourceLoadQueuePool::Get();
    auto items = LoadedItems(25);
    for (auto& i : items) i->State = S::UNLOADED;
    for (auto& i : items) q2->AddJob(i);
    q2->SetIsAutoRegisterLifeObj(true);
    // Hold every open in flight by answering downloads later.
    LoadAssetMgr::AB_MODE = true;
    std::vector<std::function<void()>> pending;
    LoadAssetMgr::DownloadAssetsFunction = [&](const std::vector<std::string>&, std::function<void()>,
                                               std::function<void(const std::string&)> failure) {
        pending.push_back([failure] { failure("later"); });
    };
    q2->SetFinishedCallBack([&](ResourceLoadQueue*) { ++finished; });
    q2->RunCallBack("x");
    EXPECT_EQ(pending.size(), 10u);
    EXPECT_EQ(q2->FreeSlots(), 0);
    // Every started job but the last started holds the queue.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(items[i]->LifeRefCount(), i < 9 ? 1u : 0u) << i;
    size_t answered = 0;
    while (answered < pending.size()) pending[answered++]();
    EXPECT_EQ(answered, 25u);
    EXPECT_EQ(finished, 1);
    for (auto& i : items) {
        EXPECT_EQ(i->State, S::LOADED);
        EXPECT_EQ(i->LifeRefCount(), 0u);  // none once finished
    }
    ResourceLoadQueuePool::Recover(q2);
}

TEST_F(LoadAssetMgrTest, AutoRegisterTiesAllButTheLastJob) {
    AddBoth();
    auto q = ResourceLoadQueuePool::Get();
    auto i20 = Item("20"), i10 = Item("10");
    i20->LoadItemSync(nullptr);
    q->AddJob(i20);
    q->AddJob(i10);
    q->SetIsAutoRegisterLifeObj(true);
    bool finished = false;
    q->SetFinishedCallBack([&](ResourceLoadQueue*) { finished = true; });
    q->Run("x");
    // 20 answered at once; 10 is opening: 20 holds the queue, 10 does not.
    EXPECT_FALSE(finished);
    EXPECT_EQ(i20->LifeRefCount(), 1u);
    EXPECT_EQ(i10->LifeRefCount(), 0u);
    EXPECT_TRUE(i20->Check());
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_EQ(i20->LifeRefCount(), 0u);
    ResourceLoadQueuePool::Recover(q);
    // Pools: the queue pool hands out its oldest spare, the list pool its newest.
    auto l1 = ResourceItemListPool::Get();
    ResourceItemListPool::Recover(l1);
    EXPECT_EQ(ResourceItemListPool::Get(), l1);
    auto first = ResourceLoadQueuePool::Get();
    ResourceLoadQueuePool::Recover(first);
    EXPECT_NE(ResourceLoadQueuePool::Get(), first);
}

TEST_F(LoadAssetMgrTest, SweepUnloadsAtTheSecondIdlePassUnderTheGameClock) {
    AddBoth();
    auto item = Item("20");
    item->LoadItemSync(nullptr);
    auto* holder = engine::GameObject::Create("holder");
    item->AddLifeRef(holder);
    engine::FrameDriver::RunFrame(0.1f);  // the first sweep runs at once
    EXPECT_EQ(item->State, S::LOADED);
    engine::Object::DestroyImmediate(holder);

    auto sweepTo = [&](double t) {
        while (engine::Time::timeAsDouble() < t) engine::FrameDriver::RunFrame(0.1f);
    };
    sweepTo(1.05);
    EXPECT_EQ(item->State, S::UNUSED);
    // Revived between the sweeps: not unloaded.
    auto* again = engine::GameObject::Create("again");
    item->AddLifeRef(again);
    sweepTo(2.05);
    EXPECT_EQ(item->State, S::LOADED);
    engine::Object::DestroyImmediate(again);
    sweepTo(3.05);
    EXPECT_EQ(item->State, S::UNUSED);
    sweepTo(4.05);
    EXPECT_EQ(item->State, S::UNLOADED);
    EXPECT_FALSE(item->Bundle());
}

TEST_F(LoadAssetMgrTest, TwoThousandPendingUnloadNewestFirstInTwoSweeps) {
    auto items = LoadedItems(2000);
    mgr_->LoopCheck();  // UNUSED
    mgr_->LoopCheck();  // WILL_UNLOAD, 1800 unloaded
    int unloaded = 0;
    for (auto& i : items) unloaded += i->State == S::UNLOADED;
    EXPECT_EQ(unloaded, 1800);
    EXPECT_EQ(mgr_->PendingUnloadCount(), 200u);
    // The highest load order ids went first.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(items[static_cast<size_t>(i)]->State, S::WILL_UNLOAD);
    mgr_->LoopCheck();
    EXPECT_EQ(mgr_->PendingUnloadCount(), 0u);
    for (auto& i : items) EXPECT_EQ(i->State, S::UNLOADED);
}

// The sweep leaves items it found in use alone until something could have
// changed that; every way an item stops being in use must still unload it.
TEST_F(LoadAssetMgrTest, SweepUnloadsAnItemOnceItsLastUseEnds) {
    struct Case {
        const char* way;
        // Puts the item in use, and returns what ends that use.
        std::function<std::function<void()>(ResourceItem&)> hold;
    };
    const Case cases[] = {
        {"holder removed",
         [](ResourceItem& item) -> std::function<void()> {
             auto* holder = engine::GameObject::Create("holder");
             item.AddLifeRef(holder);
             return [holder] { engine::Object::DestroyImmediate(holder); };
         }},
        {"reference removed",
         [](ResourceItem& item) -> std::function<void()> {
             auto token = std::make_shared<LifeToken>();
             item.AddLifeRef(token->AsLifeRef());
             return [&item, token] { item.RemoveLifeRef(token->LifeIdentity()); };
         }},
        {"token expired",
         [](ResourceItem& item) -> std::function<void()> {
             auto token = std::make_shared<LifeToken>();
             item.AddLifeRef(token->AsLifeRef());
             return [token] { token->ExpireLifeToken(); };
         }},
        {"token gone",
         [](ResourceItem& item) -> std::function<void()> {
             auto token = std::make_shared<LifeToken>();
             item.AddLifeRef(token->AsLifeRef());
             return [token]() mutable { token.reset(); };
         }},
        {"asset released",
         [this](ResourceItem& item) -> std::function<void()> {
             auto handle = std::make_shared<AssetHandle>();
             item.LoadAsync(kTex, AssetKind::Texture, [handle](engine::Object*, AssetHandle h) { *handle = std::move(h); },
                            false, nullptr);
             EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(*handle); }));
             return [handle] { AssetOperatorReference::Release(*handle); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        AddBoth();
        auto item = Item("10");
        item->LoadItemSync(nullptr);
        ASSERT_EQ(item->State, S::LOADED);
        auto release = c.hold(*item);
        for (int i = 0; i < 3; ++i) mgr_->LoopCheck();
        EXPECT_EQ(item->State, S::LOADED);
        // An unrelated item coming and going in between changes nothing.
        auto other = LoadedItems(1);
        mgr_->LoopCheck();
        EXPECT_EQ(item->State, S::LOADED);

        release();
        mgr_->LoopCheck();
        EXPECT_EQ(item->State, S::UNUSED);
        mgr_->LoopCheck();
        EXPECT_EQ(item->State, S::UNLOADED);
        EXPECT_FALSE(item->Bundle());
        mgr_->ClearCache();
    }
}

TEST_F(LoadAssetMgrTest, ImmediateUnloadRequestIdsAndLookups) {
    auto items = LoadedItems(2);
    items[0]->Check();  // UNUSED
    auto* holder = engine::GameObject::Create("holder");
    items[1]->AddLifeRef(holder);
    mgr_->ImmediatelyUnload();
    EXPECT_EQ(items[0]->State, S::UNLOADED);
    EXPECT_EQ(items[1]->State, S::LOADED);

    EXPECT_EQ(mgr_->RequestIndex(), 1);
    EXPECT_EQ(mgr_->RequestIndex(), 2);
    mgr_->SetRequestSeedForTest(2147483646);
    EXPECT_EQ(mgr_->RequestIndex(), 2147483647);
    EXPECT_EQ(mgr_->RequestIndex(), 1);

    // Lookups that fail say why and give nothing.
    EXPECT_EQ(Item("777"), nullptr);
    EXPECT_TRUE(log_.Contains("GetResourceItemInfo bundleName = 777, resData must not be nil"));
    EXPECT_EQ(mgr_->GetResourceItemByAssetName("Assets/None.png"), nullptr);
    mgr_->AddLifeRef(LifeRef(items[1].get(), {}), std::string(kTex));
    EXPECT_TRUE(log_.Contains("assetFullName = assets/tex.png, bundleName must not be nil"));
    // A dependency queue naming a bundle missing from the table runs without it.
    AddBundle(Bundle10(), "10");
    auto q = mgr_->GetDependsResourceLoadQueue(nullptr, Item("10"));
    EXPECT_TRUE(log_.Contains("LoadAsset GetResourceItem Invalid: 20"));
    EXPECT_EQ(q->Jobs().size(), 1u);
    ResourceLoadQueuePool::Recover(q);
    // UnloadBundleOnly on a bundle without an item creates it, unloaded.
    mgr_->UnloadBundleOnly("10", false);
    EXPECT_EQ(Item("10")->State, S::UNLOADED);
    EXPECT_EQ(mgr_->GetResourceFullPath("10")->resFullPath,
              AssetBundleUtility::LocalAssetBundlePath() + "/" + table_["10"].resHash);
}

}  // namespace load_asset_mgr_test
}  // namespace
}  // namespace AssetBundleMgr
