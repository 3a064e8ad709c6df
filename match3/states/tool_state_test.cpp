// The tool state: start boosters, the counted pauses, the booster charger and
// the in-level tools.

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/hit_manager.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/states/battle_pass_tool_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/states/tool_logic.h"
#include "match3/testing/hit_recorder.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace tool_state_test {

using testing::TakeMessages;

// Runs the tool state on small boards, pass by pass, and checks when pieces change, which messages
// go out and which state follows. Each test builds a ToolLevel; where a state has to run, enter
// puts it in place and step moves the clock, both inside a producer frame. Calls that send
// messages outside these two are wrapped in a frame by the test itself. Where messages are
// counted, earlier ones are taken out first, so that the count covers only the part under test.
struct ToolLevel : testing::RulesLevel {
    explicit ToolLevel(const std::vector<std::string>& rows = {"1121", "2332", "3223", "1414"}) : RulesLevel(rows) {
        L().gameMode->stepMode.setLeftStep(10);
        L().gameMode->targetMode.currTargets = {Target{1, 99, 0}};
        // The result is dropped: the call is there to clear what building the level has sent.
        TakeMessages<int>(L());
    }
    ToolState& tool() { return *L().gameMode->toolState; }
    void enter(BaseState* s) {
        // Entering a state can send messages, so the switch happens inside a frame. The clock does
        // not move here, and the first step afterwards runs at the same time as the entry.
        L().beginProducerFrame(0, time);
        L().fsm.setCurrentState(s);
        L().endProducerFrame();
    }
    // The clock moves by 16 ms only after the pass, so pass n after enter runs 16 * (n - 1) ms
    // after it: pass 1 at 0 ms, pass 22 at 336 ms. The streams are updated last but still inside
    // the frame, so that what they send belongs to this pass.
    void step() {
        GameLogic& l = L();
        l.beginProducerFrame(0, time);
        l.logicRunner.updateAction();
        l.fsm.updateAction();
        l.fsm.updateLogic();
        DataBuffStreamsManager::Instance().Update();
        l.endProducerFrame();
        time += 16;
    }
    // A placed booster shows up as a piece that answers isEffect, so a rise in this count marks a
    // hand-out. Cells without a piece give null and are passed over.
    int specials() {
        int n = 0;
        for (int32_t r = 0; r < L().rows; ++r)
            for (int32_t c = 0; c < L().cols; ++c)
                if (GameItem* p = piece(r, c); p != nullptr && p->isEffect()) ++n;
        return n;
    }
};

int32_t T(ToolType t) { return static_cast<int32_t>(t); }

TEST(ToolStateBoosters, StartBoostersAreHandedOutInReverseOneThirdOfASecondApart) {
    ToolLevel level;
    ToolState& tool = level.tool();
    tool.resetToolLogic();
    for (ToolType t : {ToolType::Row, ToolType::Bomb, ToolType::Five}) tool.addTool(T(t));
    level.enter(&tool);
    std::vector<int> placedAt;
    // Ends when the state hands over by itself; the limit of 100 makes a hand-out that hangs fail
    // the checks below instead of looping.
    for (int i = 1; i <= 100 && level.L().fsm.currentState() == &tool; ++i) {
        const int before = level.specials();
        level.step();
        // Pass 21 stands at 320 ms and pass 22 at 336 ms, the first one past 333. In the same way
        // pass 42 stands at 656 ms and pass 43 at 672 ms, the first one past 667.
        if (level.specials() > before) placedAt.push_back(i);
    }
    // Five at once, Bomb 333 ms and Row 667 ms later (21 and 42 passes).
    EXPECT_EQ(placedAt, (std::vector<int>{1, 22, 43}));
    EXPECT_EQ(tool.getHandleToolsString(), "[1:Pinwheel,Bomb,Line,]");
    EXPECT_TRUE(tool.toolList.empty());
    EXPECT_EQ(level.L().fsm.currentState(), level.L().fallMatchState);
}

TEST(ToolStateBoosters, ABoosterThatCannotBePlacedWaitsAloneForTheNextTurn) {
    ToolLevel level;
    ToolState& tool = level.tool();
    tool.resetToolLogic();
    tool.addTool(T(ToolType::Bomb), RowCol{2, 10}, 0);  // a cell that is not on the board
    // Added last and therefore tried first, so the Five is on the board before the Bomb has its
    // turn.
    tool.addTool(T(ToolType::Five));
    level.enter(&tool);
    // Forty passes reach 624 ms, well past the second turn at 333 ms, so the Bomb has been tried
    // before the checks.
    for (int i = 0; i < 40; ++i) level.step();
    EXPECT_EQ(level.specials(), 1);
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(tool.toolList.size(), 1u);
    EXPECT_EQ(tool.toolList[0].type, T(ToolType::Bomb));
    // At the next hand-out it takes a free plain piece; nothing is given twice.
    level.enter(level.L().swapState);
    // The detour through the swap state makes this a fresh entry, which starts a new hand-out from
    // the tool that was kept.
    level.enter(&tool);
    for (int i = 0; i < 40; ++i) level.step();
    // The Five from the first hand-out and the Bomb from this one; a Five given again would make
    // it 3.
    EXPECT_EQ(level.specials(), 2);
    EXPECT_TRUE(tool.toolList.empty());
}

