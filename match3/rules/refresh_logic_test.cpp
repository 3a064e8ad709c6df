/*
 * Tests how a board's pieces are rearranged, on small levels written as text rows. After
 * initDatas, oriCells holds the cells that take part; shuffle then fills refreshCells with the
 * source cell for each position. An arrangement accepted by refresh stays virtual, seen through
 * getCell, until runRefreshActions starts the glides and RunGlides plays them on the real board.
 * Copies of the randomizer are advanced by hand to check how many draws were used.
 */
#include "match3/rules/refresh_logic.h"

#include <gtest/gtest.h>

#include <set>

#include "match3/rules/swap_tip_logic.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace refresh_logic_test {

using testing::BoardRows;
using testing::RulesLevel;

// Runs the run-action state until the glides end.
void RunGlides(RulesLevel& level) {
    // The limit of 200 frames keeps an action that never ends from hanging the test.
    for (int i = 0; i < 200 && level.L().runActionState->hasPendingAction(); ++i) {
        level.L().beginProducerFrame(0, level.time);
        level.L().runActionState->updateAction();
        level.L().endProducerFrame();
    }
}

TEST(RefreshLogicBoards, ShuffleMovesEveryPieceInOneCycle) {
    RulesLevel level({"2323", "4545", "2323"});
    RefreshLogic refresh(&level.L());
    refresh.initDatas();
    ASSERT_EQ(refresh.oriCells.size(), 12u);
    Randomizer shadow = level.L().randomizer;
    refresh.shuffle();
    // Equal seeds prove the count only if a draw moves the seed on equally whatever its bounds, so
    // rand(0, 0) can stand for any draw.
    for (int i = 0; i < 11; ++i) shadow.rand(0, 0);
    EXPECT_EQ(level.L().randomizer.seed(), shadow.seed()) << "count - 1 draws";
    // Position i takes the piece of refreshCells[i]; follow the cycle from 0.
    std::set<GameCell*> seen;
    size_t at = 0;
    for (size_t step = 0; step < refresh.oriCells.size(); ++step) {
        GameCell* from = refresh.refreshCells[at];
        EXPECT_NE(from, refresh.oriCells[at]) << "no piece stays";
        seen.insert(from);
        at = static_cast<size_t>(std::find(refresh.oriCells.begin(), refresh.oriCells.end(), from) -
                                 refresh.oriCells.begin());
    }
    // Twelve different pieces in twelve steps, ending back at 0, mean one cycle; a shorter cycle
    // would repeat pieces and leave seen smaller.
    EXPECT_EQ(seen.size(), refresh.oriCells.size());
    EXPECT_EQ(at, 0u);
}

TEST(RefreshLogicBoards, TwoPiecesExchange) {
    RulesLevel level({"2x", "x3"});
    RefreshLogic refresh(&level.L());
    refresh.initDatas();
    refresh.shuffle();
    // With two pieces the only full cycle is the exchange, so this holds for any seed.
    EXPECT_EQ(refresh.refreshCells[0], refresh.oriCells[1]);
    EXPECT_EQ(refresh.refreshCells[1], refresh.oriCells[0]);
    // The virtual board shows each piece in the other's cell.
    EXPECT_EQ(refresh.getCell(0, 0), level.cell(1, 1));
}

TEST(RefreshLogicBoards, AcceptedArrangementHasAMoveAndNoMatch) {
    for (int32_t seed : {3, 17, 99}) {
        SCOPED_TRACE(seed);
        RulesLevel level({"......", "......", "......", "......", "......"}, seed);
        ASSERT_FALSE(level.L().swapTipLogic->hasSwapTip());
        RefreshLogic refresh(&level.L());
        bool needAni = false;
        ASSERT_TRUE(refresh.refresh(needAni));
        EXPECT_TRUE(needAni);
        // Taken after refresh, so the difference checked below comes from the glides.
        const auto before = BoardRows(level.L());
        refresh.runRefreshActions();
        RunGlides(level);
        // The real board now shows the accepted arrangement.
        EXPECT_NE(BoardRows(level.L()), before);
        EXPECT_TRUE(level.L().swapTipLogic->hasSwapTip());
        EXPECT_FALSE(level.L().matchLogic->hasMatch());
        for (int32_t r = 0; r < level.L().rows; ++r)
            for (int32_t c = 0; c < level.L().cols; ++c) {
                ASSERT_NE(level.piece(r, c), nullptr);
                EXPECT_EQ(level.piece(r, c)->getRowCol(), RowCol(r, c));
                EXPECT_TRUE(level.piece(r, c)->isStatus(GameItemStatus::HalfStable));
            }
    }
}

TEST(RefreshLogicBoards, WithARocketTheFirstArrangementWithoutAMatchIsTaken) {
    RulesLevel level({"2323", "45r5", "2323"}, 5);
    RefreshLogic refresh(&level.L());
    bool needAni = false;
    Randomizer shadow = level.L().randomizer;
    ASSERT_TRUE(refresh.refresh(needAni));
    // Eleven plain pieces; the first shuffle already has no match.
    for (int i = 0; i < 10; ++i) shadow.rand(0, 0);
    // Ten draws are one shuffle of eleven pieces. A movable special already counts as a move in
    // hasSwapTip, so only a match could reject the arrangement.
    EXPECT_EQ(level.L().randomizer.seed(), shadow.seed());
    // The rocket keeps its cell.
    EXPECT_EQ(refresh.getCell(1, 2), level.cell(1, 2));
}

TEST(RefreshLogicBoards, TwoPiecesPerColourGoStraightToNewColours) {
    RulesLevel level({"2345", "5432"});
    RefreshLogic refresh(&level.L());
    refresh.initDatas();
    EXPECT_FALSE(refresh.isValidRefresh());
    bool needAni = false;
    const bool done = refresh.refresh(needAni);
    EXPECT_FALSE(needAni);
    // New colours may or may not give a move; the result only has to agree with the board.
    EXPECT_EQ(done, level.L().swapTipLogic->hasSwapTip());
}

TEST(RefreshLogicBoards, EmptyShuffleSetFails) {
    RulesLevel level({"rb", "#c"});
    RefreshLogic refresh(&level.L());
    bool needAni = false;
    EXPECT_FALSE(refresh.refresh(needAni));
}

}  // namespace refresh_logic_test
}  // namespace
}  // namespace Core
