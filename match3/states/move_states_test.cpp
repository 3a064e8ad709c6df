// The move state machine: switching rules and every transition of a level,
// each as a case of one table.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <functional>
#include <string>

#include "match3/board/game_cell.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/states/stable_state.h"
#include "match3/states/tool_logic.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace move_states_test {

using testing::TakeMessages;

// A board with one possible move: (0, 2) and (0, 3) swapped make 1 1 1.
const std::vector<std::string> kMovable = {"1121", "2332", "3223"};
// Six colours, one piece each: no move and no reshuffle that makes one.
// No move, but a reshuffle finds one.
const std::vector<std::string> kNoMove = {"1212", "3434", "1212"};
// Board cells without pieces: nothing to reshuffle.
const std::vector<std::string> kStuck = {"###", "###"};

struct StateLevel : testing::RulesLevel {
    explicit StateLevel(const std::vector<std::string>& rows = kMovable) : RulesLevel(rows) {
        mode().stepMode.setLeftStep(10);
        mode().targetMode.currTargets = {Target{1, 99, 0}};
        mode().toolState->resetToolLogic();
        // The board's every-time handlers (the hidden water layer's) have had this move's turn.
        auto& ran = L().stableState->hasRunMap;
        std::fill(ran.begin(), ran.end(), true);
        TakeMessages<int>(L());
    }
    GameMode& mode() { return *L().gameMode; }
    void enter(BaseState* state) {
        L().beginProducerFrame(0, time);
        L().fsm.setCurrentState(state);
        L().endProducerFrame();
    }
    // One logic step as the level's frame runs it.
    void step() {
        GameLogic& l = L();
        l.beginProducerFrame(0, time);
        BaseState* current = l.fsm.currentState();
        l.logicRunner.updateAction();
        l.fsm.updateAction();
        if (current == l.postSuccessRunner) l.fallMatchRunner->updateAction();
        l.fsm.updateLogic();
        DataBuffStreamsManager::Instance().Update();
        l.endProducerFrame();
        time += 16;
    }
    StateName current() { return L().fsm.currentState()->stateName; }
};

// A handler that has something to do once.
class OnceHandler final : public StableHandler {
public:
    OnceHandler() : StableHandler(2, StableHandlerRunType::OneTime) {}
    std::string name() const override { return "OnceHandler"; }
    bool run() override {
        ++runs;
        return false;
    }
    int runs = 0;
};

struct Transition {
    const char* name;
    std::vector<std::string> rows;
    std::function<BaseState*(StateLevel&)> from;
    std::function<void(StateLevel&)> setUp;
    int steps;  // logic steps until the switch; the state holds one step before
    StateName to;
};

void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

class MoveStateTransitions : public ::testing::TestWithParam<Transition> {};

TEST_P(MoveStateTransitions, SwitchesAfterItsDelay) {
    const Transition& t = GetParam();
    // The step in which each state is entered (0: before any step).
    int stepNo = 0;
    std::vector<std::pair<int, StateName>> entered;
    StateLevel level(t.rows);
    level.enter(t.from(level));
    level.L().gameEvents.onStateEnter.add([&](BaseState* s) { entered.emplace_back(stepNo, s->stateName); });
    const StateName start = level.current();
    if (t.setUp) t.setUp(level);
    if (start == t.to) {
        // A state that holds: nothing is entered for the given steps.
        for (stepNo = 1; stepNo <= t.steps; ++stepNo) level.step();
        EXPECT_TRUE(entered.empty());
        return;
    }
    for (stepNo = 1; stepNo <= t.steps + 2; ++stepNo) level.step();
    auto first = std::find_if(entered.begin(), entered.end(), [&](const auto& e) { return e.second == t.to; });
    ASSERT_NE(first, entered.end()) << "never entered";
    EXPECT_EQ(first->first, t.steps);
}

BaseState* Init(StateLevel& l) { return l.L().initState; }
BaseState* FallMatch(StateLevel& l) { return l.L().fallMatchState; }
BaseState* Refresh(StateLevel& l) { return l.L().refreshState; }
BaseState* Swap(StateLevel& l) { return l.L().swapState; }

