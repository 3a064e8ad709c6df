#include "match3/rules/swap_tip_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/core/data_ids.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace swap_tip_logic_test {

using testing::RulesLevel;

struct TipView {
    RowCol cell;
    SwapTipDirection dir;
    MatchType type;
    size_t cells;
    friend bool operator==(const TipView& a, const TipView& b) {
        return a.cell == b.cell && a.dir == b.dir && a.type == b.type && a.cells == b.cells;
    }
};

std::vector<TipView> Views(const std::vector<SwapTip>& tips) {
    std::vector<TipView> out;
    for (const auto& t : tips) out.push_back({t.cell, t.direction, t.matchType, t.cells.size()});
    return out;
}

TEST(SwapTipLogicBoards, FillerHasNoMove) {
    RulesLevel level({"......", "......", "......", "......"});
    EXPECT_FALSE(level.L().swapTipLogic->hasSwapTip());
    EXPECT_TRUE(level.L().swapTipLogic->getSwapTips().empty());
}

TEST(SwapTipLogicBoards, MovesIntoAnEmptyCell) {
    RulesLevel level({"......", "11#1..", "......"});
    SwapTipLogic& tips = *level.L().swapTipLogic;
    EXPECT_TRUE(tips.hasSwapTip());
    const auto list = tips.getSwapTips();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].cell, RowCol(1, 3));
    EXPECT_EQ(list[0].direction, SwapTipDirection::Left);
    ASSERT_TRUE(list[0].genCell.has_value());
    EXPECT_EQ(*list[0].genCell, RowCol(1, 2));
    EXPECT_EQ(list[0].matchType, MatchType::Normal);
    EXPECT_EQ(list[0].cells.size(), 2u);
}

TEST(SwapTipLogicBoards, MatchMovesInPassOrder) {
    // 1 1 . 1 in a row and a 1 below the gap: moving in from the side makes three, from below four.
    RulesLevel level({"......", "11.1..", "..1...", "......"});
    const auto list = level.L().swapTipLogic->getSwapTips();
    const std::vector<TipView> want = {
        {{1, 3}, SwapTipDirection::Left, MatchType::Normal, 2},
        {{2, 2}, SwapTipDirection::Top, MatchType::EffectLine, 3},
    };
    EXPECT_EQ(Views(list), want);
}

TEST(SwapTipLogicBoards, ARocketAloneIsAMoveAndATap) {
    RulesLevel level({"......", "..r...", "......"});
    SwapTipLogic& tips = *level.L().swapTipLogic;
    EXPECT_TRUE(tips.hasSwapTip());
    // One tap, and pairs of the rocket with each plain piece beside it, listed from both sides.
    const auto list = tips.getSwapTips();
    int taps = 0, pairs = 0;
    for (const auto& t : list) {
        EXPECT_EQ(t.matchType, MatchType::None);
        if (t.direction == SwapTipDirection::Click) {
            ++taps;
            EXPECT_EQ(t.cell, RowCol(1, 2));
        } else {
            ++pairs;
        }
    }
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(pairs, 8);
}

TEST(SwapTipLogicBoards, AColourBombAmongPlainPiecesIsNoMoveButListsItsPairs) {
    RulesLevel level({"......", "..*...", "......"});
    SwapTipLogic& tips = *level.L().swapTipLogic;
    EXPECT_FALSE(tips.hasSwapTip());
    const auto list = tips.getSwapTips();
    std::vector<SwapTipDirection> pairs;
    bool tap = false;
    for (const auto& t : list) {
        if (t.cell != RowCol(1, 2)) continue;
        if (t.direction == SwapTipDirection::Click) tap = true; else pairs.push_back(t.direction);
    }
    EXPECT_TRUE(tap);  // it can aim at the filler colours
    EXPECT_EQ(pairs, (std::vector<SwapTipDirection>{SwapTipDirection::Left, SwapTipDirection::Right,
                                                    SwapTipDirection::Top, SwapTipDirection::Bottom}));
    // Two bombs side by side do count.
    RulesLevel two({"......", "..**..", "......"});
    EXPECT_TRUE(two.L().swapTipLogic->hasSwapTip());
}

