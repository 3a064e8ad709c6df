// The merge board's idle frame: 1000 updates of a full 63-cell board against
// a plain loop over 63 plain structs doing the same per-item checks, timed in
// the same run (aim: within 5x), and the allocations after the first update
// (aim: none).
// A board played by a plain rule (merge a pair, else tap the generator, else
// move a piece) for the sample's 11 gestures and for 10,000
// (BM_MergeLongPlay/11 and /10000): the time per gesture and per frame, the
// allocations per gesture, the heap the board holds at the end, and the idle
// frame of the board the play left behind, so the ratio shows how a long
// session grows.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

#include "engine/testing/counting_new.h"
#include "merge/testing/long_play.h"
#include "merge/testing/merge_test_board.h"

namespace {

using namespace merge;

class QuietBridge final : public IMergeBridge {
public:
    int32_t GetEnergyValue() override { return 100; }
    void SubEnergyValue(int32_t) override {}
    void ShowEnergyView() override {}
    void ShowItemDetails(MergeItem*) override {}
    void GenOneMergeItem(int32_t) override {}
    void RemoveOneMergeItem(int32_t, int32_t) override {}
    void SetMergeGameData() override {}
    void GuideStepOver() override {}
    void GuideShopBoxClick() override {}
    void GuideMergeItemFromOrder() override {}
    void GuideMergeItemFromShop() override {}
    void GuideMergeGenBubble() override {}
    void GuideMergeGenRequire() override {}
    void GuideMergeProduceNoEnergy() override {}
    void GuideMergeGenTool() override {}
    void NoEmptyGrid() override {}
    bool IsMergeGuideOver() override { return true; }
    bool IsShopGuideTriggered() override { return true; }
    void OnMerge() override {}
};

// What the idle systems look at per item, as plain data.
struct PlainItem {
    int32_t row, col, kind, coverEnd, cdEnd, residue, recoveryStart;
    bool covered, generator;
};

int64_t PlainIdle(std::vector<PlainItem>& items, int32_t now, int frames) {
    int64_t touched = 0;
    for (int f = 0; f < frames; ++f)
        for (PlainItem& i : items) {
            if (i.generator && !i.covered) {
                if (i.cdEnd >= 1 && i.cdEnd < now) i.residue = 3;
                if (i.recoveryStart >= 1 && now - i.recoveryStart >= 30) ++touched;
            }
            if (i.covered && i.coverEnd > 0 && i.coverEnd < now) ++touched;
            touched += i.kind & 1;
        }
    benchmark::DoNotOptimize(items.data());
    return touched;
}

void BM_MergeIdleFullBoard(benchmark::State& state) {
    ::tables::testing::TableFolder folder;
    ::tables::testing::KeyedTableLoader layouts;
    merge::testing::ScriptedRandom random;
    folder.Put(tables::MergeTables::ItemTableName(1), merge::testing::ItemTable(merge::testing::StandardItems()));
    folder.Put(tables::MergeTables::UpgradeTableName(1), merge::testing::UpgradeTable(merge::testing::StandardUpgrades()));
    // Every cell taken: plain pieces of three kinds, generators, cobwebs, a bubble, the box.
    std::vector<std::vector<int32_t>> layout(7, std::vector<int32_t>(9));
    const int32_t values[] = {1010, 1020, 1030, 2010, 1011, 1022, 3010};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) layout[r][c] = values[(r * 9 + c) % 7];
    layout[5][5] = 1014;
    layout[6][0] = MergeConst::layoutBoxValue;
    layouts.Put(*tables::MergeGridLayout::LayoutPath("test"), merge::testing::LayoutBytes(layout));
    HeadlessMergeViews views;
    MergeManager manager;
    manager.services.tables = &folder.manager;
    manager.services.layouts = &layouts;
    manager.services.random = &random;
    int32_t now = 1000;
    manager.services.validTime = [&] { return now; };
    manager.services.views = &views;
    MergeMain main(std::make_unique<QuietBridge>(), manager);
    if (!main.Init(nullptr, 1, false)) {
        state.SkipWithError("board did not load");
        return;
    }
    main.Update(0.02f);  // the first update builds the snapshots and the hint

    std::vector<PlainItem> plain;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) plain.push_back({r, c, values[(r * 9 + c) % 7] / 10, 0, 0, 3, 0, false, c % 7 == 3});

    long allocs = 0;
    double boardNs = 0, plainNs = 0;
    for (auto _ : state) {
        engine::testing::gAllocations = 0;
        engine::testing::gCounting = true;
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < 1000; ++f) main.Update(0.02f);
        auto t1 = std::chrono::steady_clock::now();
        engine::testing::gCounting = false;
        allocs += engine::testing::gAllocations;
        benchmark::DoNotOptimize(PlainIdle(plain, now, 1000));
        auto t2 = std::chrono::steady_clock::now();
        boardNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_1000_updates"] = benchmark::Counter(static_cast<double>(allocs) / n);
    state.counters["board_us_per_1000"] = benchmark::Counter(boardNs / n / 1000.0);
    state.counters["plain_us_per_1000"] = benchmark::Counter(plainNs / n / 1000.0);
    state.counters["board_over_plain"] = benchmark::Counter(plainNs > 0 ? boardNs / plainNs : 0);
    main.Destroy();
}
BENCHMARK(BM_MergeIdleFullBoard)->Unit(benchmark::kMicrosecond);

void BM_MergeLongPlay(benchmark::State& state) {
    const int gestures = static_cast<int>(state.range(0));
    engine::LogConsole::SetEcho(false);
    double playNs = 0, idleNs = 0, heap = 0;
    long allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const size_t heapBefore = mallinfo2().uordblks;
        merge::testing::LongPlay play;
        play.Open();
        engine::testing::gAllocations = 0;
        engine::testing::gCounting = true;
        auto t0 = std::chrono::steady_clock::now();
        for (int g = 0; g < gestures; ++g) play.Play();
        auto t1 = std::chrono::steady_clock::now();
        engine::testing::gCounting = false;
        allocs += engine::testing::gAllocations;
        heap += static_cast<double>(mallinfo2().uordblks - heapBefore);
        for (int f = 0; f < 1000; ++f) play.main->Update(0.02f);
        auto t2 = std::chrono::steady_clock::now();
        playNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        idleNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        frames += play.Frames();
        play.Close();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_per_gesture"] = benchmark::Counter(playNs / n / gestures / 1000.0);
    state.counters["ns_per_frame"] = benchmark::Counter(frames > 0 ? playNs / static_cast<double>(frames) : 0);
    state.counters["allocs_per_gesture"] = benchmark::Counter(static_cast<double>(allocs) / n / gestures);
    state.counters["heap_bytes_after"] = benchmark::Counter(heap / n);
    state.counters["idle_us_per_1000_after"] = benchmark::Counter(idleNs / n / 1000.0);
}
BENCHMARK(BM_MergeLongPlay)->Arg(11)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
