/*
 * Builds three kinds of multi-cell blocker from data ids and runs the bottle count of the can box.
 * Each factory turns an id into a level by subtracting a fixed offset, takes an object from its
 * pool and initialises it. A can box starts closed with one bottle fewer than its level; a hit
 * first opens it, and later hits go through hitThis, which reports and counts one bottle each.
 */
#include "match3/items/statue_items.h"

#include "match3/board/game_logic.h"

namespace Core {

// ---- large statue and stone totem ---------------------------------------------------------------

std::shared_ptr<Item> LargeStatueItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // The id is not range-checked: 154 gives level 1, and 153 would give 0.
    return getItem(row, col, dataId - 153, false);
}

std::shared_ptr<LargeStatueItem> LargeStatueItem::getItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

std::shared_ptr<Item> StoneTotemItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, dataId - 391, false);
}

std::shared_ptr<StoneTotemItem> StoneTotemItem::getItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

// ---- can box ------------------------------------------------------------------------------------

std::shared_ptr<Item> CanBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, dataId - 332, false);
}

std::shared_ptr<CanBoxItem> CanBoxItem::GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

// One level stands for opening the box, so id 336 gives level 4 and 3 bottles.
void CanBoxItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    initAt(row, col, 2, 2, level, isCloneItem);
    initialLevel = level;
    leftBottleNum = level - 1;
    setItemStage(ItemStage::ClosedStage);
}

// init derives both counters from the current level, which is wrong for a worn box, so they are
// overwritten afterwards.
void CanBoxItem::initCopy(CanBoxItem& copy) const {
    copy.init(row(), col(), level(), true);
    copy.initialLevel = initialLevel;
    copy.leftBottleNum = leftBottleNum;
}

// The event is raised before the count drops, so its handlers still see this bottle as left.
void CanBoxItem::hitThis(GameLogic* logic) {
    pulse(ItemState::OnHit);
    if (logic != nullptr) logic->gameEvents.onItemHit(this);
    --leftBottleNum;
}

void CanBoxItem::execItemLogic(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    const HitSource source = hitProperty.hitSource;
    if (itemStage() == ItemStage::ClosedStage) {
        if (source == HitSource::Cat) {
            // Bounded by initialLevel because leftBottleNum shrinks inside the loop. With level 4
            // the levels set are 2, 1 and 0.
            for (int32_t i = 0; i < initialLevel - 1; ++i) {
                setLevel(leftBottleNum - 1);
                hitThis(logic);
                setItemStage(ItemStage::DefaultStage);
            }
        } else if (source != HitSource::DoubleClick && source != HitSource::Swap) {
            pulse(ItemState::OnHit);
            setItemStage(ItemStage::DefaultStage);
        }
        return;
    }
    if (source == HitSource::Cat) {
        while (leftBottleNum >= 1) {
            // Set before hitThis lowers the count, so level and bottles left agree after each
            // turn.
            setLevel(leftBottleNum - 1);
            hitThis(logic);
        }
        return;
    }
    hitThis(logic);
}

void CanBoxItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Count, leftBottleNum);
    GameItem::GetViewData();
}

void CanBoxItem::execDestroy(HitProperty) { clearOtherCells(); }

void CanBoxItem::destroy() {
    // The status must be Destroy before the base runs; the check avoids setting it twice.
    if (!isStatus(GameItemStatus::Destroy)) SetCurItemStatus(GameItemStatus::Destroy, true);
    GameItem::destroy();
}

void CanBoxItem::reuse() {
    // Pooled boxes are used again, so no count may survive.
    initialLevel = 0;
    leftBottleNum = 0;
    MultiCellItem::reuse();
}

}  // namespace Core
