#pragma once
// Board positions: cells by row and column (row 0 at the top) and points in
// board units (cells 0.8 wide, y growing upward).

#include <cmath>
#include <cstdint>

namespace Core {

struct RowCol {
    int32_t row = 0;
    int32_t col = 0;
    constexpr RowCol() = default;
    constexpr RowCol(int32_t r, int32_t c) : row(r), col(c) {}
    friend constexpr bool operator==(RowCol a, RowCol b) { return a.row == b.row && a.col == b.col; }
    friend constexpr bool operator!=(RowCol a, RowCol b) { return !(a == b); }
    friend constexpr RowCol operator+(RowCol a, RowCol b) { return {a.row + b.row, a.col + b.col}; }
    friend constexpr RowCol operator-(RowCol a, RowCol b) { return {a.row - b.row, a.col - b.col}; }
    static constexpr bool Equals(RowCol a, RowCol b) { return a == b; }
};

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    friend constexpr bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, Point b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Point operator/(Point a, Point b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Point operator*(Point a, float f) { return {a.x * f, a.y * f}; }
    friend constexpr Point operator/(Point a, float f) { return {a.x / f, a.y / f}; }
    static float Distance(Point a, Point b) {
        float dx = a.x - b.x, dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
};

// A board position with a colour (three 32-bit ints), equal when all three are.
struct RowColColorType {
    int32_t row = 0;
    int32_t col = 0;
    int32_t colorType = 0;
    friend constexpr bool operator==(const RowColColorType& a, const RowColColorType& b) {
        return a.row == b.row && a.col == b.col && a.colorType == b.colorType;
    }
};

}  // namespace Core

// The level record and other code outside the core's namespace name the position type directly.
using Core::RowCol;
