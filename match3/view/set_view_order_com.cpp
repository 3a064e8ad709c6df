/*
 * Turns a board cell into a sorting bonus that grows by 3 per cell towards the chosen edge or
 * corner and is 0 at the far side.
 */
#include "match3/view/set_view_order_com.h"

namespace Core {

int32_t SetViewOrderCom::GetOrder(int32_t row, int32_t col) {
    if (triggerOnce && count != 0) return 0;
    count = triggerOnce ? 1 : count + 1;
    // Steps of 3 leave room for two orders between neighbouring cells.
    constexpr int32_t lastRow = _maxRow - 1, lastCol = _maxCol - 1;
    // Row 0 is the top: Top gives it 3 * 8 = 24 and gives row 8 0, while TopRight at row 0, column
    // 11 gives 3 * (11 - 0 + 8) = 57.
    switch (controlViewOrderType) {
        case ControlViewOrderType::Top: return 3 * (lastRow - row);
        case ControlViewOrderType::Bottom: return 3 * row;
        case ControlViewOrderType::Left: return 3 * (lastCol - col);
        case ControlViewOrderType::Right: return 3 * col;
        case ControlViewOrderType::TopLeft: return 3 * (lastRow + lastCol - row - col);
        case ControlViewOrderType::TopRight: return 3 * (col - row + lastRow);
        case ControlViewOrderType::BottomLeft: return 3 * (row - col + lastCol);
        case ControlViewOrderType::BottomRight: return 3 * (row + col);
        default: return 0;
    }
}

}  // namespace Core
