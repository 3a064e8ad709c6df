/*
 * Builds the set of a cell's eight neighbours that pass a test, as an int32_t with one AroundDir
 * bit or-ed in per match. Two walks share one table of offsets and bits, skip places that are not
 * used cells, and answer 0 when no level is running. The template walk hands its test the
 * GameCell, and the map and item-type sets are tests on top of it; the public predicate walk hands
 * over only a row and a column.
 */
#include "match3/board/around_dir_utility.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"

namespace Core {
namespace {

struct Neighbour {
    int32_t dr, dc;
    AroundDir bit;
};
// Each offset must agree with its bit: from (4, 2), Right_Top looks at (3, 3). The order of
// entries does not change the mask, but a predicate with side effects sees the cells in this
// order.
constexpr Neighbour kOrder[8] = {
    {-1, 0, AroundDir::Top},       {1, 0, AroundDir::Bottom},     {0, -1, AroundDir::Left},
    {0, 1, AroundDir::Right},      {-1, -1, AroundDir::Left_Top}, {-1, 1, AroundDir::Right_Top},
    {1, -1, AroundDir::Left_Bottom}, {1, 1, AroundDir::Right_Bottom},
};

// The used neighbour cells that pass `test`: the board's own sets look at the
// cell itself, with no call through a std::function per neighbour (every map
// cell asks this when the board is built).
template <class Test>
int32_t AroundCells(int32_t row, int32_t col, Test test) {
    GameLogic* logic = GameLogic::Instance;
    int32_t result = 0;
    if (logic == nullptr) return result;
    for (const Neighbour& n : kOrder) {
        GameCell* cell = logic->getCell(row + n.dr, col + n.dc);
        // The null test has to come first, since a position past the edge may have no cell to ask.
        if (cell == nullptr || !cell->isUsed()) continue;
        if (test(*cell)) result |= static_cast<int32_t>(n.bit);
    }
    return result;
}

}  // namespace

int32_t AroundDirUtility::GetAround(int32_t row, int32_t col, const Predicate& predicate) {
    GameLogic* logic = GameLogic::Instance;
    int32_t result = 0;
    if (logic == nullptr) return result;
    for (const Neighbour& n : kOrder) {
        int32_t r = row + n.dr, c = col + n.dc;
        if (!logic->isUsed(r, c)) continue;
        if (predicate(r, c)) result |= static_cast<int32_t>(n.bit);
    }
    return result;
}

int32_t AroundDirUtility::GetAroundForMap(int32_t row, int32_t col) {
    return AroundCells(row, col, [](const GameCell& cell) { return !cell.isHidden(); });
}

int32_t AroundDirUtility::GetAroundForItemType(int32_t row, int32_t col, ItemType itemType) {
    return AroundCells(row, col, [itemType](const GameCell& cell) {
        const GameItem* item = cell.item();
        return item != nullptr && item->itemType == itemType;
    });
}

int32_t AroundDirUtility::GetAroundForItemType(int32_t row, int32_t col, ItemType itemType, int32_t level) {
    return AroundCells(row, col, [itemType, level](const GameCell& cell) {
        const GameItem* item = cell.item();
        return item != nullptr && item->itemType == itemType && item->level() == level;
    });
}

AroundDir AroundDirUtility::GetToTargetAroundDir(RowCol source, RowCol target) {
    return static_cast<AroundDir>(static_cast<int32_t>(DirUtility::GetToTargetAroundDir(source, target)));
}

bool AroundDirUtility::GetCellIsHidden(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic == nullptr ? nullptr : logic->getCell(row, col);
    return cell != nullptr && cell->isHidden();
}

// Not the plain opposite of GetCellIsHidden: with no level or no cell at the position, both answer
// false.
bool AroundDirUtility::GetCellIsHiddenReverse(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic == nullptr ? nullptr : logic->getCell(row, col);
    return cell != nullptr && !cell->isHidden();
}

}  // namespace Core
