// The server-backed home's threads and frame cost.
//  - the lock-free double buffer handing batches of 64 elements from a
//    worker thread to the main thread and back for more, against the same
//    hand-over through a mutex-guarded std::vector swap (aim: at most 1x);
//  - the block manager's late update per frame with the parse worker idle
//    and 64 loaded blocks held, with the allocations per frame (aim: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log_console.h"
#include "engine/testing/counting_new.h"
#include "home/remote/produce_consume_model.h"
#include "home/remote/remote_block_manager.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"

namespace {

constexpr int kBatch = 64;

void BM_DoubleBufferHandOver(benchmark::State& state) {
    home::ProduceConsumeModel<int64_t> buffer;
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        int64_t next = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            if (buffer.ProduceCount() < kBatch)
                for (int i = 0; i < kBatch; ++i) buffer.AddProduceData(next++);
            if (!buffer.ExeSwap()) std::this_thread::yield();
        }
    });
    int64_t sum = 0;
    for (auto _ : state) {
        while (!buffer.ConsumeReady() || buffer.ConsumeCount() == 0) {
            if (buffer.ConsumeReady()) buffer.RequestConsume();
            std::this_thread::yield();
        }
        for (int32_t i = 0; i < buffer.ConsumeCount(); ++i) sum += buffer.GetConsumeData(i);
        buffer.RequestConsume();
    }
    stop = true;
    producer.join();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DoubleBufferHandOver)->UseRealTime();

// The same batches through one mutex: the producer appends under the lock,
// the consumer swaps the whole vector out under it.
void BM_MutexVectorSwap(benchmark::State& state) {
    std::mutex lock;
    std::vector<int64_t> shared;
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        int64_t next = 0;
        std::vector<int64_t> local;
        while (!stop.load(std::memory_order_relaxed)) {
            for (int i = 0; i < kBatch; ++i) local.push_back(next++);
            {
                std::lock_guard<std::mutex> g(lock);
                if (shared.empty()) shared.swap(local);
            }
            if (!local.empty()) {
                std::this_thread::yield();
                local.clear();
                next -= kBatch;
            }
        }
    });
    std::vector<int64_t> taken;
    int64_t sum = 0;
    for (auto _ : state) {
        for (;;) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (!shared.empty()) {
                    shared.swap(taken);
                    break;
                }
            }
            std::this_thread::yield();
        }
        for (int64_t v : taken) sum += v;
        taken.clear();
    }
    stop = true;
    producer.join();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MutexVectorSwap)->UseRealTime();

struct QuietScriptSide final : home::INewHomeSystemDataManager {
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t) override { return 0; }
    std::string GetCommonVersion() override { return {}; }
    int64_t GetCurFriendUserId() override { return 0; }
    void AddModifySceneDataToMsgQueue(const std::vector<home::HomeSaveDataStruct>&) override {}
    void AddTraceMsg(const std::string&) override {}
};

void BM_ManagerIdleFrame(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    Global::Singleton::ResetForTests();
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    QuietScriptSide script;
    home::BatchSaveMap batches;
    {
        home::RemoteBlockManager manager;
        // No user: the cache stays closed and every block is the area file's.
        auto init = manager.Init(nullptr, 1, 0, 0, &script);
        for (int i = 0; i < 100 && !init.IsCompleted(); ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
        for (uint64_t b = 1; b <= 64; ++b) manager.RequestOrGetBlockData(b * 1000)->AddReferenceCount();
        for (int i = 0; i < 10; ++i) {
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
            manager.LateUpdate(&batches);
        }
        const long before = engine::testing::gAllocations.load();
        engine::testing::gCounting = true;
        for (auto _ : state) manager.LateUpdate(&batches);
        engine::testing::gCounting = false;
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(engine::testing::gAllocations.load() - before) / static_cast<double>(state.iterations()));
        state.counters["handles"] = benchmark::Counter(static_cast<double>(manager.HandleCount()));
    }
    Global::Singleton::ResetForTests();
}
BENCHMARK(BM_ManagerIdleFrame);

}  // namespace

BENCHMARK_MAIN();
