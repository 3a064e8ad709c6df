#pragma once
// The board as the view keeps it between moves: per cell its items with
// their levels, its four borders and a few flags. Built by the logic when the
// swap state is entered and read by the view and the tutorial guide.

#include <cstdint>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

// One item: (0, 0) for none.
struct ItemData {
    ItemType itemType{};
    int32_t level{};
    friend constexpr bool operator==(const ItemData& a, const ItemData& b) {
        return a.itemType == b.itemType && a.level == b.level;
    }
};

struct CellData {
    // Above the cover layer's order, except the rose pieces.
    static constexpr int32_t CoverGameItemOrder = 70000;

    // Every item of the cell that counts, highest item type first.
    std::vector<ItemData> itemDatas;
    ItemData leftBorder;
    ItemData topBorder;
    ItemData rightBorder;
    ItemData bottomBorder;
    bool isEmpty = false;
    bool isHidden = false;
    bool isUsed = false;
    int32_t row = 0;
    int32_t col = 0;
    // The cell's game item.
    ItemData itemData;

    RowCol GetRowCol() const { return RowCol(row, col); }
    // Highest item type first (a cell holds at most one item of a type).
    void Sort();
    // The first entry, or (0, 0) without one.
    ItemData getTopItem() const;
    // An entry of the cover layer other than the rose pieces.
    bool isHasCoverGameItem() const;
};

}  // namespace Core
