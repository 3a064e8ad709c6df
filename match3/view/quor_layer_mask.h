#pragma once
// The render layers of the board.

#include <cstdint>

namespace Core {

struct QuorLayerMask {
    static constexpr int32_t GameBoard = 9;
    static constexpr int32_t GameBack = 10;
    static constexpr int32_t Game = 11;
    static constexpr int32_t GameTop = 12;
    static constexpr int32_t GameFront = 13;
    // A layer not recorded yet.
    static constexpr int32_t NotInit = 99;
};

}  // namespace Core
