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
constexpr Neighbour kOrder[8] = {
    {-1, 0, AroundDir::Top},       {1, 0, AroundDir::Bottom},     {0, -1, AroundDir::Left},
    {0, 1, AroundDir::Right},      {-1, -1, AroundDir::Left_Top}, {-1, 1, AroundDir::Right_Top},
    {1, -1, AroundDir::Left_Bottom}, {1, 1, AroundDir::Right_Bottom},
};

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
    return GetAround(row, col, [](int32_t r, int32_t c) { return GetCellIsHiddenReverse(r, c); });
}

int32_t AroundDirUtility::GetAroundForItemType(int32_t row, int32_t col, ItemType itemType) {
    return GetAround(row, col, [itemType](int32_t r, int32_t c) {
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
    return static_cast<AroundDir>(static_cast<int32_t>(DirUtility::GetToTargetAroundDir(source, target)));
}

bool AroundDirUtility::GetCellIsHidden(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic == nullptr ? nullptr : logic->getCell(row, col);
    return cell != nullptr && cell->isHidden();
}

bool AroundDirUtility::GetCellIsHiddenReverse(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic == nullptr ? nullptr : logic->getCell(row, col);
    return cell != nullptr && !cell->isHidden();
}

}  // namespace Core
