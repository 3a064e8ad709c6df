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
    // Whether getSwapTips would list at least wanted moves; the search stops
    // once they are found.
    bool hasSwapTips(size_t wanted);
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
    // The board walls are read from (the running level also for a virtual board).
    GameLogic* wallLevel() const;
    bool inRect(int32_t row, int32_t col) const {
        return row >= matchMinRow && row <= matchMaxRow && col >= matchMinCol && col <= matchMaxCol;
    }
    // Entries a shorter list gave up, with their arrays, for a longer one later.
    std::vector<SwapTip> spareTips_;

    // While the full list is built, or hasSwapTip looks, each cell is read once
    // into a table; the board does not change meanwhile. The table has a border
    // of one entry (no piece, no move into it, no walls read), so neighbours
    // need no bounds test.
    static constexpr uint8_t kCanSwapTo = 1, kLeftWall = 2, kTopWall = 4, kAllKinds = 8;
    struct TableCell {
        GameItem* piece = nullptr;  // movablePiece
        // rowColCanSwap, the walls on the left and top sides, and whether kinds is complete.
        uint8_t flags = 0;
        // SwapLogic::SwapKinds of the piece: its colour-bomb and special bits, the
        // others once allKinds has read them.
        uint8_t kinds = 0;
        // The piece's colour when moving it may make a shape (a colour, free to match).
        ColorType moveColor = ColorType::None;
        int32_t hash = -1;          // SwapTip::GameItemOrSubItem, when hash codes are asked for
    };
    struct CellTable {
        bool on = false;
        int32_t width = 0;  // row stride, with the border
        std::vector<TableCell> cells;
        // Per row, with a border row on each side: the kinds bits of its
        // movable items ored together (colour bomb and special), as fillRow read them.
        std::vector<uint8_t> rowKinds;
    };
    size_t tableIndex(int32_t row, int32_t col) const {
        return static_cast<size_t>(row - matchMinRow + 1) * static_cast<size_t>(table_.width) +
               static_cast<size_t>(col - matchMinCol + 1);
    }
    // Fills this table and the shape test's colour table (from the same cell reads
    // when both read one board), bottom row first.
    void fillTable();
    // Sizes this table and starts the colour table when the shape test reads
    // the same cells (the answer); then each row is filled once.
    bool beginTables();
    // With stopAtSpecial it stops at the first movable special that is not a
    // colour bomb, a move by itself, and answers true; the row is then incomplete.
    bool fillRow(int32_t row, bool sameCells, bool stopAtSpecial);
    // A match move starting in the row (along it, or down into the next one).
    bool matchMoveInRow(int32_t row);
    template <class Found>
    bool forEachMatchMoveInRow(int32_t row, Found&& found);
    // The moves getSwapTips lists before the match moves, in its order, from
    // the filled table: click(cell) for a special or colour bomb to click,
    // pair(cell, other, direction) for a pair that swaps without a match.
    template <class Click, class Pair>
    void forEachSpecialMove(Click&& click, Pair&& pair);
    // getSwapTips' list for a designated move, which hasSwapTips counts.
    std::vector<SwapTip> designatedTips_;
    uint8_t allKinds(TableCell& entry);
    // moveShape from table entries.
    const MatchInfo* moveShapeAt(const TableCell& from, const TableCell& to, const MatchLogic::ColorEntry* toColors,
                                 int32_t toRow, int32_t toCol, NoMatchDirection facing) {
        if (from.moveColor == ColorType::None || (to.flags & kCanSwapTo) == 0) return nullptr;
        return matchLogic->findTableMatchAt(toColors, toRow, toCol, from.moveColor, facing);
    }
    // The tables stand until the guard ends.
    struct TablesOn {
        SwapTipLogic& self;
        explicit TablesOn(SwapTipLogic& s) : self(s) { self.table_.on = true; }
        ~TablesOn();
    };
    CellTable table_;

    const ILogic* reader_;
    GameLogic* level_;
    std::unique_ptr<MatchLogic> matchLogic;
};

}  // namespace Core
