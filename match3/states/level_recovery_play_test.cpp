// A level cut off after 20 moves comes back from its record file: the
// recorded swaps are fed again at the same move and swap-state entry, play
// goes on, and the attempt's final record is the one an uninterrupted attempt
// writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/player_prefs.h"
#include "engine/testing/scratch_dir.h"
#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/level/level_test_fixture.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/recovery_fixture.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace level_recovery_play_test {

namespace fs = std::filesystem;

constexpr const char* kVersion = "1.0.0";
constexpr int32_t kSeed = 2121;

std::unique_ptr<LevelData> Sample() {
    const std::string json = level_fixture::ReadText(level_fixture::SourceDir() + "/assets/levels/level_1.json");
    auto record = LevelData::Load(level_fixture::Bytes(json, true), "level_1");
    record->seed = kSeed;
    record->steps = 60;
    for (auto& t : record->targets) t.num = 9999;  // the level never ends by its goals
    return record;
}

RowCol Toward(RowCol c, int32_t dir) {
    switch (dir) {
        case 1: return {c.row, c.col - 1};
        case 2: return {c.row - 1, c.col};
        case 3: return {c.row, c.col + 1};
        case 4: return {c.row + 1, c.col};
        default: return c;
    }
}

struct Attempt {
    std::string log;      // the final record's text
    int32_t moves = 0;
    bool replayMatched = true;
};

// Plays until `stopAt` moves are used, the best move at each rest; the
// commands of `resume` are fed first, each at its recorded moment.
Attempt Play(const std::string& base, int32_t stopAt, const GameOperLog* resume) {
    testing::RulesHitTables tables;
    // The scene sweeps the logic pools after every level.
    PoolManager::ClearPoolAfterGameScene();
    DataIdMaps::EnsureBuilt();
    GameLogic::isThreadLogic = false;
    auto record = Sample();
    GameLogicInitData data;
    data.levelData = record.get();
    data.persistentDataPath = base;
    data.version = kVersion;
    data.recovery = resume != nullptr;
    Attempt out;
    {
        GameLogic logic(data);
        logic.gameMode->toolState->resetToolLogic();
        std::deque<RobotPlayerCmd> pending;
        if (resume != nullptr) pending.assign(resume->logs.begin(), resume->logs.end());
        bool idle = false;
        logic.gameEvents.InSwapAndCanTouch += [&] { idle = true; };
        for (int frame = 0; frame < 200000; ++frame) {
            logic.UpdateFrame();
            testing::DrainChannel(testing::LogicToView(logic),
                                  [](const FrameMessage&, const MessageLocation&, MessagePoolObjectHandle&) {});
            if (!idle) continue;
            idle = false;
            const int32_t used = logic.gameMode->getUseStep();
            RowCol a, b;
            if (!pending.empty()) {
                const RobotPlayerCmd cmd = pending.front();
                pending.pop_front();
                if (cmd.step != used || cmd.inSwapNum != logic.enterSwapNum) out.replayMatched = false;
                a = {cmd.row, cmd.col};
                b = Toward(a, cmd.dir);
                // The replay has caught up: saving resumes.
                if (pending.empty()) RecoveryLevelUtils::ClearOperLog();
            } else {
                if (used >= stopAt || logic.fsm.isFailState() || logic.fsm.isSuccessState()) break;
                auto tips = logic.swapTipLogic->getSwapTips();
                std::stable_sort(tips.begin(), tips.end(), SwapTip::Before);
                if (tips.empty()) break;
                const SwapTip& tip = tips.front();
                a = tip.cell;
                b = tip.genCell ? *tip.genCell : SwapTipLogic::GetCellBySwapTipDirection(tip.cell, tip.direction);
            }
            const Point pa = logic.getXY(a.row, a.col), pb = logic.getXY(b.row, b.col);
            logic.PostToLogic([&logic, pa, pb] {
                logic.screenTouchLogic->onTouchBegin(pa.x, pa.y);
                logic.screenTouchLogic->onTouchMoved(pb.x, pb.y);
                logic.screenTouchLogic->onTouchEnded();
            });
        }
        out.moves = logic.gameMode->getUseStep();
        out.log = logic.operLog.ToJson();
        logic.destroy();
    }
    GameLogic::Instance = nullptr;
    GameLogic::isThreadLogic = true;
    return out;
}

class LevelRecoveryPlay : public testing::RecoveryScratchTest {
protected:
    LevelRecoveryPlay() : RecoveryScratchTest("recovery_play_") {}
};

TEST_F(LevelRecoveryPlay, ALevelInterruptedAfter20MovesResumesToAnIdenticalLogString) {
    const Attempt whole = Play(base + "/whole", 30, nullptr);
    ASSERT_EQ(whole.moves, 30);

    const Attempt cut = Play(base + "/cut", 20, nullptr);
    ASSERT_EQ(cut.moves, 20);
    // What the kill leaves: the record file as the last changed frame wrote it.
    ASSERT_TRUE(RecoveryLevelUtils::IsNeedRecovery(base + "/cut", kVersion, Sample()->levelId, 0));
    const std::shared_ptr<const GameOperLog> loaded = RecoveryLevelUtils::OperLog();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ToJson(), cut.log);
    ASSERT_EQ(loaded->logs.size(), 20u);
    EXPECT_EQ(loaded->seed, kSeed);

    const GameOperLog record = *loaded;
    const Attempt resumed = Play(base + "/cut", 30, &record);
    EXPECT_TRUE(resumed.replayMatched);
    EXPECT_EQ(resumed.moves, 30);
    EXPECT_EQ(resumed.log, whole.log);
    // Saving came back once the replay had caught up: the file holds the whole attempt.
    ASSERT_TRUE(RecoveryLevelUtils::IsNeedRecovery(base + "/cut", kVersion, Sample()->levelId, 0));
    EXPECT_EQ(RecoveryLevelUtils::OperLog()->ToJson(), whole.log);
}

}  // namespace level_recovery_play_test
}  // namespace
}  // namespace Core