const Transition kTransitions[] = {
    {"InitGoesToFallMatch", kMovable, Init, {}, 1, StateName::FallMatchState},
    {"FallMatchStaysWhileActionsRun", kMovable, FallMatch,
     [](StateLevel& l) { l.L().fallMatchState->delay(1.0f, [] {}); }, 5, StateName::FallMatchState},
    {"SettledWithAStableHandlerGoesToStable", kMovable, FallMatch,
     [](StateLevel& l) { l.L().stableState->addStableHandle(std::make_unique<OnceHandler>()); }, 1,
     StateName::StableState},
    {"SettledAndWonGoesToSuccess", kMovable, FallMatch,
     [](StateLevel& l) { l.mode().targetMode.currTargets = {Target{1, 3, 3}}; }, 1, StateName::SuccessState},
    {"WonOnTheLastMoveIsWonNotLost", kMovable, FallMatch,
     [](StateLevel& l) {
         l.mode().targetMode.currTargets = {Target{1, 3, 3}};
         l.mode().stepMode.setLeftStep(0);
     },
     1, StateName::SuccessState},
    {"SettledWithoutMovesGoesToFail", kMovable, FallMatch, [](StateLevel& l) { l.mode().stepMode.setLeftStep(0); }, 1,
     StateName::FailState},
    {"SettledOtherwiseGoesToRefresh", kMovable, FallMatch, {}, 1, StateName::RefreshState},
    {"StableHandsBackToFallMatch", kMovable, [](StateLevel& l) -> BaseState* { return l.L().stableState; }, {}, 2,
     StateName::FallMatchState},
    {"RefreshWithAMoveGoesToSwap", kMovable, Refresh, {}, 1, StateName::SwapState},
    {"RefreshWithoutAnyArrangementGoesToFail", kStuck, Refresh, {}, 1, StateName::FailState},
    {"RefreshReshuffledWithAnimationGoesToRunAction", kNoMove, Refresh, {}, 1, StateName::RunActionState},
    {"RunActionGoesOnOnceItsActionsEnd", kMovable, FallMatch,
     [](StateLevel& l) {
         l.L().runActionState->delay(0.05f, [] {});
         l.L().runActionState->toRunAction([&l] { l.L().fsm.toSwap(); });
     },
     5, StateName::SwapState},
    {"SwapWithAStartBoosterGoesToToolOneFrameLater", kMovable, Refresh,
     [](StateLevel& l) { l.mode().toolState->addTool(static_cast<int32_t>(ToolType::Bomb)); }, 3,
     StateName::ToolState},
    {"CountedSwapGoesToFallMatchEightFramesLater", kMovable, Swap,
     [](StateLevel& l) { l.L().swapState->handleSwapCells(l.cell(0, 2), l.cell(0, 3)); }, 9,
     StateName::FallMatchState},
    {"TappedSpecialGoesToFallMatchTwoFramesLater", kMovable, Swap,
     [](StateLevel& l) { l.L().swapState->handleDoubleClick(l.cell(1, 1)); }, 3, StateName::FallMatchState},
    {"SuccessGoesToBonusTimeTwoFramesLater", kMovable,
     [](StateLevel& l) -> BaseState* { return l.L().successState; }, {}, 3, StateName::PostSuccessState},
    {"FailGoesToToolWhenThePlayerContinues", kMovable, [](StateLevel& l) -> BaseState* { return l.L().failState; },
     [](StateLevel& l) { l.mode().toolLogic->plusFive(1, {}, 5); }, 0, StateName::ToolState},
};

INSTANTIATE_TEST_SUITE_P(Table, MoveStateTransitions, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<Transition>& info) { return std::string(info.param.name); });