TEST(SwapTipLogicBoards, TwoSpecialsPairFromBothSidesBelowEveryMatchMove) {
    RulesLevel level({"......", "rb....", "......", "11.1.."});
    auto list = level.L().swapTipLogic->getSwapTips();
    int pairs = 0;
    for (const auto& t : list)
        if (t.direction != SwapTipDirection::Click && t.matchType == MatchType::None &&
            (t.cell == RowCol(1, 0) || t.cell == RowCol(1, 1)) && t.cells.size() == 1 &&
            (t.cells[0] == RowCol(1, 0) || t.cells[0] == RowCol(1, 1)))
            ++pairs;
    EXPECT_EQ(pairs, 2);
    std::stable_sort(list.begin(), list.end(), SwapTip::Before);
    EXPECT_EQ(list.front().matchType, MatchType::Normal);
}

TEST(SwapTipLogicBoards, FourBeatsThreeAndCellsBreakTies) {
    std::vector<SwapTip> list = {SwapTip({0, 0}, std::vector<RowCol>(2), SwapTipDirection::Left, MatchType::Normal),
                                 SwapTip({0, 1}, std::vector<RowCol>(3), SwapTipDirection::Left, MatchType::EffectLine),
                                 SwapTip({0, 2}, std::vector<RowCol>(4), SwapTipDirection::Left, MatchType::Normal)};
    std::stable_sort(list.begin(), list.end(), SwapTip::Before);
    EXPECT_EQ(list[0].cell, RowCol(0, 1));
    EXPECT_EQ(list[1].cell, RowCol(0, 2));
}

TEST(SwapTipLogicBoards, DesignatedMove) {
    RulesLevel level({"......", "11.1..", "......"});
    SwapTipLogic& tips = *level.L().swapTipLogic;
    tips.addDesignativeTipRowCol(1, 3);
    tips.addDesignativeTipRowCol(1, 2);
    auto list = tips.getSwapTips();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].cell, RowCol(1, 3));
    EXPECT_EQ(list[0].matchType, MatchType::Normal);
    EXPECT_FALSE(list[0].genCell.has_value());
    // A designated pair that neither matches nor may swap yields nothing.
    tips.resetDesignativeTip();
    tips.addDesignativeTipRowCol(0, 0);
    tips.addDesignativeTipRowCol(0, 1);
    EXPECT_TRUE(tips.getSwapTips().empty());
    tips.resetDesignativeTip();
    EXPECT_FALSE(tips.getSwapTips().empty());
}

TEST(SwapTipLogicBoards, AskingForSomeMovesAgreesWithTheListsLength) {
    // No move, one match move, two, a rocket's tap and pairs, a colour bomb's,
    // and a designated move.
    const std::vector<std::vector<std::string>> boards = {
        {"......", "......", "......", "......"}, {"......", "11#1..", "......"},
        {"......", "11.1..", "..1...", "......"},  {"......", "..r...", "......"},
        {"......", "..*...", "......"},            {"......", "rb....", "......", "11.1.."}};
    for (size_t b = 0; b <= boards.size(); ++b) {
        RulesLevel level(b < boards.size() ? boards[b] : boards[2]);
        SwapTipLogic& tips = *level.L().swapTipLogic;
        if (b == boards.size()) {
            tips.addDesignativeTipRowCol(1, 3);
            tips.addDesignativeTipRowCol(1, 2);
        }
        const size_t listed = tips.getSwapTips().size();
        for (size_t wanted = 0; wanted <= listed + 1; ++wanted)
            EXPECT_EQ(tips.hasSwapTips(wanted), wanted <= listed) << "board " << b << " wanted " << wanted;
        // The question leaves the list as it was.
        EXPECT_EQ(tips.getSwapTips().size(), listed) << "board " << b;
    }
}

TEST(SwapTipLogicBoards, WallsBlockMoves) {
    testing::BoardExtras extras;
    extras.leftWalls = {{1, 3}};
    RulesLevel level({"......", "11.1..", "......"}, 12345, extras);
    EXPECT_FALSE(level.L().swapTipLogic->hasSwapTip());
}

