// The game mode: moves kept by the host, goals counted and announced, and the
// decision of a settled board per kind of level.

#include <gtest/gtest.h>

#include "match3/bridge/game_logic_bridge.h"
#include "match3/board/data_id_maps.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/items/bottle_items.h"
#include "match3/items/maker_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/spawner_items.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace game_mode_test {

using testing::TakeMessages;

// No three equal pieces stand in a line, so nothing matches by itself. Calls that announce
// something go between open and close, and their messages are read after close.
struct ModeLevel : testing::RulesLevel {
    ModeLevel() : RulesLevel({"1121", "2332", "3223"}) { TakeMessages<int>(L()); }
    GameMode& mode() { return *L().gameMode; }
    void open() { L().beginProducerFrame(0, time); }
    void close() { L().endProducerFrame(); }
};

// Each goal is written as id, needed count, collected count, so {1, 5, 4} is one piece short.
struct Outcome {
    const char* name;
    bool bonusCoinLevel;
    std::vector<Target> targets;
    int32_t leftStep;
    StateName to;
};

class SettledBoardDecision : public ::testing::TestWithParam<Outcome> {};

// All that the decision reads is set before its single call. RefreshState as the result means the
// level goes on.
TEST_P(SettledBoardDecision, WonLostOrPlayable) {
    const Outcome& o = GetParam();
    ModeLevel level;
    GameMode& m = level.mode();
    m.isBonusCoinLevel = o.bonusCoinLevel;
    m.targetMode.currTargets = o.targets;
    m.stepMode.setLeftStep(o.leftStep);
    level.open();
    level.L().fsm.setCurrentState(level.L().fallMatchState);
    m.beforeRefreshStateLogic();
    level.close();
    EXPECT_EQ(level.L().fsm.currentState()->stateName, o.to);
}

// The rows with goal {1, 5, 4} differ only in moves: with 1 left play goes on, with 0 the level is
// lost. Goal 49 needs 0, so comparing collected with needed alone would wrongly make {49, 0, 30} a
// win.
const Outcome kOutcomes[] = {
    // Normal levels: every goal met wins, also on the last move; no moves left without that loses.
    {"NormalGoalsMet", false, {{1, 5, 5}, {19, 2, 2}}, 4, StateName::SuccessState},
    {"NormalGoalsMetOnLastMove", false, {{1, 5, 5}}, 0, StateName::SuccessState},
    {"NormalNoGoalsIsWon", false, {}, 3, StateName::SuccessState},
    {"NormalGoalsOpenMovesLeft", false, {{1, 5, 4}}, 1, StateName::RefreshState},
    {"NormalGoalsOpenNoMoves", false, {{1, 5, 4}}, 0, StateName::FailState},
    {"NormalBonusCoinGoalNeverWins", false, {{1, 5, 5}, {49, 0, 30}}, 2, StateName::RefreshState},
    {"NormalBonusCoinGoalLosesWithoutMoves", false, {{49, 0, 30}}, 0, StateName::FailState},
    // Bonus-coin levels: won when the moves are gone, never lost.
    {"CoinMovesLeft", true, {{49, 0, 3}}, 2, StateName::RefreshState},
    {"CoinNoMovesLeft", true, {{49, 0, 3}}, 0, StateName::SuccessState},
    {"CoinOpenGoalNoMoves", true, {{1, 5, 0}}, 0, StateName::SuccessState},
};

// Each row's name becomes part of a test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, SettledBoardDecision, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

// The host's count goes 5, 4, 4, -1 while the used count goes 0, 1, 2. The first message already
// says 4, so setLeftStep announces nothing here.
TEST(GameMode, MovesGoToTheHostAndAreAnnounced) {
    ModeLevel level;
    GameMode& m = level.mode();
    m.stepMode.setLeftStep(5);
    level.open();
    m.stepMode.useStep();
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 4);
    EXPECT_EQ(m.getUseStep(), 1);
    // Unlimited moves: counted and told, the host's count stays.
    m.stepMode.infiniteStep = true;
    m.stepMode.useStep();
    m.stepMode.infiniteStep = false;
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 4);
    EXPECT_EQ(m.getUseStep(), 2);
    // A negative count is logged and kept.
    std::string logged;
    Match3LogBridge::SetLogError([&](std::string_view s) { logged = std::string(s); });
    m.stepMode.editStep(-1);
    EXPECT_EQ(logged, "");  // editing does not check
    // Adding 0 leaves the count at -1 but still goes through the check, and that produces the log.
    m.stepMode.addStep(0);
    // The callback captures a local by reference, so it is taken out before that local ends.
    Match3LogBridge::SetLogError(nullptr);
    EXPECT_EQ(logged, "error:  leftStep < 0");
    level.close();
    EXPECT_EQ(m.getLeftStep(), -1);
    const auto steps = TakeMessages<StepChangeStruct>(level.L());
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0].leftStep, 4);
    EXPECT_EQ(steps[0].useStep, 1);
    EXPECT_EQ(steps[1].leftStep, 4);
    EXPECT_EQ(steps[1].useStep, 2);
}

