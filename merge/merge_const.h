#pragma once
// Board constants, cover kinds and item kinds of the merge board.

#include <cstdint>

namespace merge {

struct MergeConst {
    static constexpr int32_t MaxCol = 9;
    static constexpr int32_t MaxRow = 7;
    static constexpr int32_t mergeBoxId = 214748364;
    // How a layout writes the box (its kind times ten, no cover).
    static constexpr int32_t layoutBoxValue = 2147483640;
    // Where the cell views are laid out in the board's own space.
    static constexpr float layoutCellWidth = 0.9702f;
    static constexpr float layoutCellHeight = -0.9702f;
    static constexpr float layoutOffSetX = -4.028743f;
    static constexpr float layoutOffSetY = 2.868096f;
    // Overwritten with the measured cell positions when a board builds its grid.
    static inline float CellWidth = layoutCellWidth;
    static inline float CellHeight = layoutCellHeight;
    static inline float OffSetX = layoutOffSetX;
    static inline float OffSetY = layoutOffSetY;
    static constexpr int32_t AutoRecoveryOneNumTime = 30;
    static constexpr int32_t BubbleTime = 120;
};

enum class CoverType { cobweb = 0, paperBox = 1, bubble = 2 };

constexpr CoverType CoverTypeOf(int32_t coverId) {
    switch (coverId) {
    case 2:
    case 3: return CoverType::paperBox;
    case 4: return CoverType::bubble;
    default: return CoverType::cobweb;
    }
}

enum class PieceItemType { Produce = 1, Normal = 2, Tool = 3 };

// A cell as the board's guide fields keep it: x = column, y = row.
struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Vector2Int&) const = default;
};

}  // namespace merge
