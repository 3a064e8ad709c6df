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
    // With hashLevel, each tip also gets its hash codes from that level's
    // board, as SwapTip::HashCodeProgress gives them.
    void getSwapTips(std::vector<SwapTip>& out, GameLogic* hashLevel = nullptr);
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
    // The board walls are read from (the running level also for a virtual board).
    GameLogic* wallLevel() const;
    static bool LeftWallAt(const GameLogic* level, int32_t row, int32_t col);
    static bool TopWallAt(const GameLogic* level, int32_t row, int32_t col);
    bool inRect(int32_t row, int32_t col) const {
        return row >= matchMinRow && row <= matchMaxRow && col >= matchMinCol && col <= matchMaxCol;
    }
    // The shape the piece at from makes when moved into to, when it may move
    // there (valid until the next shape test), else null.
    const MatchInfo* moveShape(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol);
    template <class Visit>
    bool visitMatchMoves(bool bottomUp, Visit&& visit);
    // Entries a shorter list gave up, with their arrays, for a longer one later.
    std::vector<SwapTip> spareTips_;

    // While the full list is built each cell is read once into a table; the
    // board does not change meanwhile. The table has a border of one entry
    // (no piece, no move into it, its walls), so neighbours need no bounds test.
    static constexpr uint8_t kCanSwapTo = 1, kLeftWall = 2, kTopWall = 4;
    struct TableCell {
        GameItem* piece = nullptr;  // movablePiece
        uint8_t flags = 0;          // rowColCanSwap, and the walls on the left and top sides
        uint8_t kinds = 0;          // SwapLogic::SwapKinds of the piece
        int32_t hash = -1;          // SwapTip::GameItemOrSubItem, when hash codes are asked for
    };
    struct CellTable {
        bool on = false;
        int32_t width = 0;  // row stride, with the border
        std::vector<TableCell> cells;
    };
    size_t tableIndex(int32_t row, int32_t col) const {
        return static_cast<size_t>(row - matchMinRow + 1) * static_cast<size_t>(table_.width) +
               static_cast<size_t>(col - matchMinCol + 1);
    }
    void fillTable();
    // moveShape from table entries.
    const MatchInfo* moveShapeAt(const TableCell& from, const TableCell& to, int32_t toRow, int32_t toCol,
                                 NoMatchDirection facing);
    CellTable table_;

    const ILogic* reader_;
    GameLogic* level_;
    GameLogic* hashLevel_ = nullptr;
    std::unique_ptr<MatchLogic> matchLogic;
};

}  // namespace Core
