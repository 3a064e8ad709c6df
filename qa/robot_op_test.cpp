// Robot commands on a live board that waits for a move: random commands and
// their boosters, booster targets and recorded difficulty commands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/dda_data.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "qa/robot_op.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace robot_op_test {

class LiveBoard : public ::testing::Test {
protected:
    void SetUp() override {
        TestGame::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        game = std::make_unique<TestGame>(options);
        game->StartRobotTest("local -level 3 -seed 5");  // the robot stays off: the board waits
        for (int i = 0; i < 20000 && logic == nullptr; ++i) {
            game->FixedUpdate();
            GameLogic* l = game->GetGameLogic();
            if (l != nullptr && l->fsm.stateName == StateName::SwapState && l->fsm.canTouch()) logic = l;
        }
        ASSERT_NE(logic, nullptr);
    }
    void TearDown() override { game.reset(); }

    std::unique_ptr<TestGame> game;
    GameLogic* logic = nullptr;
};

TEST_F(LiveBoard, RandomCommandsAreHintsWithBoostersByTheirRate) {
    const std::vector<SwapTip> tips = logic->swapTipLogic->getSwapTips();
    ASSERT_FALSE(tips.empty());
    RobotRandom random(9);
    int withTool = 0;
    std::vector<int> perTool(5, 0);
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const auto cmd = RobotOp::RandomRobotCmd(*logic, random, 0.25f);
        ASSERT_TRUE(cmd.has_value());
        const bool isHint = std::any_of(tips.begin(), tips.end(), [&](const SwapTip& t) {
            return t.cell == RowCol(cmd->row, cmd->col) && static_cast<int32_t>(t.direction) == cmd->dir;
        });
        ASSERT_TRUE(isHint);
        EXPECT_EQ(cmd->inSwapNum, -1);
        ASSERT_GE(cmd->tool, 0);
        ASSERT_LE(cmd->tool, 4);
        if (cmd->tool > 0) {
            ++withTool;
            ++perTool[static_cast<size_t>(cmd->tool)];
        }
    }
    EXPECT_NEAR(withTool, n / 4, n / 20);
    for (int t = 1; t <= 4; ++t) EXPECT_NEAR(perTool[static_cast<size_t>(t)], withTool / 4, withTool / 8);
    // The same seed gives the same commands.
    RobotRandom a(3), b(3);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(RobotOp::RandomRobotCmd(*logic, a, 0.5f)->ToString(), RobotOp::RandomRobotCmd(*logic, b, 0.5f)->ToString());
}

TEST_F(LiveBoard, BoosterTargetsMeetTheirConditions) {
    RobotRandom random(4);
    for (int i = 0; i < 200; ++i) {
        RobotOp::findCount = 0;
        const auto glove = RobotOp::GetGlovePos(*logic, random);
        ASSERT_TRUE(glove.has_value());
        const RowCol c = glove->first;
        EXPECT_GT(c.row, logic->matchMinRow);
        EXPECT_LT(c.row, logic->matchMaxRow);
        EXPECT_GT(c.col, logic->matchMinCol);
        EXPECT_LT(c.col, logic->matchMaxCol);
        const RowCol n = SwapTipLogic::GetCellBySwapTipDirection(c, glove->second);
        GameCell* other = logic->getCell(n);
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->isUsed() && !other->isEmpty() && !RobotOp::CoveredCheck(other));
        EXPECT_EQ(logic->getBorder(c.row, c.col, n.row, n.col), nullptr);

        RobotOp::findCount = 0;
        const auto hammer = RobotOp::GetHammerPos(*logic, random);
        ASSERT_TRUE(hammer.has_value());
        GameCell* h = logic->getCell(*hammer);
        EXPECT_TRUE(h->isUsed() && !h->isEmpty() && h->itemCanHit() && !h->isHidden());

        RobotOp::findCount = 0;
        const auto cleaner = RobotOp::GetCleanerPos(*logic, random);
        ASSERT_TRUE(cleaner.has_value());
        EXPECT_EQ(logic->getCell(*cleaner)->item()->itemType, ItemType::Color);
    }
    // A completed booster command taps its target; a swap command is left alone.
    RobotPlayerCmd cmd;
    cmd.tool = 1;
    EXPECT_TRUE(RobotOp::TryComplementToolCmd(*logic, cmd, random));
    EXPECT_EQ(cmd.dir, 5);
    RobotPlayerCmd swap;
    swap.tool = 101;
    EXPECT_FALSE(RobotOp::TryComplementToolCmd(*logic, swap, random));
    EXPECT_EQ(swap.dir, 0);
}