TEST(SwapTipLogicBoards, AWallBetweenTwoSpecialsTakesAwayOnlyTheirPair) {
    testing::BoardExtras extras;
    extras.leftWalls = {{1, 2}};  // between the rockets side by side
    extras.topWalls = {{2, 1}};   // between the left one and the rocket below it
    RulesLevel level({"......", ".rr...", ".r....", "......"}, 12345, extras);
    std::vector<std::pair<RowCol, RowCol>> pairs;
    for (const SwapTip& t : level.L().swapTipLogic->getSwapTips())
        if (t.direction != SwapTipDirection::Click && t.matchType == MatchType::None)
            pairs.emplace_back(t.cell, t.cells.at(0));
    auto has = [&](RowCol a, RowCol b) {
        return std::find(pairs.begin(), pairs.end(), std::make_pair(a, b)) != pairs.end();
    };
    for (auto [a, b] : {std::pair<RowCol, RowCol>{{1, 1}, {1, 2}}, {{1, 1}, {2, 1}}}) {
        EXPECT_FALSE(has(a, b) || has(b, a)) << a.row << a.col << "-" << b.row << b.col;
    }
    // The other sides stay open: the right rocket with the piece right of it and below it.
    EXPECT_TRUE(has({1, 2}, {1, 3}) && has({1, 3}, {1, 2}));
    EXPECT_TRUE(has({1, 2}, {2, 2}) && has({2, 2}, {1, 2}));
    EXPECT_TRUE(has({2, 1}, {3, 1}));
}

// The hash codes the list comes with are those HashCodeProgress gives each
// tip, also for a piece inside an ice ball.
TEST(SwapTipLogicBoards, HashCodesGivenWithTheListMatchHashCodeProgress) {
    auto record = testing::MakeRulesLevel({"r.....", "11.1..", "..1...", "1#1..."}, 12345, {});
    record->stack[1][3] = StackDataId::IceBall1;
    testing::RulesHitTables tables;
    testing::RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    std::vector<SwapTip> withCodes;
    l.swapTipLogic->getSwapTips(withCodes, &l);
    auto plain = l.swapTipLogic->getSwapTips();
    ASSERT_EQ(withCodes.size(), plain.size());
    ASSERT_GE(plain.size(), 4u);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i].HashCodeProgress(&l);
        EXPECT_EQ(withCodes[i].cell, plain[i].cell) << i;
        EXPECT_EQ(withCodes[i].cells, plain[i].cells) << i;
        EXPECT_EQ(withCodes[i].cellHashCode, plain[i].cellHashCode) << i;
        EXPECT_EQ(withCodes[i].cellsHashCode, plain[i].cellsHashCode) << i;
    }
}

// The codes are read from the board of each call: after two pieces trade
// places the next list names them at their new cells.
TEST(SwapTipLogicBoards, HashCodesFollowPiecesThatMovedBetweenTwoLists) {
    auto record = testing::MakeRulesLevel({"r.....", "11.1..", "..1...", "1#1..."}, 12345, {});
    testing::RulesHitTables tables;
    testing::RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    std::vector<SwapTip> first;
    l.swapTipLogic->getSwapTips(first, &l);
    GameCell::SwapItem(l.getCell(1, 0), l.getCell(1, 1));
    std::vector<SwapTip> second;
    l.swapTipLogic->getSwapTips(second, &l);
    auto plain = l.swapTipLogic->getSwapTips();
    ASSERT_EQ(second.size(), plain.size());
    bool moved = false;
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i].HashCodeProgress(&l);
        EXPECT_EQ(second[i].cellHashCode, plain[i].cellHashCode) << i;
        EXPECT_EQ(second[i].cellsHashCode, plain[i].cellsHashCode) << i;
        if (i < first.size() && first[i].cellsHashCode != second[i].cellsHashCode) moved = true;
    }
    EXPECT_TRUE(moved);
}

