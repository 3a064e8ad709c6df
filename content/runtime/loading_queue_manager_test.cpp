#include "content/runtime/loading_queue_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace AssetBundleMgr {
namespace {
namespace loading_queue_manager_test {

struct Op final : ILoadingOperator {
    explicit Op(std::vector<int>* journal) : journal(journal) {}
    void Provide(const ProvideHandlePtr& h) override {
        provided = true;
        journal->push_back(h->hash);
    }
    void Cancel(const ProvideHandlePtr&) override { cancelled = true; }
    LoadingState State() const override { return finished ? LoadingState::FINISH : LoadingState::NIL; }
    std::vector<int>* journal;
    bool provided = false, cancelled = false, finished = false;
};

class LoadingQueue : public ::testing::Test {
protected:
    ProvideHandlePtr Handle(int hash) {
        auto h = std::make_shared<ProvideHandle>();
        h->hash = hash;
        h->internalId = "id" + std::to_string(hash);
        return h;
    }
    Op* Queue(int hash, InsertMode mode = InsertMode::TAIL, LoadingSyncMode sync = LoadingSyncMode::ASYNC) {
        ops.push_back(std::make_unique<Op>(&journal));
        handles.push_back(Handle(hash));
        mgr.ReqLoadingOperation(handles.back(), ops.back().get(), mode, sync);
        return ops.back().get();
    }
    void Frame() {
        mgr.EarlyUpdate();
        mgr.PostLateUpdate();
    }
    void FinishAll() {
        for (auto& o : ops)
            if (o->provided) o->finished = true;
    }

