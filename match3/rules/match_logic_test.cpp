#include "match3/rules/match_logic.h"

#include <gtest/gtest.h>

#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace match_logic_test {

using testing::BoardRows;
using testing::RulesLevel;

struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    MatchType type;
    size_t cells;  // the match's cells, the swap cell included
    RowCol special;  // where the special appears, (-1,-1) for none
};

// Scans of a settled board: one accepted match per shape, its special in the right cell.
TEST(MatchLogicShapes, FoundShapesAndTheirSpecials) {
    const std::vector<ShapeCase> cases = {
        {"line of three", {"......", ".111..", "......", "......"}, MatchType::Normal, 3, {-1, -1}},
        {"line of four", {"......", "1111..", "......", "......"}, MatchType::EffectLine, 4, {-2, -2}},
        {"vertical four", {"..1...", "..1...", "..1...", "..1...", "......"}, MatchType::EffectLine, 4, {3, 2}},
        {"line of five", {"......", "11111.", "......", "......"}, MatchType::EffectFive, 5, {1, 2}},
        {"square", {"......", ".11...", ".11...", "......"}, MatchType::EffectFour, 4, {2, 1}},
        {"2x3 block", {"......", ".111..", ".111..", "......"}, MatchType::EffectFour, 6, {2, 1}},
        {"L", {"......", ".1....", ".1....", ".111..", "......"}, MatchType::EffectBomb, 5, {3, 1}},
        {"T", {"......", ".111..", "..1...", "..1...", "......"}, MatchType::EffectBomb, 5, {1, 2}},
        {"plus", {"......", "..1...", ".111..", "..1...", "......"}, MatchType::EffectBomb, 5, {2, 2}},
        {"bar of five with stem",
         {"......", "11111.", "..1...", "..1...", "......"},
         MatchType::EffectFive,
         7,
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLevel level(c.rows);
        ASSERT_TRUE(level.L().matchLogic->handleMatch());
        const auto& matchs = level.L().matchLogic->matchs;
        ASSERT_EQ(matchs.size(), 1u);
        EXPECT_EQ(matchs[0].matchType, c.type);
        EXPECT_EQ(matchs[0].cells.size() + (matchs[0].swapCell ? 1 : 0), c.cells);
        const RowCol special = level.runUntilSpecial();
        if (c.special.row == -1) {
            EXPECT_EQ(special, RowCol(-1, -1));
        } else if (c.special.row >= 0) {
            EXPECT_EQ(special, c.special);
        } else {
            EXPECT_EQ(special.row, 1);  // a random cell of the horizontal line
        }
        // The matched plain pieces are gone once the board settles.
        level.settle();
        int ones = 0;
        for (int32_t r = 0; r < level.L().rows; ++r)
            for (int32_t col = 0; col < level.L().cols; ++col) {
                GameItem* p = level.piece(r, col);
                ones += p != nullptr && p->color() == ColorType::Color1 && !p->isEffect();
            }
        EXPECT_EQ(ones, 0);
    }
}

TEST(MatchLogicShapes, ArmTestThroughEachCellOfALine) {
    // Tested through its end a line of five is a plain line, through any inner cell a five.
    RulesLevel level({"......", "11111.", "......"});
    MatchLogic& m = *level.L().matchLogic;
    const MatchType want[] = {MatchType::Normal, MatchType::EffectFive, MatchType::EffectFive, MatchType::EffectFive,
                              MatchType::Normal};
    for (int32_t col = 0; col < 5; ++col) {
        auto info = m.checkPossibleMatch(1, col, ColorType::Color1, NoMatchDirection::None);
        ASSERT_TRUE(info.has_value()) << col;
        EXPECT_EQ(info->matchType, want[col]) << col;
    }
    RulesLevel four({"......", "1111..", "......"});
    const MatchType wantFour[] = {MatchType::Normal, MatchType::EffectLine, MatchType::EffectLine, MatchType::Normal};
    for (int32_t col = 0; col < 4; ++col) {
        auto info = four.L().matchLogic->checkPossibleMatch(1, col, ColorType::Color1, NoMatchDirection::None);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->matchType, wantFour[col]) << col;
    }
    // The ignored side leaves out its arm and both corners.
    auto left = m.checkPossibleMatch(1, 2, ColorType::Color1, NoMatchDirection::Left);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->matchType, MatchType::Normal);
}

TEST(MatchLogicShapes, AFallingPieceDelaysTheMatch) {
    RulesLevel level({"......", ".111..", "......"});
    GameItem* falling = level.piece(1, 2);
    falling->SetCurItemStatus(GameItemStatus::FallEnd, true);
    MatchLogic& m = *level.L().matchLogic;
    EXPECT_FALSE(m.handleMatch());
    EXPECT_EQ(m.needDelayMatch.count(level.cell(1, 2)->key), 1u);
    // Not made Stable while it waits: the next scan after landing finds it.
    level.stabilise();
    EXPECT_TRUE(level.piece(1, 1)->isStatus(GameItemStatus::HalfStable));
    falling->SetCurItemStatus(GameItemStatus::HalfStable, true);
    EXPECT_TRUE(m.handleMatch());
    EXPECT_EQ(m.matchs.size(), 1u);
}

