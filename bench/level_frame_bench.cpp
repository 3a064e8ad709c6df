// Frame loop throughput on an idle level (the loop alone and a real level
// waiting for the player), and the cost of one hit dispatch.
// Run from the source folder or with TESSILY_SOURCE_DIR set.

#include <benchmark/benchmark.h>

#include <flatbuffers/flatbuffers.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "match3/config/hit_infos_table_generated.h"
#include "match3/board/hit_manager.h"
#include "match3/config/item_hit_datas_table_generated.h"
#include "match3/core/logic_frame_loop.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "match3/board/game_logic.h"
#include "match3/states/game_states.h"
#include "match3/bridge/match3_config_bridge.h"

using namespace Core;
using namespace Core::HitSystem;

namespace {

// A level with nothing to do: every frame opens and closes an empty message frame.
class IdleHost : public ILogicFrameHost {
public:
    // The answers are constants, so each frame meets the same host and the figure holds the loop's
    // own cost plus these virtual calls.
    bool hasStateMachine() const override { return true; }
    bool currentStateNeedsTime() const override { return false; }
    // Consuming t keeps the compiler from dropping the value as unused.
    void beginProducerFrame(int32_t, int32_t t) override { benchmark::DoNotOptimize(t); }
    void endProducerFrame() override {}
    bool producerHasMsg() const override { return false; }
    void initLevel() override {}
    void updateConsumer() override {}
    bool hasInstanceAndStateMachine() const override { return true; }
    void TestUpdateLogic() override { ++steps; }
    bool isIdleInSwapState() const override { return true; }
    bool isSwapState() const override { return true; }
    void onInSwapAndCanTouch() override {}
    void saveOperLogIfNeeded() override {}
    void raiseGameLogicEnd() override {}
    void logException(const std::string&) override {}
    int64_t steps = 0;
};

void BM_EmptyFrames(benchmark::State& state) {
    IdleHost host;
    LogicFrameLoop loop(host);
    for (auto _ : state) loop.UpdateFrame();
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides the count by the measured time, which turns iterations into frames per
    // second.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrames);

// A real level waiting for the player: every frame runs the loop, the state
// machine and the producer, and hands nothing to the view.
std::unique_ptr<LevelData> sampleLevel(benchmark::State& state) {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    // Binary mode passes the bytes on unchanged. A file that can't be opened leaves json empty,
    // and that goes to ToBinary like any other text.
    std::ifstream in(std::string(dir ? dir : ".") + "/assets/levels/level_1.json", std::ios::binary);
    std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelDataJson::ToBinary(json, bytes, error, true)) {
        // SkipWithError only marks the run as failed and doesn't leave the function, hence the
        // null result. Callers have to return on it before they build a level.
        state.SkipWithError(("level_1.json: " + error).c_str());
        return nullptr;
    }
    return LevelData::Load(bytes, "level_1");
}

void BM_IdleLevelFrames(benchmark::State& state) {
    auto record = sampleLevel(state);
    if (!record) return;
    // This flag is static and outlives the benchmark. It is set before the logic is built and put
    // back to true at the end, so benchmarks that run later in the process don't inherit it.
    GameLogic::isThreadLogic = false;
    GameLogicInitData data;
    // Only a raw pointer is handed over. The record is declared before the logic and so is
    // destroyed after it.
    data.levelData = record.get();
    GameLogic logic(data);
    logic.UpdateFrame();  // the level's start
    // The state is set directly instead of being reached through play. The hundred frames after it
    // run untimed, which keeps the entry into the state out of the figure.
    logic.fsm.setCurrentState(logic.swapState);
    for (int i = 0; i < 100; ++i) logic.UpdateFrame();
    for (auto _ : state) {
        logic.UpdateFrame();
        logic.UpdateGameMessageMode(false, 1.0f / 60.0f);  // the view takes the frame
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    logic.destroy();
    // The logic lives on this stack frame, so the static pointer is cleared before it goes.
    GameLogic::Instance = nullptr;
    GameLogic::isThreadLogic = true;
}
BENCHMARK(BM_IdleLevelFrames);

class CountingBoard : public IHitBoard {
public:
    // The bounds match the 9 by 12 range of the dispatch loop, so every hit there lands on a cell.
    bool hasHitCell(const RowCol& p) const override { return p.row >= 0 && p.row < 9 && p.col >= 0 && p.col < 12; }
    void hitCell(const RowCol&, int32_t guid, const HitInfo& info, const HitProperty&) override {
        benchmark::DoNotOptimize(guid + info.downRating);
    }
    void hitCellBorders(const RowCol&, int32_t, const HitInfo&, const HitProperty&, int32_t) override {}
    void hitAllBorders(int32_t, const HitInfo&, const HitProperty&) override {}
};

std::vector<uint8_t> hitTable() {
    flatbuffers::FlatBufferBuilder fbb;
    // The leading :: picks the generated global namespace. The using directives above also bring
    // in Core::HitSystem, which would make the bare name ambiguous.
    std::vector<flatbuffers::Offset<::HitSystem::HitInfos>> rows;
    for (int id : {1005, 1006, 1007, 2001, 2002, 2003, 2004, 2005, 2007, 2008, 2009, 3001, 3002, 3003, 3004, 3005,
                   4001, 4002}) {
        rows.push_back(::HitSystem::CreateHitInfos(fbb, id, 1, 1, 1, 1));
    }
    fbb.Finish(::HitSystem::CreateHitInfosTable(fbb, fbb.CreateVector(rows)));
    // The buffer belongs to the local builder, so its bytes are copied out before the builder is
    // destroyed.
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

std::vector<uint8_t> itemTable() {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<::HitSystem::ItemHitDatas>> rows;
    // Plain pieces take matches only, so the benchmark hit walks them without destroying them.
    auto in = fbb.CreateVector(std::vector<int32_t>{1005});
    rows.push_back(::HitSystem::CreateItemHitDatas(fbb, 40001, 4, 1, true, true, 0, false, 0, 0, 0, in));
    fbb.Finish(::HitSystem::CreateItemHitDatasTable(fbb, fbb.CreateVector(rows)));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

void BM_HitDispatch(benchmark::State& state) {
    auto hits = hitTable();
    auto items = itemTable();
    // The callback holds references to the local hits and items, so it must be removed before they
    // go out of scope. It is installed ahead of the table loading below.
    Match3ConfigBridge::SetReadConfig([&](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
        if (name == "HitSystem/HitInfos") return hits;
        if (name == "HitSystem/ItemHitDatas") return items;
        return std::nullopt;
    });
    HitManager::ResetForTest();
    HitManager::LoadTable(std::nullopt);
    HitManager::ReadTable();
    CountingBoard board;
    HitManager::SetBoard(&board);
    HitProperty prop(HitSource::Match, ColorType::Color1, HitSource::None, -1);
    int i = 0;
    for (auto _ : state) {
        // Row and column advance together, so the hits run along diagonals: i = 12 gives (3, 0),
        // and after 36 hits the cycle repeats.
        HitManager::execHitInfo(1006, RowCol(i % 9, i % 12), prop);
        ++i;
    }
    // The board is a local too, so the manager must let go of it before the return.
    HitManager::SetBoard(nullptr);
    Match3ConfigBridge::SetReadConfig(nullptr);
}
BENCHMARK(BM_HitDispatch);

// The same hit on the cells of a real level: lookup, guid, cell and item walk.
void BM_HitDispatchOnLevel(benchmark::State& state) {
    auto record = sampleLevel(state);
    if (!record) return;
    auto hits = hitTable();
    auto items = itemTable();
    Match3ConfigBridge::SetReadConfig([&](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
        if (name == "HitSystem/HitInfos") return hits;
        if (name == "HitSystem/ItemHitDatas") return items;
        return std::nullopt;
    });
    HitManager::ResetForTest();
    HitManager::LoadTable(std::nullopt);
    HitManager::ReadTable();
    GameLogic::isThreadLogic = false;
    GameLogicInitData data;
    data.levelData = record.get();
    GameLogic logic(data);
    logic.UpdateFrame();
    // A hit on a cell under a producer or a wall: nothing on it takes hit 3004.
    HitProperty prop(HitSource::Water, ColorType::None, HitSource::None, -1);
    int i = 0;
    for (auto _ : state) {
        // The row moves fastest: i = 10 gives (1, 1), i = 80 gives (8, 8), and 81 starts over.
        // Columns 9 and up are not visited.
        HitManager::execHitInfo(3004, RowCol(i % 9, (i / 9) % 9), prop);
        ++i;
    }
    logic.destroy();
    GameLogic::Instance = nullptr;
    GameLogic::isThreadLogic = true;
    // Cleared while both tables are still alive, since the callback refers to them.
    Match3ConfigBridge::SetReadConfig(nullptr);
}
BENCHMARK(BM_HitDispatchOnLevel);

}  // namespace

BENCHMARK_MAIN();
