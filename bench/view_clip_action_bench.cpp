// One view step of the clip action manager with 10,000 waiting actions, set
// against stepping a plain vector of the same delays; and one clip dispatched
// through the executor registry, set against calling its executor directly.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/frame_driver.h"
#include "match3/board/game_logic.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/core/game_status.h"
#include "match3/core/view_databases.h"
#include "match3/scene/clips/view_com_init_clip_view_exec_clips.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/testing/fake_view_factory.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"

namespace {

using namespace Core;

constexpr int kWaiting = 10000;

// The manager is one shared instance, so it is emptied before the run and again after it; leftover
// actions would add to the step measured here or in a later benchmark.
void BM_ClipActionManagerStep(benchmark::State& state) {
    // No frame loop runs here, so the step length is set by hand: 0.02 s, the same as dt in the
    // plain vector version.
    GameStatus::deltaTime.store(0.02f);
    ViewClipActionManager& m = ViewClipActionManager::Instance();
    m.Clear();
    // Endless delays: they wait for a stop that never comes.
    for (int i = 0; i < kWaiting; ++i) ViewClipAction::GetAction(-1.0f - static_cast<float>(i), [] {});
    for (auto _ : state) m.Update();
    state.SetItemsProcessed(state.iterations() * kWaiting);
    m.Clear();
}
BENCHMARK(BM_ClipActionManagerStep);

// The floor: the same delays and elapsed times in two plain vectors.
void BM_PlainDelayVectorStep(benchmark::State& state) {
    std::vector<float> delay(kWaiting), elapsed(kWaiting, 0.0f);
    std::vector<char> ended(kWaiting, 0);
    // Delays run from -1 to -10000, the same values the manager's actions get.
    for (int i = 0; i < kWaiting; ++i) delay[static_cast<std::size_t>(i)] = -1.0f - static_cast<float>(i);
    const float dt = 0.02f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < delay.size(); ++i) {
            elapsed[i] += dt;
            if (ended[i]) continue;
            // With negative delays the first test fails, so nothing ends and the work stays at
            // 10,000 entries in every round.
            if (delay[i] > 0 && elapsed[i] >= delay[i]) ended[i] = 1;
        }
        // Together with the clobber this makes the stored times count as used; otherwise the
        // compiler could drop or merge whole rounds.
        benchmark::DoNotOptimize(elapsed.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWaiting);
}
BENCHMARK(BM_PlainDelayVectorStep);

// The least a clip needs to run: game logic, its view side, one pooled view and a config table
// holding a single clip. Both dispatch benchmarks use it, so they differ only in how the executor
// is reached.
struct OneView {
    OneView() {
        engine::FrameDriver::Reset();
        logic = std::make_unique<GameLogic>();
        side = std::make_unique<GameViewLogic>(logic.get(), &factory);
        // The global has to point at this view side while clips run; the destructor clears it
        // again.
        GameViewLogic::Instance = side.get();
        ViewExecClipTypes::Install();
        view = NewViewManager::objectPool().getItem();
        view->setSceneObject(factory.getView(EngineViewId::Color, 0), EngineViewId::Color);
        using namespace LevelDataViewConfig;
        // FlatBuffers builds children before parents: clip, then track, group and table. One of
        // each is made, which is why clip() can use index 0 throughout.
        flatbuffers::FlatBufferBuilder b;
        auto c = CreateActionClipTable(b, static_cast<int32_t>(ActionClipEnum::ChangeColorTypeClip), 0, 0);
        auto track = CreateActionTrackTable(b, b.CreateVector(std::vector{c}));
        b.Finish(CreateViewConfigTable(
            b, 0, b.CreateVector(std::vector{CreateActionGroupTable(b, b.CreateVector(std::vector{track}))})));
        // The bytes are copied out because the builder and its buffer end with this constructor,
        // while the table is read later.
        table = std::make_unique<ViewConfigTableCache>(
            std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
    }
    // Order matters: the view is removed while both sides still exist, and the view side goes
    // before the logic whose raw pointer it was given. The globals are then cleared so that they
    // do not dangle.
    ~OneView() {
        view->remove();
        side.reset();
        GameViewLogic::Instance = nullptr;
        logic.reset();
        GameLogic::Instance = nullptr;
    }
    const ActionClipTableCache& clip() const { return table->Groups(0).Tracks(0).Clips(0); }
    // Declared first and so destroyed last, since the view side was given its address.
    view_testing::FakeViewFactory factory;
    std::unique_ptr<GameLogic> logic;
    std::unique_ptr<GameViewLogic> side;
    std::shared_ptr<View> view;
    std::unique_ptr<ViewConfigTableCache> table;
    ViewDatabases data;
};

void BM_ClipThroughRegistry(benchmark::State& state) {
    OneView v;
    ViewExecClipSystem& r = ViewExecClipSystem::Instance();
    // clip() is looked up again in each round here and in the direct version, so its cost is in
    // both figures and cancels out in the comparison.
    for (auto _ : state) r.Exec(v.view.get(), v.clip(), v.data);
}
BENCHMARK(BM_ClipThroughRegistry);

void BM_ClipExecutorDirect(benchmark::State& state) {
    OneView v;
    // Has to match the clip kind written into the table by OneView; change one and the other must
    // follow.
    ChangeColorTypeViewExecClip executor;
    for (auto _ : state) executor.Run(v.view.get(), v.clip(), v.data);
}
BENCHMARK(BM_ClipExecutorDirect);

}  // namespace

BENCHMARK_MAIN();
