/*
 * Two readers of touches joined by cell1: the swap side sets it, the highlight side only looks at
 * it through a const pointer. Both keep plain pointers to the level they serve, which must outlive
 * them.
 */
#pragma once
// The swap state's reading of touches: taps and drags become swaps, double
// taps and failed swaps; and the highlight of the last touched cell.

#include <cstdint>
#include <vector>

#include "match3/core/row_col.h"

namespace Core {

class GameCell;
class GameLogic;
class SwapState;

class SwapTouchLogic {
public:
    SwapTouchLogic(GameLogic* level, SwapState* swapState) : level_(level), swapState_(swapState) {}

    void touchCells(const std::vector<RowCol>& cells);
    void touchTwoCell(RowCol first, RowCol second);
    void touchCell(RowCol position, bool isClick);
    void touchFirstCell(GameCell* cell);
    void touchSecondCell(GameCell* cell);
    void touchSecondEmptyCell(GameCell* cell, RowCol position);
    void touchFailed(RowCol position);
    void swapFail(RowCol position);
    bool hasSelectCell() const { return cell1 != nullptr; }
    bool isValidRowAndCol(int32_t, int32_t) const { return true; }

    // First cell of a pending swap; null means the next accepted touch starts a new one.
    GameCell* cell1 = nullptr;
    // Set with the second touch and not cleared afterwards, so it may be left from an earlier
    // swap.
    GameCell* cell2 = nullptr;

private:
    GameLogic* level_;
    SwapState* swapState_;
};

class SelectCellLogic {
public:
    SelectCellLogic(GameLogic* level, const SwapTouchLogic* swapTouch) : level_(level), swapTouch_(swapTouch) {}

    void touchCellStart(RowCol position) { selectCell(position); }
    void touchCellEnd(RowCol position) { selectCellEnd(position); }
    void selectCell(RowCol position);
    void selectCell(GameCell* cell);
    void selectCellEnd(RowCol position);
    void removeSelectCell() { selectedCell = nullptr; }
    static bool cellCanSelected(const GameCell* cell);

    // May be set even when no highlight was played.
    GameCell* selectedCell = nullptr;

private:
    GameLogic* level_;
    const SwapTouchLogic* swapTouch_;
};

}  // namespace Core
