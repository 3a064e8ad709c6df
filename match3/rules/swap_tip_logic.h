#pragma once
// Move hints: whether the board offers any move, and the list of moves with
// the cells each one moves and matches. A tutorial step can narrow the
// answer to one designated move.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "match3/core/match_config.h"
#include "match3/rules/match_logic.h"
#include "match3/core/row_col.h"
#include "match3/core/swap_tip.h"

namespace Core {

class GameCell;
class GameItem;
class GameLogic;

class SwapTipLogic {
public:
    // Reads the running level's cells.
    explicit SwapTipLogic(GameLogic* logic);
    // Reads cells through another board reader (the reshuffle's virtual board);
    // walls always come from the running level.
    SwapTipLogic(const ILogic* reader, GameLogic* level);
    ~SwapTipLogic();

    void setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    bool hasSwapTip();
    std::vector<SwapTip> getSwapTips();
    // The same list written over out, whose entries keep their arrays' storage.
    void getSwapTips(std::vector<SwapTip>& out);
    std::optional<SwapTip> getSwapTipByRowCol(RowCol a, RowCol b);
    void addDesignativeTipRowCol(int32_t row, int32_t col) { designativeTip.emplace_back(row, col); }
    void resetDesignativeTip() { designativeTip.clear(); }
    // False only for a cell holding a movable piece.
    bool isEmptyOrBlock(int32_t row, int32_t col) const;
    // A piece may be moved into the cell.
    bool rowColCanSwap(int32_t row, int32_t col) const;

    static SwapTipDirection GetSwapTipDirection(RowCol from, RowCol to);
    static RowCol GetCellBySwapTipDirection(RowCol cell, SwapTipDirection direction);

    int32_t matchMinRow = 0, matchMaxRow = 8, matchMinCol = 0, matchMaxCol = 11;
    std::vector<RowCol> designativeTip;
    MatchLogic& ownMatchLogic() { return *matchLogic; }

private:
    GameCell* cellAt(int32_t row, int32_t col) const;
    GameItem* movablePiece(int32_t row, int32_t col) const;
    bool hasWallBetween(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
    bool inRect(int32_t row, int32_t col) const {
        return row >= matchMinRow && row <= matchMaxRow && col >= matchMinCol && col <= matchMaxCol;
    }
    // The shape the piece at from makes when moved into to, when it may move
    // there (valid until the next shape test), else null.
    const MatchInfo* moveShape(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol);
    template <class Visit>
    bool visitMatchMoves(bool bottomUp, Visit&& visit);
    // movablePiece and rowColCanSwap, read from the table while one is built.
    GameItem* pieceAt(int32_t row, int32_t col) const {
        if (!table_.on) return movablePiece(row, col);
        return inRect(row, col) ? table_.piece[table_.index(row, col, matchMinRow, matchMinCol)] : nullptr;
    }
    bool canSwapTo(int32_t row, int32_t col) const {
        if (!table_.on) return rowColCanSwap(row, col);
        return inRect(row, col) && table_.canSwapTo[table_.index(row, col, matchMinRow, matchMinCol)] != 0;
    }
    void fillTable();
    // Entries a shorter list gave up, with their arrays, for a longer one later.
    std::vector<SwapTip> spareTips_;

    // While the full list is built each cell is asked once; the board does
    // not change meanwhile.
    struct CellTable {
        bool on = false;
        int32_t width = 0;
        std::vector<GameItem*> piece;
        std::vector<uint8_t> canSwapTo;
        size_t index(int32_t row, int32_t col, int32_t minRow, int32_t minCol) const {
            return static_cast<size_t>(row - minRow) * static_cast<size_t>(width) + static_cast<size_t>(col - minCol);
        }
    };
    CellTable table_;

    const ILogic* reader_;
    GameLogic* level_;
    std::unique_ptr<MatchLogic> matchLogic;
};

}  // namespace Core
