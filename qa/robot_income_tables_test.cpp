// The test host's income tables: a level's cells are worth what its goals make them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "match3/board/collection_income_logic.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "qa/robot_income_tables.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace robot_income_tables_test {

// Plays a one-goal level up to its first waiting move, then compares the income of each filled
// cell with the table's constants: 4000 for a piece of the goal's colour, 10 for any other.
TEST(RobotIncomeTables, CellsAreWorthWhatTheGoalsMakeThem) {
    TestGame::Options options;
    options.levelsDir = testing::SampleLevelsDir();
    TestGame game(options);
    // Level 1: plain pieces only, one goal of colour 1; the robot stays off.
    game.StartRobotTest("local -level 1 -seed 3");
    GameLogic* logic = nullptr;
    // The bound turns a level that never comes to rest into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 20000 && logic == nullptr; ++i) {
        game.FixedUpdate();
        GameLogic* l = game.GetGameLogic();
        if (l != nullptr && l->fsm.stateName == StateName::SwapState && l->fsm.canTouch()) logic = l;
    }
    ASSERT_NE(logic, nullptr);
    ASSERT_TRUE(logic->collectionIncomeLogic);
    // No frame runs between this tick and the reads below, so the incomes and the pieces belong to
    // the same board.
    logic->collectionIncomeLogic->Tick();
    int goal = 0, other = 0;
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r) {
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            GameCell* cell = logic->getCell(r, c);
            // Holes and cells without an item have no colour to compare, so they are passed over.
            if (cell == nullptr || !cell->isUsed() || cell->item() == nullptr) continue;
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            const int64_t income = logic->collectionIncomeLogic->GetCellIncome(cell);
            if (cell->item()->color() == ColorType::Color1) {
                EXPECT_EQ(income, RobotIncomeTables::PieceGoal);
                ++goal;
            } else {
                EXPECT_EQ(income, RobotIncomeTables::PieceNoGoal);
                ++other;
            }
        }
    }
    // Without these counts the test would also pass on a board where the loop compared nothing.
    EXPECT_GT(goal, 0);
    EXPECT_GT(other, 0);
}

}  // namespace robot_income_tables_test
}  // namespace
}  // namespace Core::QA
