#pragma once
// Marks a view template whose renderers draw higher the nearer the view is to
// one board edge or corner: the bonus of a board cell for its sorting orders.

#include <cstdint>

#include "engine/component.h"

namespace Core {

enum class ControlViewOrderType : int32_t {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    TopLeft = 5,
    TopRight = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

class SetViewOrderCom : public engine::Component {
public:
    static constexpr int32_t _maxRow = 9;
    static constexpr int32_t _maxCol = 12;

    ControlViewOrderType controlViewOrderType = ControlViewOrderType::None;
    // The bonus on the first placement only; 0 afterwards.
    bool triggerOnce = false;
    int32_t count = 0;

    int32_t GetOrder(int32_t row, int32_t col);
};

}  // namespace Core