    LoadingQueueManager mgr{8};
    std::vector<std::unique_ptr<Op>> ops;
    std::vector<ProvideHandlePtr> handles;
    std::vector<int> journal;
};

TEST_F(LoadingQueue, TwentyRequestsStartInBatchesOfEightAfterTheLastBatchFinished) {
    for (int i = 0; i < 20; ++i) Queue(i);
    Frame();
    EXPECT_EQ(journal.size(), 8u);
    Frame();
    EXPECT_EQ(journal.size(), 8u);  // still working
    FinishAll();
    Frame();  // removes the finished work; the update began with work, so nothing starts
    EXPECT_EQ(journal.size(), 8u);
    Frame();
    EXPECT_EQ(journal.size(), 16u);
    FinishAll();
    Frame();
    Frame();
    EXPECT_EQ(journal.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(journal[static_cast<size_t>(i)], i);
}

TEST_F(LoadingQueue, ASyncLoadHoldsTheAsyncQueueForItsFrameAndTwoMore) {
    Queue(1);
    mgr.EarlyUpdate();
    Queue(2, InsertMode::TAIL, LoadingSyncMode::SYNC);
    EXPECT_EQ(journal, (std::vector<int>{2}));  // served at once
    mgr.PostLateUpdate();
    Frame();
    Frame();
    EXPECT_EQ(journal, (std::vector<int>{2}));
    Frame();
    EXPECT_EQ(journal, (std::vector<int>{2, 1}));
}

TEST_F(LoadingQueue, HeadCancelAndLoadNow) {
    Op* a = Queue(1);
    Queue(2);
    Queue(3, InsertMode::HEAD);
    mgr.AdjustPriority(2, InsertMode::HEAD, LoadingSyncMode::ASYNC);
    mgr.CancelLoadingQueueObject(1, LoadingSyncMode::ASYNC);
    EXPECT_TRUE(a->cancelled);
    EXPECT_FALSE(a->provided);
    mgr.CancelLoadingQueueObject(99, LoadingSyncMode::ASYNC);  // unknown: ignored

    // Pulled forward: served at once with its dependency, never enters the work list.
    auto dep = Handle(7);
    auto top = Handle(8);
    top->dependencies.push_back(dep);
    Op depOp(&journal), topOp(&journal);
    mgr.ReqLoadingOperation(dep, &depOp, InsertMode::TAIL, LoadingSyncMode::ASYNC);
    mgr.LoadingNowInAsyncQueue(top, true);  // top is not queued yet: remembered
    EXPECT_EQ(journal, (std::vector<int>{7}));
    mgr.ReqLoadingOperation(top, &topOp, InsertMode::TAIL, LoadingSyncMode::ASYNC);
    EXPECT_EQ(journal, (std::vector<int>{7, 8}));
    EXPECT_EQ(top->syncMode, LoadingSyncMode::SYNC);

    Frame();
    EXPECT_EQ(journal, (std::vector<int>{7, 8, 2, 3}));
    // A started request is not cancelled by the queue.
    mgr.CancelLoadingQueueObject(2, LoadingSyncMode::ASYNC);
    EXPECT_FALSE(ops[1]->cancelled);
    EXPECT_EQ(mgr.asyncQueue().WorkingCount(), 2u);
}

// The resource manager reaches the queue: a request released for the last
// time while it waits is cancelled and never provided, one whose insert mode
// becomes HEAD moves to the front, and a synchronous request for a location
// still waiting is served in the same frame.
TEST_F(LoadingQueue, TheResourceManagerCancelsReleasedWaitersAndServesSyncRequestsNow) {
    struct Queued final : engine::IResourceProvider {
        Queued(LoadingQueueManager& q, std::vector<int>* journal) : queue(q), journal(journal) {}
        const std::string& ProviderId() const override {
            static const std::string id = "Queued";
            return id;
        }
        void Provide(const ProvideHandlePtr& handle) override {
            ops.push_back(std::make_unique<Op>(journal));
            byHash[handle->hash] = ops.back().get();
            queue.ReqLoadingOperation(handle, ops.back().get(), InsertMode::TAIL, handle->syncMode);
        }
        void Release(const engine::ResourceLocationPtr&, const std::any&) override {}
        LoadingQueueManager& queue;
        std::vector<int>* journal;
        std::vector<std::unique_ptr<Op>> ops;
        std::unordered_map<int32_t, Op*> byHash;
    };
    engine::ResourceManager rm;
    auto provider = std::make_shared<Queued>(mgr, &journal);
    rm.AddProvider(provider);
    mgr.AttachTo(rm);
    auto location = [](const std::string& id) {
        auto l = std::make_shared<engine::ResourceLocation>();
        l->InternalId = id;
        l->ProviderId = "Queued";
        return l;
    };
    const auto a = location("a"), b = location("b"), c = location("c");
    auto ha = rm.ProvideResource(a, {}, LoadingSyncMode::ASYNC);
    auto hb = rm.ProvideResource(b, {}, LoadingSyncMode::ASYNC);
    auto hc = rm.ProvideResource(c, {}, LoadingSyncMode::ASYNC);
    const auto d = location("d");
    auto hd = rm.ProvideResource(d, {}, LoadingSyncMode::ASYNC);
    EXPECT_TRUE(journal.empty());  // all four wait for the next batch
    rm.SetInsertMode(hd, InsertMode::HEAD);  // the last one asked goes first
    Op* second = provider->byHash.at(b->Hash());
    rm.Release(hb);
    EXPECT_TRUE(second->cancelled);
    auto now = rm.ProvideResource(c, {}, LoadingSyncMode::SYNC);
    EXPECT_EQ(now, hc);
    EXPECT_EQ(journal, (std::vector<int>{c->Hash()}));  // served at once
    Frame();
    EXPECT_EQ(journal, (std::vector<int>{c->Hash(), d->Hash(), a->Hash()}));
    EXPECT_FALSE(second->provided);
    LoadingQueueManager::Detach(rm);
    EXPECT_FALSE(static_cast<bool>(rm.WaitingRequestReleased));
    EXPECT_FALSE(static_cast<bool>(rm.WaitingRequestPriorityChanged));
}

TEST_F(LoadingQueue, The513thRequestOpensASecondBlockAndEmptyBlocksGoBack) {
    LoadingQueueManager big(600);
    std::vector<std::unique_ptr<Op>> mine;
    std::vector<ProvideHandlePtr> hs;
    for (int i = 0; i < 513; ++i) {
        mine.push_back(std::make_unique<Op>(&journal));
        hs.push_back(Handle(i));
        big.ReqLoadingOperation(hs.back(), mine.back().get(), InsertMode::TAIL, LoadingSyncMode::ASYNC);
        EXPECT_EQ(big.asyncQueue().BlockCount(), i < 512 ? 1u : 2u);
    }
    big.EarlyUpdate();
    big.PostLateUpdate();
    EXPECT_EQ(journal.size(), 513u);
    EXPECT_EQ(big.asyncQueue().BlockCount(), 0u);
    EXPECT_EQ(big.asyncQueue().CachedBlockCount(), 2u);
    // Reused: a new request takes a cached block.
    for (auto& o : mine) o->finished = true;
    big.EarlyUpdate();
    big.PostLateUpdate();
    Op extra(&journal);
    big.ReqLoadingOperation(Handle(1000), &extra, InsertMode::TAIL, LoadingSyncMode::ASYNC);
    EXPECT_EQ(big.asyncQueue().BlockCount(), 1u);
    EXPECT_EQ(big.asyncQueue().CachedBlockCount(), 1u);
}

// The index of waiting hashes against a plain map: hashes that share home
// cells, negative ones, removals from the middle of probe runs and growth
// past the first size must all keep every other hash findable.
TEST(LoadingQueueIndexTest, AgreesWithAPlainMapThroughInsertsRemovalsAndGrowth) {
    const std::vector<std::vector<int32_t>> keySets = {
        [] {  // a dense run of small hashes
            std::vector<int32_t> v;
            for (int32_t i = -50; i < 2500; ++i) v.push_back(i);
            return v;
        }(),
        [] {  // spread over the whole range
            std::mt19937 rng(7);
            std::vector<int32_t> v;
            for (int i = 0; i < 3000; ++i) v.push_back(static_cast<int32_t>(rng()));
            return v;
        }(),
        [] {  // multiples of a power of two, which crowd few home cells
            std::vector<int32_t> v;
            for (int32_t i = 0; i < 1500; ++i) v.push_back(i * 65536);
            return v;
        }(),
    };
    for (size_t set = 0; set < keySets.size(); ++set) {
        SCOPED_TRACE(set);
        std::mt19937 rng(static_cast<uint32_t>(set));
        LoadingQueueIndex index(16);
        std::unordered_map<int32_t, LoadingQueueLocation> model;
        for (int32_t key : keySets[set]) {
            if (model.count(key)) continue;
            const LoadingQueueLocation l{key, static_cast<int32_t>(rng() % 7), static_cast<int32_t>(rng() % 512)};
            index.Insert(l);
            model[key] = l;
            // Now and then a random present key leaves.
            if (rng() % 3 == 0) {
                auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
                EXPECT_TRUE(index.Erase(it->first));
                EXPECT_FALSE(index.Erase(it->first));
                model.erase(it);
            }
        }
        ASSERT_EQ(index.Count(), model.size());
        for (int32_t key : keySets[set]) {
            const LoadingQueueLocation* found = index.Find(key);
            auto it = model.find(key);
            ASSERT_EQ(found != nullptr, it != model.end()) << key;
            if (found) {
                EXPECT_EQ(*found, it->second);
            }
        }
        while (!model.empty()) {
            EXPECT_TRUE(index.Erase(model.begin()->first));
            model.erase(model.begin());
            if (!model.empty()) {
                ASSERT_NE(index.Find(model.begin()->first), nullptr);
            }
        }
        EXPECT_EQ(index.Count(), 0u);
    }
}

}  // namespace loading_queue_manager_test
}  // namespace
}  // namespace AssetBundleMgr
