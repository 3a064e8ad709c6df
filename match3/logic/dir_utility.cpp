/*
 * Works out directions between cells and collects a cell's neighbours into bit masks. Combining
 * two directions is a table lookup, with SideIndex turning None and the four sides into indices 0
 * to 4. The masks all come from GetAround, which walks the eight neighbours and sets a bit for
 * each one its predicate accepts; the map and item variants only supply predicates. The board is
 * reached through GameLogic::Instance, and while that is null the masks are 0 and both hidden
 * checks are false.
 */
#include "match3/logic/dir_utility.h"

#include "match3/items/game_item.h"
#include "match3/logic/game_cell.h"
#include "match3/logic/game_logic.h"

namespace Core {
namespace {

int SideIndex(Dir d) {
    switch (d) {
        case Dir::None: return 0;
        case Dir::Top: return 1;
        case Dir::Bottom: return 2;
        case Dir::Left: return 3;
        case Dir::Right: return 4;
        // Directions that are already combined, such as Top_Left, have no table row; the callers
        // turn -1 into None.
        default: return -1;
    }
}

constexpr Dir N = Dir::None;
// Rows: first (None, Top, Bottom, Left, Right); columns: second, same order.
constexpr Dir kCombine[5][5] = {
    {N, N, N, N, N},
    {N, Dir::Top, N, Dir::Top_Left, Dir::Top_Right},
    {N, N, Dir::Bottom, Dir::Bottom_Left, Dir::Bottom_Right},
    {N, Dir::Left_Top, Dir::Left_Bottom, Dir::Left, N},
    {N, Dir::Right_Top, Dir::Right_Bottom, N, Dir::Right},
};
// Differs from kCombine only where one side is None: None with Left gives Left here and None
// there. In both tables opposite sides give None, and order matters: Top then Left is Top_Left,
// Left then Top is Left_Top.
constexpr Dir kCombineEnds[5][5] = {
    {N, Dir::Top, Dir::Bottom, Dir::Left, Dir::Right},
    {Dir::Top, Dir::Top, N, Dir::Top_Left, Dir::Top_Right},
    {Dir::Bottom, N, Dir::Bottom, Dir::Bottom_Left, Dir::Bottom_Right},
    {Dir::Left, Dir::Left_Top, Dir::Left_Bottom, Dir::Left, N},
    {Dir::Right, Dir::Right_Top, Dir::Right_Bottom, N, Dir::Right},
};

struct Neighbour {
    int32_t dr, dc;
    AroundDir bit;
};
constexpr Neighbour kOrder[8] = {
    {-1, 0, AroundDir::Top},       {1, 0, AroundDir::Bottom},     {0, -1, AroundDir::Left},
    {0, 1, AroundDir::Right},      {-1, -1, AroundDir::Left_Top}, {-1, 1, AroundDir::Right_Top},
    {1, -1, AroundDir::Left_Bottom}, {1, 1, AroundDir::Right_Bottom},
};

}  // namespace

// The row decides first and the column counts only within one row: from (5,2) to (3,7) is Top.
// Equal cells give Right.
Dir DirUtility::GetToTargetAroundDir(RowCol source, RowCol target) {
    if (source.row == target.row) return target.col < source.col ? Dir::Left : Dir::Right;
    return target.row < source.row ? Dir::Top : Dir::Bottom;
}

Dir DirUtility::GetCombineDir(Dir first, Dir second) {
    int a = SideIndex(first), b = SideIndex(second);
    if (a < 0 || b < 0) return Dir::None;
    return kCombine[a][b];
}

Dir DirUtility::GetCombineDirWithFirstAndLast(Dir first, Dir second) {
    int a = SideIndex(first), b = SideIndex(second);
    if (a < 0 || b < 0) return Dir::None;
    return kCombineEnds[a][b];
}

int32_t AroundDirUtility::GetAround(int32_t row, int32_t col, const Predicate& predicate) {
    GameLogic* logic = GameLogic::Instance;
    int32_t result = 0;
    if (logic == nullptr) return result;
    for (const Neighbour& n : kOrder) {
        int32_t r = row + n.dr, c = col + n.dc;
        // Unused positions are dropped before the predicate runs, so it is never asked about them
        // and their bits stay clear.
        if (!logic->isUsed(r, c)) continue;
        if (predicate(r, c)) result |= static_cast<int32_t>(n.bit);
    }
    return result;
}

int32_t AroundDirUtility::GetAroundForMap(int32_t row, int32_t col) {
    return GetAround(row, col, [](int32_t r, int32_t c) { return GetCellIsHiddenReverse(r, c); });
}

int32_t AroundDirUtility::GetAroundForItemType(int32_t row, int32_t col, ItemType itemType) {
    return GetAround(row, col, [itemType](int32_t r, int32_t c) {
        // Instance needs no null check here, because GetAround returns before calling any
        // predicate when it is null.
        GameCell* cell = GameLogic::Instance->getCell(r, c);
        return cell != nullptr && cell->item() != nullptr && cell->item()->itemType == itemType;
    });
}

int32_t AroundDirUtility::GetAroundForItemType(int32_t row, int32_t col, ItemType itemType, int32_t level) {
    return GetAround(row, col, [itemType, level](int32_t r, int32_t c) {
        GameCell* cell = GameLogic::Instance->getCell(r, c);
        return cell != nullptr && cell->item() != nullptr && cell->item()->itemType == itemType &&
               cell->item()->level() == level;
    });
}

AroundDir AroundDirUtility::GetToTargetAroundDir(RowCol source, RowCol target) {
    // The cast carries the number over unchanged, so it relies on the four sides having equal
    // values in both enums.
    return static_cast<AroundDir>(static_cast<int32_t>(DirUtility::GetToTargetAroundDir(source, target)));
}

bool AroundDirUtility::GetCellIsHidden(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic == nullptr ? nullptr : logic->getCell(row, col);
    return cell != nullptr && cell->isHidden();
}

// Not the plain opposite of GetCellIsHidden: for a missing cell both return false, so a gap in the
// board never counts as a visible neighbour.
bool AroundDirUtility::GetCellIsHiddenReverse(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic == nullptr ? nullptr : logic->getCell(row, col);
    return cell != nullptr && !cell->isHidden();
}

}  // namespace Core
