#pragma once
// A board position: row 0 is the top row.

#include <cstdint>

struct RowCol {
    int32_t row = 0;
    int32_t col = 0;

    constexpr RowCol() = default;
    constexpr RowCol(int32_t r, int32_t c) : row(r), col(c) {}

    friend constexpr bool operator==(const RowCol&, const RowCol&) = default;
};
