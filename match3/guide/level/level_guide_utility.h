#pragma once
// Board queries of the in-level guide over the view's snapshot of the last
// swap state: reading lists of item kinds, whether a kind can be seen in a
// cell, the cells (and cell sides) that show given kinds, positions as text
// for the presenter, and a dialog position that covers the fewest highlights.
// Main thread only (the position text uses one shared builder).

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "match3/bus/cell_data.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

// Board positions in the order of first addition.
class RowColSet {
public:
    bool Add(RowCol rc);
    bool Contains(RowCol rc) const;
    const std::vector<RowCol>& Items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

private:
    std::vector<RowCol> items_;
};

// The snapshot and the match area (bounds included) a scan reads.
struct GuideBoard {
    const std::vector<std::vector<CellData>>* cells = nullptr;
    int32_t matchMinRow = 0, matchMaxRow = -1, matchMinCol = 0, matchMaxCol = -1;
    // The cell at (row, col), or null outside the snapshot.
    const CellData* Cell(int32_t row, int32_t col) const;
};

class LevelGuideUtility {
public:
    // Kinds named by a comma-separated list (a number is taken as the value;
    // blanks around an entry are ignored). An unknown name is logged and skipped.
    static std::set<ItemType> StringToItemTypes(const std::string& text);
    static void StringToItemTypes(const std::string& text, std::set<ItemType>& into);

    // True when the kind cannot be seen in the cell.
    static bool IsInvisibleItem(ItemType kind, const CellData& cell);
    // A game-item kind hidden by a pot, a mystery bag or a level-2 ice ball in the cell.
    static bool IsHasCoverGameItem(ItemType kind, const CellData& cell);

    // The running level's snapshot and match area; none outside a level.
    static std::optional<GuideBoard> CurrentBoard();

    // Whether a visible listed kind sits in a used cell of the match area or on one of its sides.
    static bool CheckChessBoard(const GuideBoard& board, const std::set<ItemType>& kinds);
    // The positions that show the kinds (a side adds the neighbour across it).
    static void GetItemTypeStrPos(const GuideBoard& board, const std::set<ItemType>& kinds, RowColSet& positions);
    // Over the running level; adds nothing outside a level.
    static void GetItemTypeStrPos(const std::set<ItemType>& kinds, RowColSet& positions);

    // "r,c;r,c..." in order.
    static std::string RowColArrayToStr(const std::vector<RowCol>& positions);
    // The board position for a dialog that covers the fewest highlights.
    static RowCol GetDialogPos(const std::vector<RowCol>* positions);
    static void DialogPosCheckProgress(const std::vector<RowCol>& positions, RowCol candidate, int32_t& minCount,
                                       std::vector<RowCol>& best);

private:
    static bool AllInvisible(const std::set<ItemType>& kinds, const CellData& cell);
};

}  // namespace Core
