/*
 * Turns the hits a milk box takes into a paced run of single-bottle losses. execItemLogic compares
 * level() with lastHitLevel, queues one entry per lost level and starts updateLevelDecrease, which
 * raises an item-hit event while bottles are left and schedules itself again while hitCount stays
 * above zero. levelQueue feeds those steps; curtainLevelQueue gets the same values but is drained
 * separately through getCurtainCollectLevel. init has to run first, because each shown count is
 * worked out from initialLevel.
 */
#include "match3/items/milk_box_item.h"

#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/board/hit_manager.h"
#include "match3/config/game_config.h"
#include "match3/items/split_placement.h"

namespace Core {

std::shared_ptr<Item> MilkBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, dataId - 56, false);
}

std::shared_ptr<MilkBoxItem> MilkBoxItem::GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

void MilkBoxItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    initAt(row, col, 2, 2, level, isCloneItem);
    initialLevel = level;
    setFirstCustomData(level);
    lastHitLevel = level;
    hitCount = decreaseCount = 0;
    collectTag = false;
    levelQueue.clear();
    curtainLevelQueue.clear();
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->levelData != nullptr) {
        for (const auto& record : logic->levelData->millBoxs) {
            if (record.row != row || record.col != col) continue;
            if (record.shell) {
                // Behind a shell the level is one above the bottle count: a box of 5 starts at
                // level 6, while initialLevel and lastHitLevel stay at 5.
                setItemStage(ItemStage::ClosedStage);
                setLevel(level + 1);
            }
            break;
        }
    }
}

void MilkBoxItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Count,
                           itemStage() == ItemStage::ClosedStage ? level() - 1 : level());
    GameItem::GetViewData();
}

void MilkBoxItem::queueLostLevel() {
    --lastHitLevel;
    ++hitCount;
    levelQueue.push_back(lastHitLevel);
    curtainLevelQueue.push_back(lastHitLevel);
}

void MilkBoxItem::execItemLogic(HitProperty hitProperty) {
    const bool cat = hitProperty.hitSource == HitSource::Cat;
    if (itemStage() == ItemStage::ClosedStage) {
        pulse(ItemState::OnHit);
        setItemStage(ItemStage::DefaultStage);
        if (!cat) {
            pulse(ItemState::Init);
            // Opening the shell without a cat queues no bottle. The hit data is fetched again
            // because it depends on the stage, and lastHitLevel becomes the base the next hit is
            // compared with.
            _itemHitData = HitManager::getItemHitData(itemType, itemStage());
            lastHitLevel = level();
            return;
        }
        // From lastHitLevel 3 the loop below queues 2, 1 and 0; collectTag then cuts the delay
        // between steps to zero.
        collectTag = true;
        while (lastHitLevel >= 1) queueLostLevel();
        updateLevelDecrease();
        return;
    }
    // With lastHitLevel 5 and level() 3 the loop queues 4 and 3, so a two-level hit becomes two
    // steps.
    if (!cat) {
        while (level() < lastHitLevel) queueLostLevel();
    } else {
        collectTag = true;
        while (lastHitLevel >= 1) queueLostLevel();
    }
    updateLevelDecrease();
    if (level() >= 1) lastHitLevel = level();
}

void MilkBoxItem::updateLevelDecrease() {
    // A hit during a pending delay starts its own step, so an earlier callback can arrive here
    // with hitCount above zero but nothing left to hand out.
    if (levelQueue.empty()) return;
    ++decreaseCount;
    const int32_t left = initialLevel - decreaseCount;
    setFirstCustomData(left);
    pulse(ItemState::OnHit);
    if (left > 0) {
        auto copy = std::static_pointer_cast<MilkBoxItem>(clone());
        // clone() runs init with the box's current level, so the count for this step must be set
        // afterwards.
        copy->setLevel(left);
        if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemHit(copy.get());
        // The copy only carried the count; a handler that wants it keeps a recycle
        // lock. Straight back to the pool: a copy's end would unlink the actions
        // of the hash code it shares with the box.
        copy->SetCurItemStatus(GameItemStatus::Destroy, true);
        if (copy->recycleLock() == 0) copy->returnToPool();
        // Called only to pop the front entry; left already holds the count.
        getItemLevel();
    }
    const float delay = collectTag ? 0.0f : GameConfig::MilkBoxItemHitCollectDelayTime;
    // A step still to come keeps the box (and its queue) out of the pool.
    recycleLockAdd();
    auto keep = std::static_pointer_cast<MilkBoxItem>(self());
    SplitPlacement::OnFallMatchState(delay, [keep] {
        --keep->hitCount;
        if (keep->hitCount > 0) keep->updateLevelDecrease();
        // Released last: a following step has taken its own lock by now, so the count does not
        // touch zero between steps.
        keep->recycleLockSub();
    });
}

int32_t MilkBoxItem::getItemLevel() {
    if (levelQueue.empty()) return -1;
    const int32_t v = levelQueue.front();
    levelQueue.pop_front();
    return v;
}

int32_t MilkBoxItem::getCurtainCollectLevel() {
    if (curtainLevelQueue.empty()) return -1;
    const int32_t v = curtainLevelQueue.front();
    curtainLevelQueue.pop_front();
    return v;
}

// Bottles stand in columns of three: 5 gives (0.375, -0.3). Numbers outside 1 to 9 keep x at 0, so
// 10 gives (0, -0.625).
Point MilkBoxItem::getBottlePosOffest(int32_t bottleNum) {
    float x = 0.0f;
    if (bottleNum >= 1 && bottleNum <= 3)
        x = 0.825f;
    else if (bottleNum >= 4 && bottleNum <= 6)
        x = 0.375f;
    else if (bottleNum >= 7 && bottleNum <= 9)
        x = -0.05f;
    const int32_t m = bottleNum % 3;
    const float y = m == 1 ? -0.625f : m == 2 ? -0.3f : 0.0f;
    return Point(x, y);
}

void MilkBoxItem::reuse() {
    initialLevel = hitCount = decreaseCount = lastHitLevel = 0;
    collectTag = false;
    levelQueue.clear();
    curtainLevelQueue.clear();
    MultiCellItem::reuse();
}

}  // namespace Core