// The host's count and the message part ways here: 5 + 3 = 8 is stored at once, while the message
// waits for a timed action.
TEST(GameMode, PocketWatchMovesShowHalfASecondLater) {
    ModeLevel level;
    GameMode& m = level.mode();
    m.stepMode.setLeftStep(5);
    level.open();
    m.pocketWatchAddStep(3);
    level.close();
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 8);
    EXPECT_TRUE(TakeMessages<StepChangeStruct>(level.L()).empty());
    int passes = 0;
    std::vector<StepChangeStruct> told;
    // The cap of 60 turns a message that never comes into a failed check instead of an endless
    // loop. Stepping updateAction alone is enough, because the wait is among the fall-and-match
    // state's own actions.
    while (told.empty() && passes < 60) {
        level.open();
        level.L().fallMatchState->updateAction();
        level.close();
        told = TakeMessages<StepChangeStruct>(level.L());
        ++passes;
    }
    // The counter is raised after the messages are taken, so 32 means the message came in the 32nd
    // pass.
    EXPECT_EQ(passes, 32);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].leftStep, 8);
}

// The goal needs 2 and the same piece is offered three times: the count goes 0, 1, 2, and the
// third call changes and announces nothing.
TEST(GameMode, GoalsCountOnceAnnounceOnceAndCloudsAreKeptPerLevel) {
    ModeLevel level;
    GameMode& m = level.mode();
    m.targetMode.currTargets = {Target{1, 2, 0}};
    GameItem* piece = level.piece(0, 0);  // colour 1
    level.open();
    m.collectItemIfNeed(piece);
    m.collectItemIfNeed(piece);
    m.collectItemIfNeed(piece);  // complete: refused
    level.close();
    EXPECT_EQ(m.targetMode.currTargets[0].hasNum, 2);
    const testing::MessageTrace trace(level.L());
    EXPECT_EQ(trace.Count<OnTargetChangeStruct>(), 2);
    EXPECT_EQ(trace.Count<OnTargetCompleteStruct>(), 1);
    // An item created for a complete goal does not raise it.
    m.inverseCollectItemIfNeed(piece);
    EXPECT_EQ(m.targetMode.currTargets[0].needNum, 2);
    // Clouds to skip belong to this level only.
    m.cloudNeedSubAdd();
    EXPECT_EQ(m.targetMode.cloudNeedSub, 1);
    ModeLevel other;
    // Both levels are alive here, so a count shared between them, as sameBatch is, would read 1.
    EXPECT_EQ(other.mode().targetMode.cloudNeedSub, 0);
}

// Remaining counts are needed minus collected: 5 - 2 = 3 and 3 - 0 = 3. Goal 49 needs 0, so it
// reports the 7 collected instead.
TEST(GameMode, TargetIconOffsetsAndRemainingCounts) {
    ModeLevel level;
    GameMode& m = level.mode();
    m.targetMode.currTargets = {Target{1, 5, 2}, Target{19, 3, 0}, Target{49, 0, 7}};
    EXPECT_FLOAT_EQ(m.targetMode.getTargetIndexPositionY(49), 0.575f);
    EXPECT_FLOAT_EQ(m.targetMode.getTargetIndexPositionY(77), 0.0f);
    // What the board's items read (a cloud's collect flight).
    const ILevelMode& asBoard = m;
    EXPECT_FLOAT_EQ(asBoard.getTargetIndexPositionY(19), -0.432f);
    EXPECT_EQ(m.getCurTargetsNum(), (std::vector<int32_t>{3, 3, 7}));
    EXPECT_EQ(m.targetMode.getBonusCoinNum(), 7);
}

