/*
 * Builds two-cell boxes from level data ids and runs what they do between and after hits. Tree
 * holes regain a level in the stable handler when no hit was noted. A bomb box looks up its two
 * items while it is initialised; a hit that leaves it below level 1 makes it reserve both of its
 * cells and schedule a callback, and only then does the base hit logic run. The callback works
 * from copied positions and ids, so it does not depend on the box still being there.
 */
#include "match3/items/box_items.h"

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/items/split_placement.h"

namespace Core {

// ---- present boxes ------------------------------------------------------------------------------

std::shared_ptr<Item> PresentBoxHorizontalItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                            int32_t col) {
    return getItem(row, col, dataId - 352);
}

std::shared_ptr<Item> PresentBoxVerticalItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                          int32_t col) {
    return getItem(row, col, dataId - 356);
}

// ---- tree holes ---------------------------------------------------------------------------------

template <class Self, ItemType Type, int32_t W, int32_t H>
bool TreeHoleItem<Self, Type, W, H>::onStableHandler() {
    // calls is the count before this call, so a new hole acts on call 0, skips 1 and acts on 2.
    // Without the skip, a hole at level 1 would reach level 3 in one pass over its two cells.
    const int32_t calls = enterStableHandleTime++;
    if (calls % 2 == 1) return false;
    if (!OnHit && this->level() != MaxLevel) {
        this->setLevel(this->level() + 1);
        this->pulse(ItemState::OnRecover);
        return true;
    }
    // Reached after a hit or at MaxLevel. Clearing the flag here makes a hit cost the hole one
    // regrowth and no more.
    OnHit = false;
    return false;
}

// The handler's body is in this source file, so other sources can link to it only through these
// two instantiations. A tree hole of another shape needs its own line here.
template class TreeHoleItem<TreeHoleHorizontal, ItemType::TreeHoleHorizontal, 2, 1>;
template class TreeHoleItem<TreeHoleVertical, ItemType::TreeHoleVertical, 1, 2>;

std::shared_ptr<Item> TreeHoleHorizontal::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                      int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, dataId - 385, false);
    return item;
}

std::shared_ptr<Item> TreeHoleVertical::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                    int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, dataId - 388, false);
    return item;
}

// ---- bomb box -----------------------------------------------------------------------------------

std::shared_ptr<Item> BombBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Id 372 gives a box one wide and two high at level 3; id 369 gives the same level two wide
    // and one high.
    if (dataId >= 371) return getItem(row, col, dataId - 369, 1, 2, false);
    return getItem(row, col, dataId - 366, 2, 1, false);
}

std::shared_ptr<BombBoxItem> BombBoxItem::getItem(int32_t row, int32_t col, int32_t level, int32_t width,
                                                  int32_t height, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, width, height, isCloneItem);
    return item;
}

void BombBoxItem::init(int32_t row, int32_t col, int32_t level, int32_t width, int32_t height, bool isCloneItem) {
    // Pooled boxes come back with old values, and the lookup below may be skipped or find no
    // match, so the fields are reset first.
    item1 = item2 = 0;
    hasRecord = false;
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->levelData != nullptr) {
        for (const auto& record : logic->levelData->bombBox) {
            if (record.row != row || record.col != col) continue;
            item1 = record.item1;
            item2 = record.item2;
            hasRecord = true;
            break;
        }
    }
    initAt(row, col, width, height, level, isCloneItem);
    setFirstCustomData(height == 2 ? 1 : 0);
}

void BombBoxItem::initCopy(BombBoxItem& copy) const {
    // init looks the record up by position, and the box may have fallen away from the cell its
    // record names. The three fields are therefore copied afterwards, over whatever that lookup
    // found.
    copy.init(row(), col(), level(), itemWidth, itemHeight, true);
    copy.item1 = item1;
    copy.item2 = item2;
    copy.hasRecord = hasRecord;
}

void BombBoxItem::execItemLogic(HitProperty hitProperty) {
    if (level() < 1) GenBomb();
    GameItem::execItemLogic(hitProperty);
}

void BombBoxItem::GenBomb() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Without a record the box holds nothing; it still breaks.
    if (!hasRecord) {
        Match3LogBridge::LogError("BombBoxItem: no bomb box record at " + std::to_string(row()) + "," +
                                  std::to_string(col()));
        return;
    }
    const RowCol cells[2] = {getRowCol(), isVertical() ? RowCol(row() + 1, col()) : RowCol(row(), col() + 1)};
    const int32_t ids[2] = {item1, item2};
    const float t = GameLogic::OriFrameToTime(1);
    for (RowCol pos : cells) {
        if (GameCell* cell = logic->getCell(pos.row, pos.col)) {
            // Both cells are kept from falling for the same time t as the callback waits. The
            // split mark also keeps the candle box search from choosing them as a landing spot.
            cell->temporaryForbidFall(t);
            cell->isSplitCell = true;
        }
    }
    SplitPlacement::OnFallMatchState(t, [cells0 = cells[0], cells1 = cells[1], id0 = ids[0], id1 = ids[1]] {
        GameLogic* at = GameLogic::Instance;
        if (at == nullptr) return;
        const std::pair<RowCol, int32_t> steps[2] = {{cells0, id0}, {cells1, id1}};
        for (const auto& [pos, dataId] : steps) {
            GameCell* cell = at->getCell(pos.row, pos.col);
            if (cell == nullptr) continue;
            // An id without a known type, such as 0, gives a null pointer here. That is logged and
            // the cell's content is left alone.
            const ItemType* type = DataIdMaps::ItemDataIdMap().find(dataId);
            std::shared_ptr<Item> made =
                type != nullptr ? DataIdMaps::newByDataId(*type, dataId, DataIdSource::Init, pos.row, pos.col)
                                : nullptr;
            if (made == nullptr) {
                Match3LogBridge::LogError("BombBoxItem: no item kind for data id " + std::to_string(dataId));
            } else {
                cell->replaceItem(made.get());
                ViewBridge::CreateItemView(made.get());
                made->initGenView();
            }
            // Cleared on failure too; otherwise the cell would stay barred from later landing
            // searches.
            cell->isSplitCell = false;
        }
    });
}

void BombBoxItem::GetViewData() {
    // The target row and column keys carry item ids here, not a position, each lowered by 7: id 9
    // is sent as 2.
    viewDatabases.AddValue(ViewDatabasesKey::TargetRow, item1 - 7);
    viewDatabases.AddValue(ViewDatabasesKey::TargetCol, item2 - 7);
    GameItem::GetViewData();
}

void BombBoxItem::reuse() {
    item1 = item2 = 0;
    hasRecord = false;
    MultiCellItem::reuse();
}

}  // namespace Core