TEST(ToolStateBoosters, AMalformedRewardLevelIsLoggedAndTheHandOutEnds) {
    std::string logged;
    // The callback writes to a local string by reference, which is why it is taken out with
    // nullptr before the test ends.
    Match3LogBridge::SetLogError([&](std::string_view m) { logged = std::string(m); });
    EXPECT_EQ(ToolState::ParseRewardLevel("JewelryStreakEvent3"), 3);
    // Checked between the two calls: the well-formed symbol logs nothing, so the text found later
    // comes from the malformed one.
    EXPECT_EQ(logged, "");
    EXPECT_EQ(ToolState::ParseRewardLevel("JewelryStreakEventx2"), 0);
    EXPECT_NE(logged.find("JewelryStreakEventx2"), std::string::npos);
    ToolLevel level;
    // This symbol has no level after its name at all. The hand-out must still place its piece,
    // release the lock and leave the state.
    level.L().activitySymbol = "JewelryStreakEvent";
    ToolState& tool = level.tool();
    tool.resetToolLogic();
    tool.addTool(T(ToolType::BombActivity));
    level.enter(&tool);
    for (int i = 0; i < 200 && level.L().fsm.currentState() == &tool; ++i) level.step();
    Match3LogBridge::SetLogError(nullptr);
    EXPECT_EQ(level.L().fsm.currentState(), level.L().fallMatchState);
    EXPECT_FALSE(tool.isLocked);
    EXPECT_EQ(level.specials(), 1);
}

TEST(ToolStateBoosters, PausesAreCountedAndNeverGoBelowZero) {
    ToolLevel level;
    ToolState& tool = level.tool();
    EXPECT_TRUE(tool.isPauseToolLogic());  // paused until the host shows the level
    // The initial pause and this one make 2, and the resume with the same argument brings the
    // count back to 1. The source then reported is 0, the one the next resumes use.
    tool.pauseToolLogic(3);
    tool.resumeToolLogic(3);
    EXPECT_EQ(tool.IsPauseToolLogicCount(), 1);
    EXPECT_EQ(tool.GetPauseFromStr(), "0");
    level.L().beginProducerFrame(0, 0);
    tool.resumeToolLogic(0);
    // Nothing is left to undo here: the count stays at 0 and no second message goes out, so two
    // resumes give one NoneViewConsumeStruct.
    tool.resumeToolLogic(0);
    level.L().endProducerFrame();
    EXPECT_EQ(tool.IsPauseToolLogicCount(), 0);
    EXPECT_EQ(TakeMessages<NoneViewConsumeStruct>(level.L()).size(), 1u);
    // The tap pause has a floor too: an unmatched resume does not cancel the next pause.
    SwapState& swap = *level.L().swapState;
    swap.resumeDoubleClickLogic();
    EXPECT_EQ(swap.isPauseDoubleClickLogicCount, 0);
    // From 0 this gives 1, and the tap is refused. Had the resume above gone down to -1, the count
    // would now be 0, the same as no pause.
    swap.pauseDoubleClickLogic();
    level.enter(&swap);
    swap.handleDoubleClick(level.cell(0, 0));
    // A refused tap costs no step and starts no action.
    EXPECT_EQ(level.L().gameMode->getUseStep(), 0);
    EXPECT_FALSE(swap.hasAction());
}

