#pragma once
#include <cstdint>

namespace Core {

// Piece colours; the butterfly counts as a seventh colour in the level's weights.
enum class ColorType : int32_t {
    None = 0,
    Color1 = 1,
    Color2 = 2,
    Color3 = 3,
    Color4 = 4,
    Color5 = 5,
    Color6 = 6,
    ColorButterFly = 7,
};

}  // namespace Core
