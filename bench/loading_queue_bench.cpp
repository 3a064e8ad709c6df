// The loading queue's steady state (queue a batch, start it, finish it)
// against the same flow over a std::deque; the queue should not allocate.
//
// Median of 3 (release, shared build machine), per round of 8:
//   ordered map of waiting hashes: 362 ns (deque 40 ns, 9.0x)
//   power-of-two open-addressed index: 320 ns (deque 40 ns, 8.0x)
//   list linked through block/slot locations: 424 ns (deque 66 ns, 6.4x)
//   list linked through direct slot pointers: 350-354 ns (deque 47-63 ns)
// What is left is the index's probe on insert and erase, the slot's release
// (its handle's count) and the two virtual calls per request; the deque has
// neither an index nor a duplicate check.
// Then one probe claims the index cell for a new request (no Find before the
// Insert), the index, the slot's alloc and free, the link and the usual
// request are inline, and a batch takes its heads without the general unlink.
// Callgrind per item: 322 instructions before, 214 after; the deque 92, the
// deque with the same duplicate index and finished check 151 (the least the
// contract allows: 1.4x of it). Median of 3 (release, loaded machine): 225 ns
// before against 46 ns (4.9x); after 163-240 ns against 39-94 ns (2.5x-4.3x,
// the deque's own time moving most) and 119-173 ns for the floor (1.2x-2.0x).
// What is left: each round's empty block goes back to the factory and comes
// out again on the next request, as the blocks' contract says.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "content/runtime/loading_queue_manager.h"
#include "engine/testing/counting_new.h"

namespace {

using namespace AssetBundleMgr;

struct Op final : ILoadingOperator {
    void Provide(const ProvideHandlePtr&) override { ++provided; }
    void Cancel(const ProvideHandlePtr&) override {}
    LoadingState State() const override { return LoadingState::FINISH; }
    long provided = 0;
};

constexpr int kBatch = 8;

void BM_LoadingQueueSteadyState(benchmark::State& state) {
    LoadingQueueManager mgr(kBatch);
    Op op;
    std::vector<ProvideHandlePtr> handles;
    for (int i = 0; i < kBatch; ++i) {
        handles.push_back(std::make_shared<ProvideHandle>());
        handles.back()->hash = i;
    }
    auto round = [&] {
        for (const auto& h : handles) mgr.ReqLoadingOperation(h, &op, InsertMode::TAIL, LoadingSyncMode::ASYNC);
        mgr.EarlyUpdate();
        mgr.PostLateUpdate();  // starts the batch
        mgr.EarlyUpdate();
        mgr.PostLateUpdate();  // sees it finished
    };
    for (int i = 0; i < 4; ++i) round();  // blocks and maps at their working size
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) round();
    engine::testing::gCounting = false;
    state.counters["allocs_per_round"] =
        benchmark::Counter(static_cast<double>(engine::testing::gAllocations.load()) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_LoadingQueueSteadyState);

void BM_DequeSteadyState(benchmark::State& state) {
    std::deque<std::pair<ProvideHandlePtr, ILoadingOperator*>> waiting;
    std::vector<ILoadingOperator*> workings;
    Op op;
    std::vector<ProvideHandlePtr> handles;
    for (int i = 0; i < kBatch; ++i) handles.push_back(std::make_shared<ProvideHandle>());
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) {
        for (const auto& h : handles) waiting.emplace_back(h, &op);
        for (int i = 0; i < kBatch && !waiting.empty(); ++i) {
            waiting.front().second->Provide(waiting.front().first);
            workings.push_back(waiting.front().second);
            waiting.pop_front();
        }
        workings.clear();
        benchmark::DoNotOptimize(waiting);
    }
    engine::testing::gCounting = false;
    state.counters["allocs_per_round"] =
        benchmark::Counter(static_cast<double>(engine::testing::gAllocations.load()) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DequeSteadyState);

// The least the queue's contract allows: the deque, plus the duplicate check
// of a waiting hash (the same index, one probe to add, one to remove) and the
// finished check of each started request.
void BM_DequeWithHashIndexSteadyState(benchmark::State& state) {
    std::deque<std::pair<ProvideHandlePtr, ILoadingOperator*>> waiting;
    std::vector<ILoadingOperator*> workings;
    LoadingQueueIndex index(1024);
    Op op;
    std::vector<ProvideHandlePtr> handles;
    for (int i = 0; i < kBatch; ++i) {
        handles.push_back(std::make_shared<ProvideHandle>());
        handles.back()->hash = i;
    }
    for (auto _ : state) {
        for (const auto& h : handles) {
            LoadingQueueLocation& cell = index.Claim(h->hash);
            if (cell.valid()) continue;
            index.Fill(cell, {h->hash, 0, 0});
            waiting.emplace_back(h, &op);
        }
        for (int i = 0; i < kBatch && !waiting.empty(); ++i) {
            index.Erase(waiting.front().first->hash);
            waiting.front().second->Provide(waiting.front().first);
            workings.push_back(waiting.front().second);
            waiting.pop_front();
        }
        for (size_t i = 0; i < workings.size();) {
            if (workings[i]->State() == LoadingState::FINISH) {
                workings[i] = workings.back();
                workings.pop_back();
            } else {
                ++i;
            }
        }
        benchmark::DoNotOptimize(waiting);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DequeWithHashIndexSteadyState);

}  // namespace

BENCHMARK_MAIN();