TEST(BoosterCharger, DistinctHitsFillTheMeterAndTheSpecialsRotate) {
    ToolLevel level;
    ToolState& tool = level.tool();
    // Adding this tool is what gives the state its charger. With the 3 passed here, the meter is
    // full after three distinct hits.
    tool.addTool(T(ToolType::SuperBooster), RowCol{-1, -1}, 3);
    ASSERT_TRUE(tool.battlePassToolLogic);
    BattlePassToolLogic& charger = *tool.battlePassToolLogic;
    level.L().beginProducerFrame(0, 0);
    // The first argument tells hits apart: 7 counts once although it comes from two cells, then 8
    // and 9 add one each, which makes 3.
    level.L().AddBattlePassToolEnergy(7, 0, 0);
    level.L().AddBattlePassToolEnergy(7, 1, 1);  // the same hit: one unit
    EXPECT_EQ(charger._energyNum, 1);
    level.L().AddBattlePassToolEnergy(8, 0, 0);
    level.L().AddBattlePassToolEnergy(9, 0, 0);
    EXPECT_TRUE(charger._isHandlingTool);
    level.L().AddBattlePassToolEnergy(10, 0, 0);  // full: ignored
    EXPECT_EQ(charger._energyNum, 3);
    // A full meter puts its effect at the back of the tool list.
    EXPECT_EQ(tool.toolList.back().type, T(ToolType::SuperBoosterEffect));
    std::vector<ToolType> order;
    // Five rounds over a cycle of four, so that the last one shows the order starting again at
    // Four.
    for (int i = 0; i < 5; ++i) {
        order.push_back(charger.GetToolByOrder());
        // Set by hand, so that each finish starts from a hand-out in progress without the state
        // having to run.
        charger._isHandlingTool = true;
        charger.HandleToolFinish();
    }
    level.L().endProducerFrame();
    EXPECT_EQ(order, (std::vector<ToolType>{ToolType::Four, ToolType::Line, ToolType::Bomb, ToolType::Five,
                                             ToolType::Four}));
    const testing::MessageTrace trace(level.L());
    // Three for the units that counted and one for each of the five finishes. The repeated hit 7
    // and the hit 10 on the full meter add none.
    EXPECT_EQ(trace.Count<OnBoosterChargerChangeValueStruct>(), 3 + 5);
    EXPECT_EQ(trace.Count<OnBoosterChargerHandleToolStruct>(), 5);
}

TEST(InLevelTools, PickingAnotherToolPutsTheFirstDownAndTheHammerHitsAfterItsDelay) {
    ToolLevel level;
    GameLogic& l = level.L();
    ToolLogic& tools = *l.gameMode->toolLogic;
    ToolState& tool = level.tool();
    level.enter(l.swapState);
    TakeMessages<int>(l);
    l.beginProducerFrame(0, 0);
    tools.useHammer();
    tools.useRake();
    l.endProducerFrame();
    const auto changes = TakeMessages<ToolChangeStruct>(l);
    // The hammer gives Cancel for None and Use for Hammer. The rake first puts the hammer down,
    // one Cancel, and then gives Cancel for None and Use for Rake: 2 + 1 + 2 = 5, with the
    // hammer's Cancel at index 2.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[2].toolType, ToolType::Hammer);
    EXPECT_EQ(changes[2].toolUseState, ToolUseState::Cancel);
    EXPECT_EQ(changes[3].toolType, ToolType::None);
    EXPECT_EQ(changes[4].toolType, ToolType::Rake);
    EXPECT_EQ(changes[4].toolUseState, ToolUseState::Use);
    ASSERT_FALSE(l.operLog.logs.empty());
    EXPECT_EQ(l.operLog.logs.back().tool, 101);  // the hammer's cancel
    // The hammer on a plain piece: confirmed at once, the hit 0.9 s later, then fall-and-match.
    l.beginProducerFrame(0, 0);
    // The rake is still picked, so this is a switch of tools as well.
    tools.useHammer();
    l.endProducerFrame();
    ASSERT_TRUE(tool.canTouch());
    l.beginProducerFrame(0, 0);
    l.fsm.touchCells({RowCol(1, 1)});
    l.endProducerFrame();
    EXPECT_EQ(TakeMessages<ConfirmUsePropStruct>(l).size(), 1u);
    int steps = 0;
    while (l.fsm.currentState() == &tool && steps < 100) {
        level.step();
        ++steps;
    }
    EXPECT_EQ(l.fsm.currentState(), l.fallMatchState);
    // 57 passes of 16 ms span 912 ms, while 56 span 896 ms and fall short of the delay. The upper
    // limit is the 100 in the loop.
    EXPECT_GE(steps, 57);  // 900 ms
    EXPECT_EQ(tool.currToolType, ToolType::None);
}