TEST(MoveStateMachine, SwitchingRules) {
    StateLevel level;
    GameLogic& l = level.L();
    level.enter(l.swapState);
    TakeMessages<int>(l);
    // The same state again: nothing is left, entered or told.
    level.enter(l.swapState);
    EXPECT_TRUE(TakeMessages<StateChangeStruct>(l).empty());
    // Leave then enter, each told twice, the enter with the swap-state count.
    level.enter(l.refreshState);
    const auto changes = TakeMessages<StateChangeStruct>(l);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].stateName, StateName::SwapState);
    EXPECT_EQ(changes[0].stateType, StateType::Leave);
    EXPECT_EQ(changes[1].stateName, StateName::RefreshState);
    EXPECT_EQ(changes[1].stateType, StateType::Enter);
    EXPECT_EQ(l.fsm.stateName, StateName::RefreshState);
    // A switch from inside an enter handler is refused; through a 1-frame delay it works.
    std::string logged;
    Match3LogBridge::SetLogException([&](std::string_view m) { logged = std::string(m); });
    const int32_t token = l.gameEvents.onStateEnter.add([&](BaseState* s) {
        if (s != l.failState) return;
        l.fsm.toSwap();
    });
    level.enter(l.failState);
    EXPECT_NE(logged.find("enter leave函数内不能变换状态"), std::string::npos);
    EXPECT_EQ(l.fsm.currentState(), l.failState);
    EXPECT_EQ(l.fsm.IsStateLock(), 0);
    l.gameEvents.onStateEnter.remove(token);
    Match3LogBridge::SetLogException(nullptr);
    l.failState->delay(GameLogic::OriFrameToTime(1), [&] { l.fsm.toSwap(); });
    level.step();
    EXPECT_EQ(l.fsm.currentState(), l.failState);
    level.step();
    EXPECT_EQ(l.fsm.currentState(), l.swapState);
    // A second run-action hand-over before the first ran throws.
    l.runActionState->delay(1.0f, [] {});
    l.runActionState->toRunAction([] {});
    EXPECT_THROW(l.runActionState->toRunAction([] {}), std::exception);
}

TEST(MoveStateMachine, ActionTimingAndStopping) {
    StateLevel level;
    GameLogic& l = level.L();
    BaseState& s = *l.fallMatchState;
    int ran = 0;
    EXPECT_EQ(s.delay(0.0f, [&] { ++ran; }), nullptr);
    EXPECT_EQ(ran, 1);
    s.repeat(0.0f, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    s.StopAllActions();
    // Stopped: adds are refused, a non-zero delay never runs.
    EXPECT_EQ(s.delay(0.1f, [&] { ran += 10; }), nullptr);
    for (int i = 0; i < 20; ++i) s.updateAction();
    EXPECT_LT(ran, 10);
    // 133 ms fire on the ninth pass; one added during a pass is first stepped in the next.
    BaseState& r = l.logicRunner;
    int passes = 0;
    bool fired = false;
    r.delay(GameLogic::OriFrameToTime(8), [&] { fired = true; });
    while (!fired && passes < 50) {
        r.updateAction();
        ++passes;
    }
    EXPECT_EQ(passes, 9);
    int inner = 0;
    r.delay(0.016f, [&] { r.delay(0.016f, [&] { ++inner; }); });
    r.updateAction();
    EXPECT_EQ(inner, 0);
    r.updateAction();
    EXPECT_EQ(inner, 1);
}

TEST(MoveStateMachine, AMatchThatLeavesNoActionStillGetsItsFallStep) {
    // The tuning times are 0, so the match schedules nothing: only the cells it
    // emptied show that the board has not settled.
    testing::RulesHitTables tables;
    StateLevel level({"3", "1", "1", "1"});
    GameLogic& l = level.L();
    for (int32_t r = 0; r < 4; ++r) l.getCell(r, 0)->item()->SetCurItemStatus(GameItemStatus::HalfStable, false);
    level.enter(l.fallMatchState);
    level.step();
    EXPECT_EQ(l.getCell(3, 0)->item(), nullptr);  // matched
    EXPECT_EQ(level.current(), StateName::FallMatchState);
    for (int i = 0; i < 100 && level.current() == StateName::FallMatchState; ++i) level.step();
    GameItem* landed = l.getCell(3, 0)->item();
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->color(), ColorType::Color3);
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(l.getCell(r, 0)->item(), nullptr) << r;
}

