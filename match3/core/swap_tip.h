#pragma once
// One possible move as the move hints list it.

#include <cstdint>
#include <optional>
#include <vector>

#include "match3/core/match_config.h"
#include "match3/core/row_col.h"

namespace Core {

class GameCell;
class GameLogic;

// The way the moving piece travels; Click is a tap on a special.
enum class SwapTipDirection : int32_t { Left = 1, Top = 2, Right = 3, Bottom = 4, Click = 5 };

// From one cell to a neighbour in its row or column; anything else is a tap.
inline SwapTipDirection SwapTipDirectionBetween(RowCol from, RowCol to) {
    if (from == to) return SwapTipDirection::Click;
    if (from.row == to.row) return from.col < to.col ? SwapTipDirection::Right : SwapTipDirection::Left;
    if (from.col == to.col) return from.row < to.row ? SwapTipDirection::Bottom : SwapTipDirection::Top;
    return SwapTipDirection::Click;
}

struct SwapTip {
    SwapTip() = default;
    SwapTip(RowCol cell, std::vector<RowCol> cells, SwapTipDirection direction, MatchType matchType)
        : cell(cell), cells(std::move(cells)), direction(direction), matchType(matchType) {}

    // The moving piece's cell, or the special to tap.
    RowCol cell;
    // The cell the piece moves into; only the full search sets it, for match moves.
    std::optional<RowCol> genCell;
    // A match move's other cells; a pair move's partner; empty for a tap.
    std::vector<RowCol> cells;
    SwapTipDirection direction = SwapTipDirection::Click;
    MatchType matchType = MatchType::None;
    int32_t cellHashCode = -1;
    std::vector<int32_t> cellsHashCode;

    // Fills the hash codes of the pieces to animate from the level's board.
    void HashCodeProgress(GameLogic* level);
    // -1 without a piece; the piece inside an ice ball, cage or iron chain; else the piece.
    static int32_t GameItemOrSubItem(GameLogic* level, RowCol rowCol);
    // The same for a cell (null: -1).
    static int32_t CellItemOrSubItem(const GameCell* cell);

    // Higher type first; on equal type, more cells first.
    static bool Before(const SwapTip& a, const SwapTip& b) {
        if (a.matchType != b.matchType) return a.matchType > b.matchType;
        return a.cells.size() > b.cells.size();
    }
};

}  // namespace Core
