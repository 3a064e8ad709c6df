// Levels played through the frame loop: the main road on two threads, and
// sample levels played by scripted swaps to success and to failure, each
// replayed to the same trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/hit_manager.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bus/testing/test_message_level.h"
#include "match3/level/level_data.h"
#include "match3/level/level_test_fixture.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace level_play_test {

std::unique_ptr<LevelData> SampleLevel(const std::string& name, int32_t seed, int32_t steps, int32_t need) {
    const std::string json = level_fixture::ReadText(level_fixture::SourceDir() + "/assets/levels/" + name + ".json");
    auto record = LevelData::Load(level_fixture::Bytes(json, true), name);
    record->seed = seed;
    record->steps = steps;
    for (auto& t : record->targets) t.num = need;
    return record;
}

struct YieldClock : ILogicClock {
    void sleepMs(int32_t) override { std::this_thread::yield(); }
};

TEST(MoveStatesThreaded, MainRoadReachesTheViewInLogicTimeOrder) {
    // The view's handler of state changes: name * 10 + enter (0) or leave (2), at its logic time.
    std::vector<std::string> seen;
    GameLogicBridge::Callbacks cb;
    cb.viewConsumeProcessManagerInit = [&](ViewMessageProcessMap& map) {
        map.Add<StateChangeStruct>(std::make_unique<testing::RecordingProcess<StateChangeStruct>>(
            "s", &seen, [](const StateChangeStruct& m) {
                return static_cast<int32_t>(m.stateName) * 10 + static_cast<int32_t>(m.stateType);
            }));
    };
    GameLogicBridge::Install(cb);
    auto record = SampleLevel("level_1", 5150, 20, 999);
    GameLogicInitData data;
    data.levelData = record.get();
    auto logic = std::make_unique<GameLogic>(data, std::make_shared<YieldClock>());
    logic->gameMode->toolState->resetToolLogic();
    // The logic thread notes each rest in the swap state and the move it would make there.
    std::atomic<int> rests{0};
    std::mutex moveLock;
    Point from, to;
    bool hasMove = false;
    logic->gameEvents.InSwapAndCanTouch += [&] {
        std::lock_guard<std::mutex> lock(moveLock);
        hasMove = testing::BestTipPoints(*logic, from, to);
        ++rests;
    };
    std::atomic<bool> ended{false};
    logic->gameEvents.GameLogicEnd += [&] { ended = true; };
    logic->StartGameMessageMode();
    auto tickUntil = [&](auto done) {
        for (int i = 0; i < 200000 && !done(); ++i) {
            logic->UpdateGameMessageMode(false, 1.0f / 60.0f);
            std::this_thread::yield();
        }
    };
    tickUntil([&] { return rests.load() >= 1; });
    ASSERT_GE(rests.load(), 1);
    {
        std::lock_guard<std::mutex> lock(moveLock);
        ASSERT_TRUE(hasMove);
        // Touch records go as frames of their own.
        logic->ViewCenter->AddMessage({OnTouchBeginStruct{from}});
        logic->ViewCenter->AddMessage({OnTouchMoveStruct{to}});
        logic->ViewCenter->AddMessage({OnTouchEndStruct{}});
    }
    tickUntil([&] { return rests.load() >= 2; });
    ASSERT_GE(rests.load(), 2);
    // The view replays what the logic produced up to its second rest: the swap state left, entered again.
    auto code = [](const std::string& line) {
        return std::stoi(line.substr(line.find(':') + 1, line.find('@') - line.find(':') - 1));
    };
    tickUntil([&] {
        bool left = false;
        for (const std::string& line : seen) {
            if (code(line) == 92) left = true;
            if (left && code(line) == 90) return true;
        }
        return false;
    });
    logic->CloseGameMessageMode();
    while (!ended) std::this_thread::yield();
    const int32_t used = logic->gameMode->getUseStep();
    logic->destroy();
    logic.reset();
    GameLogic::Instance = nullptr;
    GameLogicBridge::Reset();

    EXPECT_EQ(used, 1);
    // Logic times never go back, and the road runs swap, fall-and-match, refresh, swap.
    std::vector<int32_t> times, codes;
    for (const std::string& line : seen) {
        codes.push_back(code(line));
        times.push_back(std::stoi(line.substr(line.find('@') + 1)));
    }
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    const std::vector<int32_t> road = {90, 92, 20, 50, 90};
    auto it = codes.begin();
    for (int32_t code : road) {
        it = std::find(it, codes.end(), code);
        ASSERT_NE(it, codes.end()) << "missing " << code << " in " << ::testing::PrintToString(seen);
        ++it;
    }
}

