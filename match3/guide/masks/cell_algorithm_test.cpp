/*
 * Checks the outline computation against literal results. Of turns (row, col) pairs into cells
 * without tile names, Compute2 names the tiles, and Tiles flattens them into one string, so a
 * single comparison covers names, positions and order. The per-corner variant and the board bounds
 * are checked field by field, because that string shows only the whole-cell name.
 */
#include "match3/guide/masks/cell_algorithm.h"

#include <gtest/gtest.h>

namespace Core {
namespace {
namespace cell_algorithm_test {

using Cells = CellAlgorithm::Cells;

Cells Of(std::initializer_list<std::pair<int32_t, int32_t>> positions) {
    Cells out;
    for (auto [r, c] : positions) {
        CellAlgorithm::RowCol cell;
        cell.row = r;
        cell.col = c;
        out.push_back(cell);
    }
    return out;
}

// A cell without a tile name prints "-", so a missing name shows in the comparison instead of
// vanishing.
std::string Tiles(const Cells& cells) {
    std::string out;
    for (const auto& c : cells) {
        if (!out.empty()) out += ' ';
        out += c.place.value_or("-") + ":" + std::to_string(c.row) + "x" + std::to_string(c.col);
    }
    return out;
}

// The expected text fixes the order too: highlighted cells as given, then the corner cells. In the
// first case (0,1) has (0,0) on its left and (1,1) below, so it closes the list as
// EmptyCornerRightTop.
TEST(CellAlgorithmTest, OutlineTiles) {
    struct Case {
        Cells highlighted;
        std::string expected;
    } cases[] = {
        {Of({{0, 0}, {1, 0}, {1, 1}}),
         "FilletedTop:0x0 FilletedCornerLeftBottom:1x0 FilletedRight:1x1 EmptyCornerRightTop:0x1"},
        {Of({{2, 2}, {2, 3}, {3, 2}, {3, 3}}),
         "FilletedCornerLeftTop:2x2 FilletedCornerRightTop:2x3 FilletedCornerLeftBottom:3x2 "
         "FilletedCornerRightBottom:3x3"},
        {Of({{4, 4}}), "FilletedOnce:4x4"},
        // A diagonal neighbour rounds one corner of an end cell; the mirrored lone cell stays plain.
        {Of({{2, 2}, {2, 3}, {3, 1}}),
         "FilletedCornerLeftTop:2x2 FilletedRight:2x3 Filleted:3x1 EmptyCornerLeftTop:2x1 EmptyCornerRightBottom:3x2"},
        // A ring: the hole in its middle is filled from all four sides.
        {Of({{0, 1}, {1, 0}, {1, 2}, {2, 1}}),
         "Filleted:0x1 Filleted:1x0 Filleted:1x2 Filleted:2x1 EmptyCornerLeftTop:0x0 EmptyCornerRightTop:0x2 "
         "EmptyOnce:1x1 EmptyCornerLeftBottom:2x0 EmptyCornerRightBottom:2x2"},
        // Row 8 is the last: no corner cell below it.
        {Of({{8, 0}, {8, 1}, {7, 1}}), "FilletedLeft:8x0 FilletedCornerRightBottom:8x1 FilletedTop:7x1 EmptyCornerLeftTop:7x0"},
        // A repeated position is processed twice.
        {Of({{5, 5}, {5, 5}}), "FilletedOnce:5x5 FilletedOnce:5x5"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tiles(CellAlgorithm::Compute2(c.highlighted)), c.expected);
}

TEST(CellAlgorithmTest, PerCornerVariantAndBounds) {
    const Cells out = CellAlgorithm::Compute(Of({{0, 0}, {0, 1}, {1, 1}}));
    // Three highlighted cells plus one corner cell: (1,0) has (0,0) above and (1,1) on its right,
    // so it lands at index 3.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].leftTopId, TexID::FilletedCornerLeftTop);
    EXPECT_EQ(out[0].rightTopId, TexID::Filleted);
    EXPECT_EQ(out[2].rightBottomId, TexID::FilletedCornerRightBottom);
    EXPECT_EQ(out[3].row, 1);
    EXPECT_EQ(out[3].col, 0);
    EXPECT_EQ(out[3].rightTopId, TexID::EmptyCornerRightTop);
    Cells list;
    // Row 9 and column 12 are one step past the last valid ones. Neither may append, or the index
    // 0 expected next would be wrong.
    EXPECT_FALSE(CellAlgorithm::getOrAddCell(9, 0, list));
    EXPECT_FALSE(CellAlgorithm::getOrAddCell(0, 12, list));
    EXPECT_EQ(CellAlgorithm::getOrAddCell(3, 3, list), 0u);
    EXPECT_EQ(CellAlgorithm::getOrAddCell(3, 3, list), 0u);
    EXPECT_FALSE(CellAlgorithm::getOrAddCell2(3, 3, list));
}

}  // namespace cell_algorithm_test
}  // namespace
}  // namespace Core
