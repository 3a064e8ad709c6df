#pragma once
// Cell sides, path turns and bit sets over the eight neighbours of a cell.

#include <cstdint>
#include <functional>

#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

// One side (the four single sides share their values with AroundDir) or one
// turn: the first name is the direction of travel into the cell, the second
// the direction out of it.
enum class Dir : int32_t {
    None = 0,
    Top = 2,
    Bottom = 4,
    Left = 8,
    Right = 16,
    Top_Left = 17,
    Top_Right = 18,
    Bottom_Left = 19,
    Bottom_Right = 20,
    Left_Top = 21,
    Left_Bottom = 22,
    Right_Top = 23,
    Right_Bottom = 24,
};

// Bit set over the eight neighbours; bit 1 is never used.
enum class AroundDir : int32_t {
    None = 0,
    Top = 2,
    Bottom = 4,
    Top_Bottom = 6,
    Left = 8,
    Right = 16,
    Left_Right = 24,
    FourDir = 30,
    Left_Top = 32,
    Top_Left_Top = 34,
    Left_Left_Top = 40,
    Right_Top = 64,
    Top_Right_Top = 66,
    Right_Right_Top = 80,
    Left_Bottom = 128,
    Bottom_Left_Bottom = 132,
    Left_Left_Bottom = 136,
    Right_Bottom = 256,
    Bottom_RightBottom = 260,
    Right_RightBottom = 272,
    EightDir = 510,
};
// The around bits as plain masks, for code that works on the raw value.
namespace AroundBits {
inline constexpr int32_t T = 2, B = 4, L = 8, R = 16, LT = 32, RT = 64, LB = 128, RB = 256;
}  // namespace AroundBits

constexpr AroundDir operator|(AroundDir a, AroundDir b) {
    return static_cast<AroundDir>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasBits(int32_t set, AroundDir bit) { return (set & static_cast<int32_t>(bit)) != 0; }

class DirUtility {
public:
    // The side of source towards target: same row gives Left or Right (Right
    // also for equal positions), otherwise Top or Bottom by the rows alone.
    static Dir GetToTargetAroundDir(RowCol source, RowCol target);
    // The turn code of a cell entered in direction first and left in direction second.
    static Dir GetCombineDir(Dir first, Dir second);
    // The same, but a missing leg (None) yields the other side unchanged.
    static Dir GetCombineDirWithFirstAndLast(Dir first, Dir second);
};

}  // namespace Core
