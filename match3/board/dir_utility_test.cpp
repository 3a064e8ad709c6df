/*
 * Checks the direction helpers in both of their forms: which side of one cell faces another, which
 * code a pair of directions yields, and which neighbours of a cell count. The first two tests are
 * pure calls on values. The other two build a level from nine rows of nine characters and then
 * change one cell at a time, so a lost bit in the answer can be traced to that cell.
 */
#include "match3/core/dir_utility.h"
#include "match3/board/around_dir_utility.h"

#include <gtest/gtest.h>

#include "match3/items/color_item.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace dir_utility_test {

TEST(DirUtility, SideTowardsATargetLooksAtRowsFirstWhenTheyDiffer) {
    // Equal positions still get an answer, Right, so a caller can't use the result to detect that
    // it has arrived.
    EXPECT_EQ(DirUtility::GetToTargetAroundDir({3, 4}, {3, 4}), Dir::Right);
    // One row up outweighs five columns across, so the answer is Top.
    EXPECT_EQ(DirUtility::GetToTargetAroundDir({3, 4}, {2, 9}), Dir::Top);
    EXPECT_EQ(DirUtility::GetToTargetAroundDir({3, 4}, {3, 1}), Dir::Left);
    EXPECT_EQ(DirUtility::GetToTargetAroundDir({3, 4}, {7, 0}), Dir::Bottom);
    EXPECT_EQ(AroundDirUtility::GetToTargetAroundDir({3, 4}, {4, 4}), AroundDir::Bottom);
}

TEST(DirUtility, TurnCodesOfBothTables) {
    struct Case {
        Dir a, b, combine, ends;
    };
    // The two tables part only when one side is None: the first answers None, the second passes
    // the other direction through. The order of a turn counts, as Top then Left gives Top_Left and
    // not Left_Top.
    const Case cases[] = {
        {Dir::Top, Dir::Bottom, Dir::None, Dir::None},
        {Dir::None, Dir::Left, Dir::None, Dir::Left},
        {Dir::Left, Dir::None, Dir::None, Dir::Left},
        {Dir::None, Dir::None, Dir::None, Dir::None},
        {Dir::Top, Dir::Top, Dir::Top, Dir::Top},
        {Dir::Top, Dir::Left, Dir::Top_Left, Dir::Top_Left},
        {Dir::Bottom, Dir::Right, Dir::Bottom_Right, Dir::Bottom_Right},
        {Dir::Left, Dir::Bottom, Dir::Left_Bottom, Dir::Left_Bottom},
        {Dir::Right, Dir::Top, Dir::Right_Top, Dir::Right_Top},
        {Dir::Right, Dir::Left, Dir::None, Dir::None},
        {Dir::Top_Left, Dir::Left, Dir::None, Dir::None},  // a turn code passed back in
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirUtility::GetCombineDir(c.a, c.b), c.combine) << int(c.a) << "," << int(c.b);
        EXPECT_EQ(DirUtility::GetCombineDirWithFirstAndLast(c.a, c.b), c.ends) << int(c.a) << "," << int(c.b);
    }
}

TEST(AroundDirUtility, NeighbourSetsStayOnTheBoardAndRespectHiddenCells) {
    auto record = testing::MakeLevel(std::vector<std::string>(9, std::string(9, '1')));
    testing::RunningLevel level(record.get());
    // The result is a bit mask. A corner has three neighbours, and hiding (0, 1) below removes
    // exactly 16, so that bit is the cell to the right.
    EXPECT_EQ(AroundDirUtility::GetAroundForMap(0, 0), 4 + 16 + 256);
    EXPECT_EQ(AroundDirUtility::GetAroundForMap(4, 4), static_cast<int32_t>(AroundDir::EightDir));
    level.cell(0, 1)->setIsHidden(true);
    EXPECT_EQ(AroundDirUtility::GetAroundForMap(0, 0), 4 + 256);
    // The query by item type ignores the hidden flag, so 16 is back in the sum.
    EXPECT_EQ(AroundDirUtility::GetAroundForItemType(0, 0, ItemType::Color), 4 + 16 + 256);
    EXPECT_TRUE(AroundDirUtility::GetCellIsHidden(0, 1));
    EXPECT_FALSE(AroundDirUtility::GetCellIsHiddenReverse(0, 1));
    // Off the board both queries answer false, so there neither is the negation of the other.
    EXPECT_FALSE(AroundDirUtility::GetCellIsHidden(-1, 0));
    EXPECT_FALSE(AroundDirUtility::GetCellIsHiddenReverse(9, 0));
    int calls = 0;
    AroundDirUtility::GetAround(0, 0, [&](int32_t, int32_t) {
        ++calls;
        return true;
    });
    EXPECT_EQ(calls, 3);  // never called off the board
}

TEST(AroundDirUtility, CellsOffTheMapAreNoNeighbours) {
    std::vector<std::string> rows(9, std::string(9, '1'));
    // Unlike a hidden cell, one marked this way drops out of the item type query as well.
    rows[0][1] = 'x';
    auto record = testing::MakeLevel(rows);
    testing::RunningLevel level(record.get());
    EXPECT_EQ(AroundDirUtility::GetAroundForMap(0, 0), 4 + 256);
    EXPECT_EQ(AroundDirUtility::GetAroundForItemType(0, 0, ItemType::Color), 4 + 256);
    const int32_t levelOfPiece = level.cell(1, 0)->item()->level();
    EXPECT_EQ(AroundDirUtility::GetAroundForItemType(0, 0, ItemType::Color, levelOfPiece), 4 + 256);
    // A level that neither remaining neighbour has leaves the mask empty.
    EXPECT_EQ(AroundDirUtility::GetAroundForItemType(0, 0, ItemType::Color, levelOfPiece + 1), 0);
    EXPECT_EQ(AroundDirUtility::GetAroundForItemType(0, 0, ItemType::Butterfly), 0);
}

}  // namespace dir_utility_test
}  // namespace
}  // namespace Core
