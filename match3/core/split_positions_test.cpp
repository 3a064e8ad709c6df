#include "match3/core/split_positions.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace split_positions_test {

using namespace Core;

// A board drawn in text, one character per cell:
//   '.' empty cell   'c' plain piece   'b' blocker (level 1)   'z' blocker at level 0
//   'd' empty, its item just destroyed   'C' cover on top   'h' hidden   ' ' not part of the board
// Hint cells are given apart. Shuffles keep the order and count their draws.
class TextLevel : public ISplitLevel {
public:
    TextLevel(std::vector<std::string> rows, int32_t realMoves, std::vector<RowCol> hint = {})
        : rows_(std::move(rows)), moves_(realMoves), hint_(std::move(hint)) {}

    bool splitCellState(int32_t r, int32_t c, SplitCellState& s) const override {
        if (r < 0 || c < 0 || r >= static_cast<int32_t>(rows_.size()) || c >= static_cast<int32_t>(rows_[r].size())) {
            return false;
        }
        char ch = rows_[r][c];
        s = SplitCellState{};
        s.isUsed = ch != ' ';
        s.isEmpty = ch == '.' || ch == 'd' || ch == 'h';
        s.isGameItemDestroy = ch == 'd';
        s.topIsCover = ch == 'C';
        s.isHidden = ch == 'h';
        s.itemIsColorItem = ch == 'c' || ch == 'C';
        s.itemLevel = ch == 'b' ? 1 : 0;
        return true;
    }
    int32_t splitMatchMinRow() const override { return 0; }
    int32_t splitMatchMaxRow() const override { return static_cast<int32_t>(rows_.size()) - 1; }
    int32_t splitMatchMinCol() const override { return 0; }
    int32_t splitMatchMaxCol() const override { return static_cast<int32_t>(rows_[0].size()) - 1; }
    void splitShuffle(std::vector<RowCol>& list, const char*) override { draws += static_cast<int>(list.size()); }
    int32_t refreshSwapTips() override { return moves_; }
    bool checkCellIsSwapTip(int32_t r, int32_t c) const override {
        for (const auto& p : hint_) {
            if (p == RowCol(r, c)) return true;
        }
        return false;
    }
    int draws = 0;

private:
    std::vector<std::string> rows_;
    int32_t moves_;
    std::vector<RowCol> hint_;
};

TEST(SplitPositionsTest, PrefersEmptyThenPiecesThenJustEmptied) {
    TextLevel level({"cd.b",
                     "c.Ch",
                     "zc  "},
                    3, {{2, 1}});
    auto all = SplitPositions::GetSplitRowColList(level, RowCol(0, 0), -1);
    ASSERT_TRUE(all);
    // Empty (0,2), (1,1); pieces (0,0), (1,0); emptied (0,1). The blocker, the
    // cover, the hidden cell, the hint cell and the level-0 blocker stay out.
    EXPECT_EQ(*all, (std::vector<RowCol>{{0, 2}, {1, 1}, {0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(level.draws, 2 * 5);

    auto two = SplitPositions::GetSplitRowColList(level, RowCol(0, 0), 2);
    EXPECT_EQ(*two, (std::vector<RowCol>{{0, 2}, {1, 1}}));
    EXPECT_FALSE(SplitPositions::GetSplitRowColList(level, RowCol(0, 0), 6));

    EXPECT_TRUE(SplitPositions::isVailCell(level, {2, 0}));   // a blocker at level 0 may be covered
    EXPECT_FALSE(SplitPositions::isVailCell(level, {0, 3}));  // a live blocker may not
}

TEST(SplitPositionsTest, WithoutMovesKeepsRoomForOne) {
    // A 5-cell area within one step of its start: four cells are reserved, the
    // fourth replaced by the area's fifth.
    TextLevel level({"ccc.",
                     "cc b"},
                    0);
    std::vector<RowCol> reserved;
    ASSERT_TRUE(SplitPositions::IsCanSplitWithNoSwapTip(level, reserved));
    EXPECT_EQ(reserved, (std::vector<RowCol>{{0, 0}, {1, 0}, {1, 1}, {0, 2}}));
    auto left = SplitPositions::GetSplitRowColList(level, RowCol(0, 0), -1);
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, (std::vector<RowCol>{{0, 3}, {0, 1}}));

    // A start kept before the area counts: the list's fourth entry (the
    // area's third cell here) gives way to the fifth.
    TextLevel late({"cbccc",
                    "bbccb"},
                   0);
    reserved.clear();
    ASSERT_TRUE(SplitPositions::IsCanSplitWithNoSwapTip(late, reserved));
    EXPECT_EQ(reserved, (std::vector<RowCol>{{0, 0}, {0, 2}, {1, 2}, {0, 4}, {0, 3}}));

    TextLevel tight({"cb.",
                     "bcb"},
                    0);
    EXPECT_FALSE(SplitPositions::GetSplitRowColList(tight, RowCol(0, 0), 1));
    TextLevel none({"bb"}, 2);
    auto empty = SplitPositions::GetSplitRowColList(none, RowCol(0, 0), -1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(SplitPositionsTest, AddListToQueueShufflesEachGroupTwice) {
    std::map<int32_t, std::vector<int>> groups{{0, {1, 2}}, {1, {}}, {2, {3}}};
    std::vector<int> queue;
    std::vector<std::string> tags;
    SplitPositions::AddListToQueue(queue, groups, [&](std::vector<int>& l, const char* tag) {
        tags.emplace_back(tag);
        std::reverse(l.begin(), l.end());
    });
    EXPECT_EQ(queue, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tags, (std::vector<std::string>{"GameLogic1", "GameLogic2", "GameLogic1", "GameLogic2"}));
}

}  // namespace split_positions_test
}  // namespace