TEST(SwapTipLogicBoards, Directions) {
    EXPECT_EQ(SwapTipLogic::GetSwapTipDirection({2, 2}, {2, 3}), SwapTipDirection::Right);
    EXPECT_EQ(SwapTipLogic::GetSwapTipDirection({2, 2}, {2, 1}), SwapTipDirection::Left);
    EXPECT_EQ(SwapTipLogic::GetSwapTipDirection({2, 2}, {3, 2}), SwapTipDirection::Bottom);
    EXPECT_EQ(SwapTipLogic::GetSwapTipDirection({2, 2}, {1, 2}), SwapTipDirection::Top);
    EXPECT_EQ(SwapTipLogic::GetSwapTipDirection({2, 2}, {2, 2}), SwapTipDirection::Click);
    EXPECT_EQ(SwapTipLogic::GetSwapTipDirection({2, 2}, {3, 3}), SwapTipDirection::Click);
    for (auto d : {SwapTipDirection::Left, SwapTipDirection::Top, SwapTipDirection::Right, SwapTipDirection::Bottom}) {
        const RowCol to = SwapTipLogic::GetCellBySwapTipDirection({4, 4}, d);
        EXPECT_EQ(SwapTipLogic::GetSwapTipDirection({4, 4}, to), d);
    }
}

TEST(SwapTipLogicBoards, HashCodesOfTheMovingPieces) {
    RulesLevel level({"......", "11#1..", "......"});
    auto list = level.L().swapTipLogic->getSwapTips();
    ASSERT_EQ(list.size(), 1u);
    list[0].HashCodeProgress(&level.L());
    EXPECT_EQ(list[0].cellHashCode, level.piece(1, 3)->GetHashCode());
    ASSERT_EQ(list[0].cellsHashCode.size(), 2u);
    EXPECT_EQ(SwapTip::GameItemOrSubItem(&level.L(), {1, 2}), -1);
}

// A list filled again over an older one carries nothing of it: fewer tips,
// tips of other kinds in the same places, hash codes of the old board.
TEST(SwapTipLogicBoards, AListFilledAgainEqualsAFreshOne) {
    std::vector<SwapTip> reused;
    {
        RulesLevel rich({"r.....", "11.1..", "..1...", "1#1..."});
        rich.L().swapTipLogic->getSwapTips(reused);
        for (SwapTip& t : reused) t.HashCodeProgress(&rich.L());
        ASSERT_GE(reused.size(), 4u);
    }
    RulesLevel level({"......", "11#1..", "......"});
    level.L().swapTipLogic->getSwapTips(reused);
    const auto fresh = level.L().swapTipLogic->getSwapTips();
    ASSERT_EQ(reused.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(reused[i].cell, fresh[i].cell) << i;
        EXPECT_EQ(reused[i].genCell, fresh[i].genCell) << i;
        EXPECT_EQ(reused[i].cells, fresh[i].cells) << i;
        EXPECT_EQ(reused[i].direction, fresh[i].direction) << i;
        EXPECT_EQ(reused[i].matchType, fresh[i].matchType) << i;
        EXPECT_EQ(reused[i].cellHashCode, -1) << i;
        EXPECT_TRUE(reused[i].cellsHashCode.empty()) << i;
    }
}

// One instance's tables serve each match rectangle as a fresh instance's
// would, also when a rectangle of the same size moves over the board: the
// rocket left outside lists nothing, the line it uncovers does.
TEST(SwapTipLogicBoards, AMovedRectangleListsWhatAFreshInstanceLists) {
    RulesLevel level({"r.....1", ".....1.", "......1"});
    SwapTipLogic& tips = *level.L().swapTipLogic;
    for (int32_t minCol : {0, 1, 0}) {
        SCOPED_TRACE(minCol);
        tips.setMatchRect(0, 2, minCol, minCol + 5);
        SwapTipLogic fresh(&level.L());
        fresh.setMatchRect(0, 2, minCol, minCol + 5);
        const auto reused = tips.getSwapTips();
        const auto expected = fresh.getSwapTips();
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Views(reused), Views(expected));
        for (size_t i = 0; i < std::min(reused.size(), expected.size()); ++i)
            EXPECT_EQ(reused[i].cells, expected[i].cells) << i;
        EXPECT_EQ(tips.hasSwapTip(), fresh.hasSwapTip());
        const bool rocketListed = std::any_of(reused.begin(), reused.end(),
                                              [](const SwapTip& t) { return t.cell == RowCol(0, 0); });
        EXPECT_EQ(rocketListed, minCol == 0);
        const bool lineListed = std::any_of(reused.begin(), reused.end(), [](const SwapTip& t) {
            return t.matchType != MatchType::None && t.genCell == RowCol(1, 6);
        });
        EXPECT_EQ(lineListed, minCol == 1);
    }
}