// Goal 3 with 1 collected leaves 2 to go. One bottle on the board is too few, so the maker stays
// open; two cover the rest, so it closes.
TEST(GameMode, BottleMakersCloseOnLeavingFallAndMatchOnceTheBottlesCoverTheGoal) {
    struct Case {
        int32_t bottles;
        bool closed;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        testing::RulesLevel level({"##12", "##21", "1212", "2121"});
        GameLogic& l = level.L();
        l.beginProducerFrame(0, 0);
        auto made = std::static_pointer_cast<ColorBottleMakerItem>(
            DataIdMaps::newByDataId(ItemType::ColorBottleMaker, 365, DataIdSource::Init, 0, 0));
        level.cell(0, 0)->addItem(made.get());
        made->initData();
        for (int32_t i = 0; i < c.bottles; ++i) {
            GameCell* at = level.cell(3, i);
            GameItem* old = at->item();
            // The extra reference keeps the piece alive after the cell lets it go, as it is still
            // marked and destroyed below.
            std::shared_ptr<Item> keep = old->self();
            at->removeItem(old, false);
            old->SetCurItemStatus(GameItemStatus::Destroy, true);
            old->destroy();
            auto bottle = ColorBottleItem::GetItem(171, DataIdSource::Init, 3, i);
            at->addItem(bottle.get());
            bottle->initData();
        }
        l.gameMode->targetMode.currTargets = {Target{ColorBottleMakerItem::BottleGoal, 3, 1}};
        l.gameMode->targetMode.checkMakersOnLeave();
        // A repeated check must leave both cases as the first one left them.
        l.gameMode->targetMode.checkMakersOnLeave();
        l.endProducerFrame();
        EXPECT_EQ(l.gameMode->targetMode.colorBottleMakerHasClosed, c.closed) << c.bottles;
        EXPECT_EQ(made->closeTag, c.closed) << c.bottles;
    }
}

// A maker asks the level's goals to close every maker: the board's makers, held
// ones too, close once; a maker that comes later is not closed by a second ask.
TEST(GameMode, ClosingEveryColourBottleMakerHappensOncePerLevel) {
    // Makers take 2 x 2 cells.
    testing::RulesLevel level({"####", "####", "####", "####", "1212", "2121"});
    GameLogic& l = level.L();
    l.beginProducerFrame(0, 0);
    auto place = [&](int32_t r, int32_t c) {
        auto made = std::static_pointer_cast<ColorBottleMakerItem>(
            DataIdMaps::newByDataId(ItemType::ColorBottleMaker, 365, DataIdSource::Init, r, c));
        level.cell(r, c)->addItem(made.get());
        made->initData();
        return made;
    };
    auto first = place(0, 0);
    auto second = place(0, 2);
    ASSERT_NE(l.levelMode, nullptr);
    l.levelMode->setAllColorBottleMakerClose();
    EXPECT_TRUE(first->closeTag);
    EXPECT_TRUE(second->closeTag);
    EXPECT_TRUE(l.gameMode->targetMode.colorBottleMakerHasClosed);
    // The level's closed flag is already set when this maker arrives, so the second ask leaves it
    // open.
    auto later = place(2, 0);
    l.levelMode->setAllColorBottleMakerClose();
    EXPECT_FALSE(later->closeTag);
    l.endProducerFrame();
}


// A spent oven whose cookie goal the board's cookies already cover closes every
// oven of the level through the goals, and only once.
TEST(GameMode, AnOvenThatFindsItsGoalCoveredClosesEveryOvenOnce) {
    testing::RulesLevel level({"##12", "1212", "2121", "1212"});
    GameLogic& l = level.L();
    l.beginProducerFrame(0, 0);
    // The two oven cells of the top row start without a piece; the other targets hold one that has
    // to leave first.
    auto put = [&](std::shared_ptr<GameItem> made, int32_t r, int32_t c) {
        GameCell* at = level.cell(r, c);
        if (GameItem* old = at->item()) {
            std::shared_ptr<Item> keep = old->self();
            at->removeItem(old, false);
            old->SetCurItemStatus(GameItemStatus::Destroy, true);
            old->destroy();
        }
        at->addItem(made.get());
        made->initData();
        return made;
    };
    auto first = std::static_pointer_cast<OvenItem>(put(OvenItem::GetItem(0, 0, 1), 0, 0));
    auto second = std::static_pointer_cast<OvenItem>(put(OvenItem::GetItem(0, 1, 1), 0, 1));
    auto cookie = put(CookieItem::GetItem(3, 3, 2), 3, 3);
    // 2 needed and 1 collected leaves 1, which the single cookie on the board covers. The goal has
    // to be in place before the hit that makes the oven look at it.
    l.gameMode->targetMode.currTargets = {Target{74, 2, 1}};
    first->setLevel(0);
    // Only the first oven is hit; the second has to close through the goals.
    first->execItemLogic(HitProperty{});
    EXPECT_EQ(first->itemStage(), ItemStage::ClosedStage);
    EXPECT_EQ(second->itemStage(), ItemStage::ClosedStage);
    EXPECT_TRUE(l.gameMode->targetMode.ovenHasClosed);
    auto later = std::static_pointer_cast<OvenItem>(put(OvenItem::GetItem(2, 0, 1), 2, 0));
    // The goal is still covered, so it is the flag that keeps this check from closing the new
    // oven.
    l.gameMode->targetMode.checkMakersOnLeave();
    EXPECT_EQ(later->itemStage(), ItemStage::DefaultStage);
    l.endProducerFrame();
}

}  // namespace game_mode_test
}  // namespace
}  // namespace Core
