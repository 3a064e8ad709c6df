#pragma once
// Turns the three phases of a finger on the board into a tap on a cell or a
// drag from a cell toward one of its four neighbours.

#include <cstdint>
#include <optional>

#include "match3/core/row_col.h"

namespace Core {

class GameLogic;

class ScreenTouchLogic {
public:
    // Half a cell: a drag acts once it is longer.
    static constexpr float DragThreshold = 0.4f;
    static constexpr double SectorHalfWidth = 0.6108981633974483;

    explicit ScreenTouchLogic(GameLogic* level) : level_(level) {}

    void onTouchBegin(float x, float y);
    void onTouchMoved(float x, float y);
    void onTouchEnded();

    // The neighbour offset (row, col) a drag by (dx, dy) board units points
    // at, or none in the gaps between the four sectors. y grows upward.
    static std::optional<RowCol> DragDirection(float dx, float dy);

    Point startPos;
    RowCol startRowCol;
    bool isAllowTouching = false;

private:
    bool cleanerInHand() const;
    GameLogic* level_;
};

}  // namespace Core
