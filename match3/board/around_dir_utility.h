#pragma once
// Neighbour sets of a cell on the running level's board.

#include <cstdint>
#include <functional>

#include "match3/core/dir_utility.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

class AroundDirUtility {
public:
    using Predicate = std::function<bool(int32_t row, int32_t col)>;
    // Neighbours that belong to the board and satisfy the predicate; tested in
    // the order Top, Bottom, Left, Right, Left_Top, Right_Top, Left_Bottom, Right_Bottom.
    static int32_t GetAround(int32_t row, int32_t col, const Predicate& predicate);
    static int32_t GetAroundForMap(int32_t row, int32_t col);
    static int32_t GetAroundForItemType(int32_t row, int32_t col, ItemType itemType);
    static int32_t GetAroundForItemType(int32_t row, int32_t col, ItemType itemType, int32_t level);
    static AroundDir GetToTargetAroundDir(RowCol source, RowCol target);
    static bool GetCellIsHidden(int32_t row, int32_t col);
    static bool GetCellIsHiddenReverse(int32_t row, int32_t col);
};

}  // namespace Core