// Each scan reads the board afresh: the line is whole only once no cell of
// it bars matching, whichever one barred it in an earlier scan.
TEST(MatchLogicShapes, AScanReadsTheBoardAsItStandsNow) {
    RulesLevel level({"......", ".111..", "......"});
    MatchLogic& m = *level.L().matchLogic;
    level.cell(1, 1)->forbidMatch = 1;
    EXPECT_FALSE(m.handleMatch());
    level.cell(1, 1)->forbidMatch = 0;
    level.cell(1, 2)->forbidMatch = 1;
    EXPECT_FALSE(m.handleMatch());
    level.cell(1, 2)->forbidMatch = 0;
    EXPECT_TRUE(m.handleMatch());
    EXPECT_EQ(m.matchs.size(), 1u);
}

TEST(MatchLogicShapes, SwapCompletingATAtTheEndOfItsBar) {
    // The piece swapped into (1,3) completes 111 over a stem below (1,2):
    // through the swapped piece only a line of three, through the bar's middle a bomb.
    RulesLevel level({"......", ".111..", "..1...", "..1...", "......"});
    MatchLogic& m = *level.L().matchLogic;
    for (int32_t r = 0; r < level.L().rows; ++r)
        for (int32_t c = 0; c < level.L().cols; ++c)
            if (GameItem* p = level.piece(r, c)) p->SetCurItemStatus(GameItemStatus::Stable, true);
    level.piece(1, 3)->SetCurItemStatus(GameItemStatus::HalfStable, true);
    level.piece(1, 4)->SetCurItemStatus(GameItemStatus::HalfStable, true);
    ASSERT_TRUE(m.handleMatch({level.cell(1, 3), level.cell(1, 4)}));
    ASSERT_EQ(m.matchs.size(), 1u);
    EXPECT_EQ(m.matchs[0].matchType, MatchType::EffectBomb);
    ASSERT_NE(m.matchs[0].swapCell, nullptr);
    EXPECT_EQ(m.matchs[0].swapCell->getRowCol(), RowCol(1, 3));
    EXPECT_EQ(m.matchs[0].cells.size(), 5u);
    EXPECT_EQ(level.runUntilSpecial(), RowCol(1, 3));
    EXPECT_EQ(level.findSpecial()->itemType, ItemType::Bomb);
}

TEST(MatchLogicShapes, SpecialCellChoice) {
    RulesLevel level({"......", "......", "......", "......"});
    MatchLogic& m = *level.L().matchLogic;
    auto cells = [&](std::vector<RowCol> at) {
        std::vector<GameCell*> out;
        for (RowCol rc : at) out.push_back(level.cell(rc.row, rc.col));
        return out;
    };
    // A line: its middle (the right one of two middles).
    EXPECT_EQ(m.getRowAndColIntersectionPoint(cells({{1, 0}, {1, 1}, {1, 2}, {1, 3}}))->getRowCol(), RowCol(1, 2));
    EXPECT_EQ(m.getRowAndColIntersectionPoint(cells({{0, 4}, {1, 4}, {2, 4}}))->getRowCol(), RowCol(1, 4));
    // An L: the crossing.
    EXPECT_EQ(m.getRowAndColIntersectionPoint(cells({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}))->getRowCol(),
              RowCol(2, 0));
    // Square: leftmost of the lowest row when wider than high, else lowest of the leftmost column.
    EXPECT_EQ(m.getFourEffectCell(cells({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}))->getRowCol(), RowCol(1, 0));
    EXPECT_EQ(m.getFourEffectCell(cells({{0, 3}, {0, 4}, {1, 3}, {1, 4}}))->getRowCol(), RowCol(1, 3));
    // A vertical line of four: its lowest cell, no draw.
    EXPECT_EQ(m.getGenEffectCell(MatchType::EffectLine, cells({{0, 1}, {1, 1}, {2, 1}, {3, 1}}))->getRowCol(),
              RowCol(3, 1));
}

TEST(MatchLogicShapes, CascadeSoundsByMatchCount) {
    const std::pair<int32_t, int32_t> table[] = {{0, 0},       {1, 200034},  {2, 200035},  {6, 200039},
                                                 {7, 200100},  {9, 200102},  {10, 200103}, {25, 200103}};
    for (auto [times, id] : table) EXPECT_EQ(MatchLogic::MatchSoundId(times), id) << times;
}

TEST(MatchLogicShapes, HasMatchIgnoresShapesUnderCovers) {
    RulesLevel level({"......", ".111..", "......"});
    EXPECT_TRUE(level.L().matchLogic->hasMatch());
    RulesLevel none({"......", ".11.1.", "......"});
    EXPECT_FALSE(none.L().matchLogic->hasMatch());
}

}  // namespace match_logic_test
}  // namespace
}  // namespace Core