TEST(MoveStateMachine, RefreshResetsTheProductionIndexOfTheWholeFallRectangle) {
    StateLevel level;
    GameLogic& l = level.L();
    const auto& r = l.fallLogicRect;
    GameCell* last = l.getCell(r[1], r[3]);
    ASSERT_NE(last, nullptr);
    ASSERT_FALSE(last->isEmpty());
    last->item()->beProducedIndex = 7;
    level.enter(l.refreshState);
    level.step();
    EXPECT_EQ(last->item()->beProducedIndex, 0);
}

TEST(MoveStateMachine, SuccessAddsEventItemsOnlyWithMovesLeft) {
    for (int32_t left : {0, 3}) {
        StateLevel level;
        GameLogic& l = level.L();
        level.mode().stepMode.setLeftStep(left);
        const int32_t before = l.levelEliminate->getCollectActivityItem();
        level.enter(l.successState);
        EXPECT_EQ(l.levelEliminate->getCollectActivityItem() > before, left > 0) << left;
        EXPECT_TRUE(level.mode().isGameOver);
    }
}

// An every-time handler whose items act for a given number of runs.
class ActingHandler final : public StableHandler {
public:
    explicit ActingHandler(int acts) : StableHandler(6, StableHandlerRunType::EveryTime), acts_(acts) {}
    std::string name() const override { return "ActingHandler"; }
    bool run() override {
        ++runs;
        return acts_-- > 0;
    }
    int runs = 0;

private:
    int acts_;
};

TEST(StablePhase, AHandlerWhoseItemsActBringsTheStateBackUntilTheyStop) {
    StateLevel level;
    GameLogic& l = level.L();
    auto owned = std::make_unique<ActingHandler>(2);
    ActingHandler* handler = owned.get();
    l.stableState->addStableHandle(std::move(owned));
    l.stableState->addStableHandle(std::make_unique<ActingHandler>(5));  // same name: ignored
    EXPECT_EQ(l.stableState->stableHandlers.size(), 2u);  // with the board's own
    int visits = 0;
    l.gameEvents.onStateEnter.add([&](BaseState* s) { visits += s == l.stableState ? 1 : 0; });
    level.enter(l.fallMatchState);
    for (int i = 0; i < 40 && l.fsm.currentState() != l.refreshState; ++i) level.step();
    EXPECT_EQ(l.fsm.currentState(), l.refreshState);
    EXPECT_EQ(handler->runs, 3);
    EXPECT_EQ(visits, 3);
    // A one-time handler registered during play lets every handler run again.
    l.stableState->addStableHandle(std::make_unique<OnceHandler>());
    EXPECT_TRUE(std::none_of(l.stableState->hasRunMap.begin(), l.stableState->hasRunMap.end(), [](bool b) { return b; }));
    // After a tool only the rising handlers keep their turn.
    l.stableState->refreshHandlerOnToolState();
    EXPECT_TRUE(l.stableState->needEnter());
}

TEST(BonusTime, WithNoMovesLeftTheEndFollowsThirtyFramesAfterTheBoardSettles) {
    StateLevel level;
    GameLogic& l = level.L();
    level.mode().stepMode.setLeftStep(0);
    level.enter(l.postSuccessState);
    const int64_t seed = l.randomizer.seed();
    l.postSuccessState->startBonusLogic();
    EXPECT_EQ(l.hurryTag(), 1);
    int steps = 0;
    while (!level.mode().isPostSuccessOver && steps < 100) {
        level.step();
        ++steps;
    }
    EXPECT_TRUE(level.mode().isPostSuccessOver);
    EXPECT_EQ(l.hurryTag(), 2);
    EXPECT_NE(l.randomizer.seed(), seed);  // both shuffles drew
    // 1 frame to the first phase (2 passes), a settled step that turns nothing, one more, then 30 frames.
    EXPECT_GE(steps, 32);
    EXPECT_LE(steps, 40);
    EXPECT_EQ(PostSuccessState::CalcCoinNum(ItemType::Bomb), 1);
    EXPECT_EQ(PostSuccessState::CalcCoinNum(ItemType::Color), 0);
}

}  // namespace move_states_test
}  // namespace
}  // namespace Core
