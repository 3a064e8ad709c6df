/*
 * Narrows a touch down to one call on the swap state: a swap, a double tap, a swap back or a
 * nudge. touchCell turns away cells that cannot be touched, stores the first accepted cell in
 * cell1, and sends the next one down a path for empty or for filled cells. cell1 lives on between
 * calls and is what makes a touch the second of a pair. The highlight part reads cell1 to tell
 * whether a swap is half made.
 */
#include "match3/states/swap_touch_logic.h"

#include <cstdlib>

#include "match3/items/game_item.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/view_bridge.h"
#include "match3/states/game_states.h"

namespace Core {

namespace {

// Steps along rows plus steps along columns, so 1 means two cells share an edge; (2, 3) and (3, 4)
// give 2, and diagonal cells do not count as neighbours.
int32_t Distance(const GameCell* a, const GameCell* b) { return std::abs(a->row - b->row) + std::abs(a->col - b->col); }
int32_t Distance(const GameCell* a, RowCol b) { return std::abs(a->row - b.row) + std::abs(a->col - b.col); }

bool CoverOnTop(const GameCell* cell) {
    const Item* top = cell->getTopItem();
    return top != nullptr && static_cast<int32_t>(top->itemType) > 70000;
}

}  // namespace

// ---- SwapTouchLogic ----

void SwapTouchLogic::touchCells(const std::vector<RowCol>& cells) {
    if (cells.size() == 1) {
        touchCell(cells[0], true);
    } else if (cells.size() == 2) {
        touchTwoCell(cells[0], cells[1]);
    }
}

void SwapTouchLogic::touchTwoCell(RowCol first, RowCol second) {
    // Dropping the old selection first makes the drag stand alone; if the first cell is refused,
    // cell1 stays null and the second is ignored.
    cell1 = nullptr;
    touchCell(first, false);
    if (cell1 != nullptr) touchCell(second, false);
}

void SwapTouchLogic::touchCell(RowCol position, bool isClick) {
    GameCell* cell = level_->getCell(position.row, position.col);
    if (!level_->inMatchRect(position.row, position.col) || cell == nullptr || !cell->isUsed() ||
        !GameLogicExt::mapCanTouch(level_, position.row, position.col)) {
        touchFailed(position);
        return;
    }
    if (isClick && !cell->isEmpty() && cell->item()->isEffect()) {
        // A tap on a special is a double tap on it.
        touchFirstCell(cell);
        touchSecondCell(cell);
        return;
    }
    if (cell1 == nullptr) {
        touchFirstCell(cell);
    } else if (cell->isEmpty()) {
        touchSecondEmptyCell(cell, position);
    } else {
        touchSecondCell(cell);
    }
}

void SwapTouchLogic::touchFirstCell(GameCell* cell) {
    if (cell->isEmpty()) {
        touchFailed(cell->getRowCol());
        return;
    }
    GameItem* piece = cell->item();
    // A piece that forbids swaps leaves cell1 as it was and may run its own select action instead.
    if (!piece->isForbidSwap()) {
        cell1 = cell;
        if (piece->isEffect()) ViewBridge::PlayCommandSoundEffect(200157);
    } else if (piece->isOnTopInCellHasHitData()) {
        piece->runSelectAction();
    }
}

// Distance to cell1 picks the outcome. With cell1 at (2, 2), a tap on (2, 2) is a double tap, (2,
// 4) becomes the new first cell, and (2, 3) swaps unless a border lies between, when the piece is
// only nudged.
void SwapTouchLogic::touchSecondCell(GameCell* cell) {
    if (cell->isEmpty() || cell->item()->isForbidSwap()) {
        touchFailed(cell->getRowCol());
        return;
    }
    if (cell1 == nullptr) {
        touchFirstCell(cell);
        return;
    }
    cell2 = cell;
    const int32_t distance = Distance(cell1, cell2);
    if (distance == 0) {
        if (!cell1->isEmpty() && cell1->item()->isCanDoubleClick()) {
            swapState_->handleDoubleClick(cell1);
            cell1 = nullptr;
        }
    } else if (distance > 1) {
        cell1 = cell;
    } else if (level_->getBorder(cell1->row, cell1->col, cell2->row, cell2->col) == nullptr) {
        swapState_->handleSwapCells(cell1, cell2);
        ViewBridge::PlayCommandSoundEffect(200074);
        cell1 = nullptr;
    } else {
        touchFailed(cell->getRowCol());
    }
}

void SwapTouchLogic::touchSecondEmptyCell(GameCell* cell, RowCol position) {
    cell2 = cell;
    if (Distance(cell1, position) != 1) {
        touchFailed(position);
        return;
    }
    if (level_->getBorder(cell1->row, cell1->col, cell->row, cell->col) != nullptr) {
        swapState_->swapFailByBorder();
        cell1 = nullptr;
        return;
    }
    GameItem* piece = cell1->item();
    if (piece == nullptr) {
        cell1 = nullptr;
        return;
    }
    // Tested before isEffect, so this type is turned back here and never reaches the branch for
    // the other specials.
    if (piece->itemType == ItemType::Five) {
        swapState_->swapFail(cell1, cell2);
    } else if (piece->isEffect()) {
        swapState_->handleOtherEffectAndEmptyCell(cell1, cell2, piece);
        cell1 = nullptr;
    } else if (swapState_->handlePossibleMatchWithEmptyCell(cell1, cell2)) {
        cell1 = nullptr;
    } else {
        swapFail(position);
    }
}

void SwapTouchLogic::touchFailed(RowCol position) {
    // The nudge needs cell1, so it comes before the reset; a position not exactly one step away
    // only drops the selection.
    if (cell1 != nullptr && Distance(cell1, position) == 1) {
        swapState_->moveToBoundary(cell1, position.row, position.col);
    }
    cell1 = nullptr;
}

void SwapTouchLogic::swapFail(RowCol) {
    if (cell1 != nullptr && cell2 != nullptr) {
        swapState_->swapFail(cell1, cell2);
        cell1 = nullptr;
    }
}

// ---- SelectCellLogic ----

void SelectCellLogic::selectCell(RowCol position) {
    GameCell* cell = level_->inMatchRect(position.row, position.col) ? level_->getCell(position.row, position.col)
                                                                      : nullptr;
    if (cell == nullptr || cell->isEmpty() || cell->item()->isForbidSwap()) {
        removeSelectCell();
        return;
    }
    selectCell(cell);
}

void SelectCellLogic::selectCell(GameCell* cell) {
    // While a swap is half made, a touch beside the highlighted cell keeps the highlight where it
    // is; a touch elsewhere moves it.
    if (swapTouch_ != nullptr && swapTouch_->cell1 != nullptr && selectedCell != nullptr &&
        Distance(selectedCell, cell) == 1) {
        return;
    }
    removeSelectCell();
    selectedCell = cell;
    if (cellCanSelected(cell)) ViewBridge::GameItemSelectViewCommandPlay(cell->row, cell->col);
}

// A piece that forbids swaps still qualifies if it can be double tapped, but a cover on top rules
// out both.
bool SelectCellLogic::cellCanSelected(const GameCell* cell) {
    if (cell == nullptr || cell->isEmpty() || CoverOnTop(cell)) return false;
    const GameItem* piece = cell->item();
    return !piece->isForbidSwap() || piece->isCanDoubleClick();
}

void SelectCellLogic::selectCellEnd(RowCol position) {
    if (!level_->inMatchRect(position.row, position.col)) return;
    if (GameCell* cell = level_->getCell(position.row, position.col)) cell->runSelectAction();
}

}  // namespace Core
