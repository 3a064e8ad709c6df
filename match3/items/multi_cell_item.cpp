/*
 * Board helpers behind the multi-cell item templates: they list the covered cells, put an item
 * into them or take it out, and work out level shares, flight times and offsets. They keep no
 * state and reach the board through GameLogic::Instance, so without a game the cell helpers do
 * nothing.
 */
#include "match3/items/multi_cell_item.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"

namespace Core::MultiCell {

namespace {
GameCell* CellAt(RowCol pos) {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->getCell(pos.row, pos.col) : nullptr;
}
}  // namespace

void CoveredCells(RowCol root, int32_t width, int32_t height, std::vector<RowCol>& out) {
    for (int32_t dr = 0; dr < height; ++dr)
        for (int32_t dc = 0; dc < width; ++dc) out.emplace_back(root.row + dr, root.col + dc);
}

void RegisterInFreeCells(GameItem* item, const std::vector<RowCol>& cells) {
    for (RowCol pos : cells) {
        GameCell* cell = CellAt(pos);
        if (cell != nullptr && cell->isEmpty()) cell->addItem(item);
    }
}

void RemoveFromOtherCells(GameItem* item, const std::vector<RowCol>& cells) {
    const RowCol root = item->getRowCol();
    for (RowCol pos : cells) {
        if (pos == root) continue;
        GameCell* cell = CellAt(pos);
        // The check spares a cell that has since been given to another item.
        if (cell != nullptr && cell->item() == item) cell->removeItem(item, true);
    }
}

void RemoveFromAllCells(GameItem* item, const std::vector<RowCol>& cells) {
    for (RowCol pos : cells) {
        GameCell* cell = CellAt(pos);
        if (cell != nullptr && cell->item() == item) cell->removeItem(item, true);
    }
}

int32_t IndexOf(const std::vector<RowCol>& cells, RowCol pos) {
    auto it = std::find(cells.begin(), cells.end(), pos);
    return it == cells.end() ? 0 : static_cast<int32_t>(it - cells.begin()) + 1;
}

// Level 7 over 3 cells gives shares of 3, 2 and 2, which add up to the full level again.
int32_t AverageLevelShare(int32_t level, int32_t index, int32_t count) {
    if (index <= 0 || count <= 0) return level;
    return level / count + (index <= level % count ? 1 : 0);
}

int32_t ReleaseFlightFrames(Point from, RowCol to) {
    GameLogic* logic = GameLogic::Instance;
    // The same 10 frames the formula gives at distance zero; a distance of 2.5 gives 17.5, cut to
    // 17.
    if (logic == nullptr) return 10;
    const float distance = Point::Distance(from, logic->getXY(to.row, to.col));
    return static_cast<int32_t>(distance * 3.0f + 10.0f);
}

Point Offset(const GameItem& item) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return {};
    const Point a = logic->getXY(item.row(), item.col());
    // For a one-by-one item both corners are the same cell, so the offset is zero.
    const Point b = logic->getXY(item.row() + item.height - 1, item.col() + item.width - 1);
    return Point((b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f);
}

}  // namespace Core::MultiCell