TEST(InLevelTools, TheCleanerWithOnePieceSucceedsInPlaceAndWithoutAnyArrangementIsKept) {
    {
        // With a single piece there is nothing to exchange, so GetRefreshShuffleResult returns
        // true without asking for a move or a match.
        ToolLevel level({"1##", "###"});
        GameLogic& l = level.L();
        level.enter(l.swapState);
        l.beginProducerFrame(0, 0);
        l.gameMode->toolLogic->useCleaner();
        // This case goes through the tap and its cell checks; the second one calls ExecCleaner,
        // which needs no tapped cell.
        l.fsm.touchCells({RowCol(0, 0)});
        l.endProducerFrame();
        const auto changes = TakeMessages<ToolChangeStruct>(l);
        ASSERT_FALSE(changes.empty());
        // Finish is the last tool change that execCleaner sends on success, hence back().
        EXPECT_EQ(changes.back().toolUseState, ToolUseState::Finish);
        EXPECT_EQ(l.fsm.currentState(), l.fallMatchState);
        EXPECT_EQ(level.piece(0, 0)->itemType, ItemType::Color);
    }
    {
        // Two colours, one piece each, far apart: no arrangement gives a move or a match.
        ToolLevel level({"1#2", "###"});
        GameLogic& l = level.L();
        const int32_t before = level.piece(0, 0)->GetHashCode();
        level.enter(l.swapState);
        l.beginProducerFrame(0, 0);
        l.gameMode->toolLogic->useCleaner();
        l.gameMode->toolState->ExecCleaner();
        l.endProducerFrame();
        const auto changes = TakeMessages<ToolChangeStruct>(l);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().toolUseState, ToolUseState::Cancel);
        EXPECT_EQ(l.fsm.currentState(), l.swapState);
        // The hash code was taken before the attempts, so this asks whether the original piece is
        // in its cell again.
        EXPECT_EQ(level.piece(0, 0)->GetHashCode(), before);
    }
}

TEST(InLevelTools, TheRakeAndTheGloveSweepTheirLineFromTheTappedCellAfterTheirDelay) {
    struct Case {
        bool glove;
        std::vector<std::string> hits;  // "id@row,col" in order
    };
    // The tapped cell (1, 1) takes hit 2006 and the other three cells of its line take 2002: row 1
    // for the rake, column 1 for the glove.
    for (const Case& c : {Case{false, {"2002@1,0", "2006@1,1", "2002@1,2", "2002@1,3"}},
                          Case{true, {"2002@0,1", "2006@1,1", "2002@2,1", "2002@3,1"}}}) {
        SCOPED_TRACE(c.glove ? "glove" : "rake");
        ToolLevel level;
        // The plain pieces take the tool's hits.
        HitInfo tapped;
        tapped.id = 2006;
        tapped.damageMete = 1;
        HitManager::SetHitInfo(tapped);
        ItemHitData plain;
        // 2002 matters twice: lineToolHit asks the tapped cell about it before the tool is spent,
        // and the rest of the line is hit with it. The tapped cell itself takes 2006.
        plain.damageInTypes = {1005, 2002, 2006};
        HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, plain);
        // Gets the address of the level's clock; declared after the level, it is destroyed before
        // it.
        testing::HitRecorder recorder(&level.time);
        GameLogic& l = level.L();
        level.enter(l.swapState);
        TakeMessages<int>(l);
        l.beginProducerFrame(0, level.time);
        if (c.glove) l.gameMode->toolLogic->useGlove();
        else l.gameMode->toolLogic->useRake();
        l.fsm.touchCells({RowCol(1, 1)});
        l.endProducerFrame();
        // The tool is spent at once and the state machine goes to the sweep.
        EXPECT_EQ(level.tool().currToolType, ToolType::None);
        EXPECT_EQ(TakeMessages<ConfirmUsePropStruct>(l).size(), 1u);
        int firstHit = -1, scissors = 0, rakes = 0;
        for (int i = 1; i <= 200 && recorder.hits.size() < c.hits.size(); ++i) {
            level.step();
            if (firstHit < 0 && !recorder.hits.empty()) firstHit = i;
            // A trace is made after each pass and its counts are added up, so the effect is found
            // whichever pass sends it.
            const testing::MessageTrace trace(l);
            scissors += trace.Count<ScissorEffectItemViewStruct>();
            rakes += trace.Count<RakeEffectItemViewStruct>();
        }
        // 11 frames to the sound and the sweep's effect, 40 more to the first hit.
        EXPECT_GE(firstHit, 51);
        std::vector<std::string> hits;
        // Records with a border direction are left out, which leaves the hits on the cells
        // themselves.
        for (const auto& h : recorder.hits)
            if (h.borderDir == 0) hits.push_back(std::to_string(h.id) + "@" + std::to_string(h.row) + "," + std::to_string(h.col));
        EXPECT_EQ(hits, c.hits);
        // The names run crosswise: the rake's row sweep sends the scissor effect and the glove's
        // column sweep sends the rake effect.
        EXPECT_EQ(scissors, c.glove ? 0 : 1);
        EXPECT_EQ(rakes, c.glove ? 1 : 0);
    }
}

}  // namespace tool_state_test
}  // namespace
}  // namespace Core
