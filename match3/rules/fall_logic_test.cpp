/*
 * Builds small boards from text rows, runs them through the fall pass and compares the result with
 * expected rows or piece pointers. Tests of order or timing advance by single fallStep calls,
 * while tests of the final layout use fallUntilStill. Pieces are fetched before a step, since the
 * pointer tells whether the same piece moved or a new one took its place. Random choices are
 * checked against a copy of the level's randomizer taken before the step.
 */
#include "match3/rules/fall_logic.h"

#include <functional>

#include <gtest/gtest.h>

#include "match3/board/game_border_cell.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace fall_logic_test {

using testing::BoardExtras;
using testing::BoardRows;
using testing::RulesLevel;
using testing::TakeMessages;

// In the brace lists for extras the first list holds top walls and the second left walls, as {row,
// col}. A top wall at {1, 0} therefore lies between (0, 0) and (1, 0).
struct FallCase {
    const char* name;
    std::vector<std::string> rows;
    BoardExtras extras;
    std::vector<std::string> settled;
};

// Boards after every fall has run; '#' is an empty board cell, 'x' no cell.
TEST(FallLogicBoards, SettledBoards) {
    // A slide from (0, 0) into (1, 1) has two ways: past the left side of (0, 1) and the top of
    // (1, 1), or past the top of (1, 0) and the left side of (1, 1). One wall on each way closes
    // it; two walls on the same way leave the other open.
    const std::vector<FallCase> cases = {
        {"a column drops into the gap below", {"1", "2", "3", "#"}, {}, {"#", "1", "2", "3"}},
        {"a wall holds the column", {"1", "#"}, {{{1, 0}}, {}, {}, {}}, {"1", "#"}},
        {"a walled cell takes the upper-left piece", {"23x", "4#x"}, {{{1, 1}}, {}, {}, {}}, {"#3x", "42x"}},
        {"a walled cell takes the upper-right piece", {"x32", "x#4"}, {{{1, 1}}, {}, {}, {}}, {"x3#", "x24"}},
        {"closed on top and left stays empty", {"23", "4#"}, {{{1, 1}}, {{1, 1}}, {}, {}}, {"23", "4#"}},
        {"a diagonal passage walled both ways", {"23", "4#"}, {{{1, 1}, {1, 0}}, {{0, 1}}, {}, {}}, {"23", "4#"}},
        {"a diagonal passage open on one way", {"23", "4#"}, {{{1, 1}}, {{0, 1}}, {}, {}}, {"#3", "42"}},
        {"a gap in its own column comes first", {"23", "##"}, {{{1, 1}}, {}, {}, {}}, {"#3", "2#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level(c.rows, 12345, c.extras);
        level.fallUntilStill();
        EXPECT_EQ(BoardRows(level.L()), c.settled);
    }
}

// The fall pass keeps its list of cells between steps and builds it again
// when the board's cells change: the change must show in the cells' version.
TEST(FallLogicBoards, CellsBuiltAgainAreWalkedAfresh) {
    RulesLevel level({"1", "2", "#"});
    level.fallUntilStill();
    // Settling first makes the pass build its cell list, so the rebuild below has an old list to
    // invalidate.
    const uint64_t before = level.L().cellsVersion();
    level.L().buildGameCells();
    EXPECT_NE(level.L().cellsVersion(), before);
    // The new cells have no maps: nothing of the old board falls.
    level.fallStep();
    EXPECT_FALSE(level.L().fallMatchState->hasPendingAction());
}

TEST(FallLogicBoards, AWholeColumnMovesOneCellPerStep) {
    RulesLevel level({"1", "2", "3", "#"});
    GameItem* top = level.piece(0, 0);
    level.fallStep();
    // Rows are walked from the bottom up, so 3 has already left (2, 0) when that cell is visited
    // and 2 can follow, then 1.
    EXPECT_EQ(BoardRows(level.L()), (std::vector<std::string>{"#", "1", "2", "3"}));
    EXPECT_EQ(level.piece(1, 0), top);
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(level.piece(r, 0)->isStatus(GameItemStatus::FallStart)) << r;
}

TEST(FallLogicBoards, AContestedDiagonalCostsOneDraw) {
    for (int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        RulesLevel level({"243", "5#6"}, seed, {{{1, 1}}, {}, {}, {}});
        // Drawing from the copy predicts the choice without advancing the level's own randomizer.
        Randomizer shadow = level.L().randomizer;
        const bool fromRight = shadow.rand(0, 1) == 1;
        level.fallStep();
        EXPECT_EQ(level.L().randomizer.seed(), shadow.seed()) << "one draw";
        // A draw of 1 brings 3 from the upper right, a draw of 0 brings 2 from the upper left. The
        // top wall holds 4 in both cases.
        EXPECT_EQ(BoardRows(level.L()), fromRight ? (std::vector<std::string>{"24#", "536"})
                                                  : (std::vector<std::string>{"#43", "526"}));
    }
    // Only one side can slide: no draw.
    RulesLevel oneSide({"24x", "5#x"}, 9, {{{1, 1}}, {}, {}, {}});
    const int64_t before = oneSide.L().randomizer.seed();
    oneSide.fallStep();
    EXPECT_EQ(oneSide.L().randomizer.seed(), before);
}

TEST(FallLogicBoards, ProducerWaitsWhileTheColumnCanFall) {
    BoardExtras producer;
    producer.producers = {{1, 0}};
    RulesLevel level({"1", "#", "#"}, 12345, producer);
    GameItem* above = level.piece(0, 0);
    level.fallStep();
    EXPECT_EQ(level.piece(1, 0), above);
    // Once nothing can come from above any more the producer drops a new piece.
    level.fallUntilStill();
    EXPECT_EQ(level.piece(2, 0), above);
    // Needed before the next check, which an empty cell could also satisfy.
    ASSERT_FALSE(level.cell(1, 0)->isEmpty());
    EXPECT_NE(level.piece(1, 0), above);
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
}

TEST(FallLogicBoards, PortalExitTakesTheEntryPieceBeforeItsOwnProducer) {
    BoardExtras extras;
    extras.producers = {{0, 1}};
    extras.portals = {{{1, 0}, {0, 1}}};
    RulesLevel level({"2#", "3x"}, 12345, extras);
    GameItem* entering = level.piece(1, 0);
    level.fallStep();
    EXPECT_EQ(level.piece(0, 1), entering);
    // The entry lies in the lower row and was visited while still occupied, so 2 does not drop
    // into it in this step.
    EXPECT_TRUE(level.cell(1, 0)->isEmpty());
}

TEST(FallLogicBoards, LandingSoundOncePerWindowButADrawPerLandingStep) {
    RulesLevel level({"12", "34", "##"});
    level.fallUntilStill();
    auto sounds = TakeMessages<PlaySoundEffectViewStruct>(level.L());
    // Four pieces fall one cell each, yet a single sound message is expected.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_GE(sounds[0].audioId, 200014);
    EXPECT_LE(sounds[0].audioId, 200018);
    EXPECT_TRUE(level.piece(2, 0)->isStatus(GameItemStatus::HalfStable));
}

// A pass that starts nothing is not run again until the board changes; each
// change that can free a waiting cell must count as one.
TEST(FallLogicBoards, AHeldPieceFallsOnTheStepAfterItIsFreed) {
    struct HoldCase {
        const char* name;
        BoardExtras extras;
        std::function<void(RulesLevel&)> hold;
        std::function<void(RulesLevel&)> release;
    };
    const std::vector<HoldCase> cases = {
        {"a fall ban on the empty cell", {},
         [](RulesLevel& l) { l.cell(1, 0)->forbidFallAdd(); }, [](RulesLevel& l) { l.cell(1, 0)->forbidFallSub(); }},
        {"a ban on both match and fall", {},
         [](RulesLevel& l) { l.cell(1, 0)->forbidAdd(); }, [](RulesLevel& l) { l.cell(1, 0)->forbidSub(); }},
        {"the piece above still on its way", {},
         [](RulesLevel& l) { l.piece(0, 0)->SetCurItemStatus(GameItemStatus::FallStart); },
         [](RulesLevel& l) { l.piece(0, 0)->SetCurItemStatus(GameItemStatus::HalfStable); }},
        {"a wall between them", {{{1, 0}}, {}, {}, {}}, [](RulesLevel&) {},
         [](RulesLevel& l) { l.cell(1, 0)->topBorderCell->setBorderItem(nullptr); }},
        {"a hidden cell under an open one", {}, [](RulesLevel& l) { l.cell(1, 0)->setIsHidden(true); },
         [](RulesLevel& l) { l.cell(1, 0)->setIsHidden(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level({"1", "#"}, 12345, c.extras);
        GameItem* piece = level.piece(0, 0);
        c.hold(level);
        // More than one step, so that the release has to end a stretch of passes that started
        // nothing.
        for (int i = 0; i < 3; ++i) level.fallStep();
        ASSERT_TRUE(level.cell(1, 0)->isEmpty());
        EXPECT_FALSE(level.L().fallMatchState->hasPendingAction());
        c.release(level);
        level.fallStep();
        EXPECT_EQ(level.piece(1, 0), piece);
    }
}

}  // namespace fall_logic_test
}  // namespace
}  // namespace Core
