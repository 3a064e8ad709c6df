#pragma once
// One possible move: the moving piece's cell, the other cells of its match
// and the direction the piece travels (Click: a tap on a special).

#include <cstdint>
#include <vector>

#include "match3/logic/row_col.h"

namespace Core {

enum class MatchType : int32_t;

enum class SwapTipDirection : int32_t { Left = 1, Top = 2, Right = 3, Bottom = 4, Click = 5 };

struct SwapTip {
    RowCol cell{};
    RowCol genCell{};
    std::vector<RowCol> cells;
    SwapTipDirection direction = SwapTipDirection::Left;
    MatchType matchType{};
    int32_t cellHashCode = -1;
    std::vector<int32_t> cellsHashCode;

    SwapTip() = default;
    SwapTip(RowCol c, std::vector<RowCol> others, SwapTipDirection dir, MatchType type)
        : cell(c), cells(std::move(others)), direction(dir), matchType(type) {}
};

}  // namespace Core