// A tool touch on a cell that refuses its hit keeps the tool in hand, and the robot
// (which only plays in the swap state) would wait for ever: targets must take the hit.
TEST_F(LiveBoard, BoosterTargetsTakeTheToolsHit) {
    // Every other piece rests at level 0, as a released owl does.
    for (int32_t row = logic->matchMinRow; row <= logic->matchMaxRow; ++row)
        for (int32_t col = logic->matchMinCol; col <= logic->matchMaxCol; ++col) {
            GameCell* cell = logic->getCell(row, col);
            if (cell != nullptr && !cell->isEmpty() && (row + col) % 2 == 0) cell->item()->setLevel(0);
        }
    const auto takes = [&](RowCol rc, int32_t hit, HitSource source) {
        Item* top = logic->getCell(rc)->getTopItemHasHitData();
        return top != nullptr && top->canHit(HitProperty(source, ColorType::None, HitSource::None, -1), hit, false);
    };
    RobotRandom random(6);
    for (int i = 0; i < 100; ++i) {
        RobotOp::findCount = 0;
        const auto glove = RobotOp::GetGlovePos(*logic, random);
        ASSERT_TRUE(glove.has_value());
        EXPECT_TRUE(takes(glove->first, 2002, HitSource::Line));
        RobotOp::findCount = 0;
        const auto rake = RobotOp::GetRakePos(*logic, random);
        ASSERT_TRUE(rake.has_value());
        EXPECT_TRUE(takes(*rake, 2002, HitSource::Line));
        RobotOp::findCount = 0;
        const auto hammer = RobotOp::GetHammerPos(*logic, random);
        ASSERT_TRUE(hammer.has_value());
        EXPECT_TRUE(takes(*hammer, 4001, HitSource::Hammer));
    }
}

// A recorded difficulty command reaches the logic as the scripts' answer did:
// the logic applies it and records the same values again, so a replay of a
// replayed level stays the same.
TEST_F(LiveBoard, DifficultyCommandsReachTheLogicAndRecordTheSameValues) {
    struct OpenForTheTest {
        bool was = DDAManager::Instance().ddaOpen.exchange(true);
        ~OpenForTheTest() { DDAManager::Instance().ddaOpen = was; }
    } open;
    const int32_t leftBefore = logic->gameMode->stepMode.leftStep();
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> cases = {
        {2, {3}},
        {3, {1, 2}},
        {4, {1, 5, 2}},  // open, step, num
        {5, {1, 4, 10, 20, 30, 40}},
        {6, {7, 8}},
        {7, {0, 30, 40, 2}},
    };
    for (const auto& [kind, values] : cases) {
        RobotDDACmd cmd;
        cmd.ddaType = kind;
        cmd.inSwapNum = 4;
        cmd.values = values;
        const size_t before = logic->operLog.dda.size();
        RobotOp::DealCmd(logic, cmd);
        for (int i = 0; i < 20 && logic->operLog.dda.size() == before; ++i) game->FixedUpdate();
        ASSERT_EQ(logic->operLog.dda.size(), before + 1) << "kind " << kind;
        const RobotDDACmd& recorded = logic->operLog.dda.back();
        EXPECT_EQ(recorded.ddaType, kind);
        EXPECT_EQ(recorded.inSwapNum, 4);
        EXPECT_EQ(recorded.values, values) << "kind " << kind;
    }
    EXPECT_EQ(logic->gameMode->stepMode.leftStep(), leftBefore + 3);
    EXPECT_EQ(logic->preEffects, (std::vector<int32_t>{7, 8}));

    // Kind 1 is carried but never applied; an unknown kind has no record.
    RobotDDACmd seed;
    seed.ddaType = 1;
    seed.values = {99};
    auto record = std::dynamic_pointer_cast<ChangeSeedData>(RobotOp::TransDDAData(seed));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->seed, 99);
    seed.ddaType = 8;
    EXPECT_EQ(RobotOp::TransDDAData(seed), nullptr);
    // A closed sequence drop reads nothing past its switch; a short list reads 0.
    RobotDDACmd closed;
    closed.ddaType = 5;
    closed.values = {0, 4, 1};
    auto drop = std::dynamic_pointer_cast<SequenceDropData>(RobotOp::TransDDAData(closed));
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->open);
    EXPECT_TRUE(drop->weights.empty());
    closed.ddaType = 7;
    closed.values = {1};
    auto weight = std::dynamic_pointer_cast<ChangeWeightData>(RobotOp::TransDDAData(closed));
    ASSERT_NE(weight, nullptr);
    EXPECT_TRUE(weight->open);
    EXPECT_EQ(weight->reduceTimes, 0);
}

}  // namespace robot_op_test
}  // namespace
}  // namespace Core::QA
