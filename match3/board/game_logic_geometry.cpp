// Board geometry and cell queries of the running level.

#include <climits>
#include <cmath>
#include <cstdlib>

#include "match3/items/item.h"
#include "match3/items/wall_items.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"

namespace Core {

namespace {
// (int)floor(v) for every float, NaN and out-of-range included: the truncation is
// exact wherever v is not a whole number, and the step down is skipped where the
// truncation already gave INT_MIN.
int32_t FloorToInt(float v) {
    const int32_t t = static_cast<int32_t>(v);
    // The cast cuts toward zero, which is too high for negative fractions: -0.25 becomes 0, is
    // less than 0, and steps down to -1. 2.5 becomes 2 and stays.
    return t - static_cast<int32_t>(v < static_cast<float>(t) && t != INT_MIN);
}

GameBorderCell* slotAt(const std::vector<std::vector<GameBorderCell*>>& grid, int32_t r, int32_t c) {
    // Negatives are ruled out before the casts, which would turn them into huge sizes, and r is
    // checked before grid[r] is read. Each row's own length is used.
    if (r < 0 || c < 0 || static_cast<size_t>(r) >= grid.size() || static_cast<size_t>(c) >= grid[r].size()) {
        return nullptr;
    }
    return grid[r][c];
}
// Null means either no slot or a slot without a border; callers cannot tell which.
BorderItem* itemIn(GameBorderCell* slot) { return slot != nullptr ? slot->borderItem() : nullptr; }
}  // namespace

bool GameLogic::checkIsCanSplit(GameCell* cell) const {
    return cell != nullptr && SplitPositions::checkIsCanSplit(*this, cell->getRowCol());
}

Point GameLogic::getCenterXY(int32_t rowA, int32_t colA, int32_t rowB, int32_t colB) const {
    Point a = getXY(rowA, colA);
    Point b = getXY(rowB, colB);
    return Point((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

Point GameLogic::getBorderXY(int32_t row, int32_t col, BorderDirection direction) const {
    Point p = getXY(row, col);
    // Half a cell of 0.8 up from the centre is the top edge, and half a cell left is the left
    // edge: the same edges that getTopBorder and getLeftBorder read.
    if (direction == BorderDirection::Horizontal) return Point(p.x, p.y + 0.4f);
    return Point(p.x - 0.4f, p.y);
}

RowCol GameLogic::getRowCol(float x, float y) const {
    // Adding 0.4 measures from the cell's left edge. At 1.0 right of the offset, 1.4 / 0.8 = 1.75
    // gives column 1; at -0.5 the result is -1, where cutting toward zero would give 0.
    int32_t col = FloorToInt((x - offsetXY.x + 0.4f) / 0.8f);
    // y falls as rows go down, hence the minus sign. Nothing is clamped, so a point off the board
    // gives a row or column outside it.
    int32_t row = FloorToInt(-(y - offsetXY.y - 0.4f) / 0.8f);
    return RowCol(row, col);
}

std::array<GameCell*, 4> GameLogic::GetFourDirGameCells(int32_t row, int32_t col) const {
    // The order is up, down, left, right, and an entry is null where getCell finds no cell.
    return {getCell(row - 1, col), getCell(row + 1, col), getCell(row, col - 1), getCell(row, col + 1)};
}

// The cell itself and diagonal neighbours do not count; checkIsAroundCore accepts both.
bool GameLogic::CheckIsAround(RowCol a, RowCol b) { return std::abs(a.row - b.row) + std::abs(a.col - b.col) == 1; }

bool GameLogic::checkIsAroundCore(RowCol core, int32_t row, int32_t col) {
    return std::abs(core.row - row) <= 1 && std::abs(core.col - col) <= 1;
}

AroundDir GameLogic::GetDirByCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
    // The direction leads from the first cell to the second at any distance. Equal cells give
    // Right, and cells that share neither row nor column give None.
    if (row1 == row2) return col1 - col2 < 1 ? AroundDir::Right : AroundDir::Left;
    if (col1 == col2) return row1 - row2 < 1 ? AroundDir::Bottom : AroundDir::Top;
    return AroundDir::None;
}

AroundDir GameLogic::GetDirByCells(const GameCell* a, const GameCell* b) {
    return GetDirByCells(a->row, a->col, b->row, b->col);
}

bool GameLogic::IsOneOneItem(const Item* item) { return item->height == 1 && item->width == 1; }

bool GameLogic::IsOneOneSingleItem(const Item* item) { return IsOneOneItem(item) && !item->IsLineItem(); }


BorderItem* GameLogic::getTopBorder(int32_t row, int32_t col) const {
    return isValidRowCol(row, col) ? itemIn(slotAt(gameHorBorderCells, row, col)) : nullptr;
}
BorderItem* GameLogic::getBottomBorder(int32_t row, int32_t col) const {
    // A cell's bottom border is stored as the top border of the row below. The validity check is
    // on the cell, so the last row can still reach the extra slot row.
    return isValidRowCol(row, col) ? itemIn(slotAt(gameHorBorderCells, row + 1, col)) : nullptr;
}
BorderItem* GameLogic::getLeftBorder(int32_t row, int32_t col) const {
    return isValidRowCol(row, col) ? itemIn(slotAt(gameVerBorderCells, row, col)) : nullptr;
}
BorderItem* GameLogic::getRightBorder(int32_t row, int32_t col) const {
    return isValidRowCol(row, col) ? itemIn(slotAt(gameVerBorderCells, row, col + 1)) : nullptr;
}

BorderItem* GameLogic::getBorder(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    // Takes the left border of the cell further right, so (2, 3) and (2, 4) in either order read
    // slot [2][4]. Adjacency is not checked here.
    if (row1 == row2) return col1 > col2 ? getLeftBorder(row1, col1) : getLeftBorder(row2, col2);
    return row1 > row2 ? getTopBorder(row1, col1) : getTopBorder(row2, col2);
}

BorderItem* GameLogic::GetBorderBetweenCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    if (row1 == row2 && std::abs(col1 - col2) == 1) {
        // The first cell must be on the board, while the second may lie just past the edge; cells
        // that are not direct neighbours give null.
        return col1 - col2 < 1 ? getRightBorder(row1, col1) : getLeftBorder(row1, col1);
    }
    if (col1 == col2 && std::abs(row1 - row2) == 1) {
        return row1 - row2 < 1 ? getBottomBorder(row1, col1) : getTopBorder(row1, col1);
    }
    return nullptr;
}

void GameLogic::RemoveBorder(BorderDirection direction, int32_t row, int32_t col) {
    // Row and column index the slot grid, not a cell, so the bottom border of row r is removed
    // with r + 1. The slot itself stays in the grid.
    GameBorderCell* slot =
        slotAt(direction == BorderDirection::Horizontal ? gameHorBorderCells : gameVerBorderCells, row, col);
    if (slot != nullptr) slot->setBorderItem(nullptr);
}

}  // namespace Core