// The tables of one instance are filled again for every question: a piece of
// the pair that may no longer match takes the move's line away.
TEST(SwapTipLogicBoards, AQuestionAskedAgainSeesTheBoardAsItStandsNow) {
    RulesLevel level({"......", "11#1..", "......"});
    SwapTipLogic& tips = *level.L().swapTipLogic;
    ASSERT_TRUE(tips.hasSwapTip());
    ASSERT_EQ(tips.getSwapTips().size(), 1u);
    level.piece(1, 0)->forbidMatch = true;
    EXPECT_FALSE(tips.hasSwapTip());
    EXPECT_TRUE(tips.getSwapTips().empty());
    level.piece(1, 0)->forbidMatch = false;
    EXPECT_TRUE(tips.hasSwapTip());
    EXPECT_EQ(tips.getSwapTips().size(), 1u);
}

// The rows are read bottom up, and a row's moves are tried once every row
// their shapes reach is read: a move whose line reaches up is found at any
// height, near the top too, and without it there is none.
TEST(SwapTipLogicBoards, AMoveWhoseLineReachesUpIsFoundAtAnyHeight) {
    for (int32_t gap = 2; gap < 7; ++gap) {
        for (const bool fromBelow : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "gap row " << gap << (fromBelow ? ", mover below" : ", mover beside"));
            std::vector<std::string> rows(8, "....");
            rows[static_cast<size_t>(gap - 2)][0] = rows[static_cast<size_t>(gap - 1)][0] = '1';
            RulesLevel without(rows);
            EXPECT_FALSE(without.L().swapTipLogic->hasSwapTip());
            (fromBelow ? rows[static_cast<size_t>(gap + 1)][0] : rows[static_cast<size_t>(gap)][1]) = '1';
            RulesLevel with(rows);
            EXPECT_TRUE(with.L().swapTipLogic->hasSwapTip());
            EXPECT_FALSE(with.L().swapTipLogic->getSwapTips().empty());
        }
    }
}

// A rocket low on the board answers before the rows above are read: the
// shape test that a designated move asks next must not see that half table.
TEST(SwapTipLogicBoards, AnAnswerGivenEarlyLeavesNoHalfTableBehind) {
    RulesLevel level({"1121..", "......", "....r."});
    SwapTipLogic& tips = *level.L().swapTipLogic;
    ASSERT_TRUE(tips.hasSwapTip());
    const auto tip = tips.getSwapTipByRowCol({0, 3}, {0, 2});
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->matchType, MatchType::Normal);
    EXPECT_EQ(tip->cells.size(), 2u);
}

TEST(SwapTipLogicBoards, AHintOnAPieceInAnIceBallAnimatesThePieceInside) {
    auto record = testing::MakeRulesLevel({"......", "11.1..", "......"}, 12345, {});
    record->stack[1][3] = StackDataId::IceBall1;
    testing::RulesHitTables tables;
    testing::RunningLevel level(record.get());
    GameItem* ball = level.cell(1, 3)->item();
    ASSERT_EQ(ball->itemType, ItemType::IceBall);
    ASSERT_NE(ball->subItem(), nullptr);
    EXPECT_EQ(SwapTip::GameItemOrSubItem(level.logic.get(), {1, 3}), ball->subItem()->GetHashCode());
    EXPECT_EQ(SwapTip::GameItemOrSubItem(level.logic.get(), {1, 0}), level.cell(1, 0)->item()->GetHashCode());
}

}  // namespace swap_tip_logic_test
}  // namespace
}  // namespace Core