struct PlayResult {
    std::vector<std::string> trace;
    int32_t movesUsed = 0;
    bool won = false;
    bool lost = false;
    int32_t coins = 0;
};

// Plays the level by the best move of each rest until it is won (bonus time
// included) or lost; every frame's message types with its logic time.
PlayResult Play(const std::string& name, int32_t seed, int32_t steps, int32_t need) {
    testing::RulesHitTables tables;
    // Specials take the tap-and-fire hit, so bonus time can set them off.
    ItemHitData special;
    special.damageInTypes = {1005, 2004};
    for (ItemType t : {ItemType::Four, ItemType::Line, ItemType::Bomb, ItemType::Five})
        HitManager::SetItemHitData(t, ItemStage::DefaultStage, special);
    GameLogic::isThreadLogic = false;
    auto record = SampleLevel(name, seed, steps, need);
    GameLogicInitData data;
    data.levelData = record.get();
    PlayResult out;
    {
        GameLogic logic(data);
        logic.gameMode->toolState->resetToolLogic();
        bool idle = false;
        logic.gameEvents.InSwapAndCanTouch += [&] { idle = true; };
        bool bonusAsked = false;
        std::ostringstream line;
        auto take = [&] {
            testing::DrainChannel(
                testing::LogicToView(logic),
                [&](const FrameMessage& frame, const MessageLocation&, MessagePoolObjectHandle& h) {
                    if (line.tellp() == 0) line << frame.ProduceFrame() << ':';
                    line << ' ' << h.MessageType().id();
                },
                [&](const FrameMessage&) {
                    out.trace.push_back(line.str());
                    line.str("");
                });
        };
        for (int frame = 0; frame < 60000; ++frame) {
            logic.UpdateFrame();
            take();
            GameMode& mode = *logic.gameMode;
            if (mode.isPostSuccessOver) {
                out.won = true;
                break;
            }
            if (logic.fsm.isFailState() && !logic.fsm.currentState()->hasAction()) {
                out.lost = true;
                break;
            }
            if (logic.fsm.isSuccessState() && !bonusAsked) {
                // The host has shown the success and asks for the bonus.
                bonusAsked = true;
                logic.PostToLogic([&logic] { logic.postSuccessState->startBonusLogic(); });
            }
            if (idle) {
                idle = false;
                Point a, b;
                if (!testing::BestTipPoints(logic, a, b)) break;
                logic.PostToLogic([&logic, a, b] {
                    logic.screenTouchLogic->onTouchBegin(a.x, a.y);
                    logic.screenTouchLogic->onTouchMoved(b.x, b.y);
                    logic.screenTouchLogic->onTouchEnded();
                });
            }
        }
        out.movesUsed = logic.gameMode->getUseStep();
        out.coins = logic.gameMode->leftStepCoinNum;
        logic.destroy();
    }
    GameLogic::Instance = nullptr;
    GameLogic::isThreadLogic = true;
    return out;
}

TEST(LevelPlay, ASampleLevelIsWonByScriptedSwapsAndReplaysTheSame) {
    const PlayResult first = Play("level_3", 3003, 30, 3);
    ASSERT_TRUE(first.won);
    EXPECT_FALSE(first.lost);
    EXPECT_GE(first.movesUsed, 1);
    EXPECT_GT(first.coins, 0);  // the moves left became specials that earned coins
    const PlayResult again = Play("level_3", 3003, 30, 3);
    EXPECT_TRUE(again.won);
    EXPECT_EQ(again.movesUsed, first.movesUsed);
    EXPECT_EQ(again.coins, first.coins);
    ASSERT_EQ(again.trace.size(), first.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(again.trace[i], first.trace[i]) << "frame " << i;
}

TEST(LevelPlay, ASampleLevelIsLostByScriptedSwapsAndReplaysTheSame) {
    const PlayResult first = Play("level_1", 1001, 3, 999);
    ASSERT_TRUE(first.lost);
    EXPECT_FALSE(first.won);
    EXPECT_EQ(first.movesUsed, 3);
    const PlayResult again = Play("level_1", 1001, 3, 999);
    EXPECT_TRUE(again.lost);
    EXPECT_EQ(again.trace, first.trace);
}

}  // namespace level_play_test
}  // namespace
}  // namespace Core
