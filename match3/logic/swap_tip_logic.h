#pragma once
// Whether the board offers any move inside the match rectangle.

#include <cstdint>

namespace Core {

class GameLogic;
class GameItem;

class SwapTipLogic {
public:
    explicit SwapTipLogic(GameLogic* logic) : logic_(logic) {}

    void setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    // A tap-fired special, two neighbouring colour bombs, or a swap across no
    // border that makes a shape.
    bool hasSwapTip();
    // A cell inside the rectangle, on the board, shown, with a movable piece
    // and no cover on top.
    bool isEmptyOrBlock(int32_t row, int32_t col) const;
    // A piece may be moved into the cell.
    bool rowColCanSwap(int32_t row, int32_t col) const;

    int32_t matchMinRow = 0, matchMaxRow = 8, matchMinCol = 0, matchMaxCol = 11;

private:
    bool hasWallBetween(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    GameLogic* logic_;
};

}  // namespace Core
