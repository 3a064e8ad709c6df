/*
 * Creates colour bottles and snails from data ids and decides how each reacts to hits and to a
 * settled board. Ids from UpDownProduce use a second number range, so the same item has two ids.
 * Both kinds come from object pools, so init must set again whatever an earlier use may have
 * changed.
 */
#include "match3/items/bottle_items.h"

#include "match3/board/hit_manager.h"

namespace Core {

// ---- colour bottle ------------------------------------------------------------------------------

std::shared_ptr<Item> ColorBottleItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                   int32_t col) {
    return GetItem(dataId, source, row, col);
}

std::shared_ptr<ColorBottleItem> ColorBottleItem::GetItem(int32_t dataId, DataIdSource source, int32_t row,
                                                          int32_t col) {
    ColorType color = ColorType::None;
    // Level 2 without a colour is what remains for an id that matches no branch below.
    int32_t level = 2;
    if (dataId == 169 || (source == DataIdSource::UpDownProduce && dataId == 58)) {
        level = 1;
    } else if (dataId >= 170 && dataId <= 175) {
        // Both ranges give colours 1 to 6: 172 - 169 = 3, and from UpDownProduce 61 - 58 = 3.
        color = static_cast<ColorType>(dataId - 169);
    } else if (source == DataIdSource::UpDownProduce && dataId >= 59 && dataId <= 64) {
        color = static_cast<ColorType>(dataId - 58);
    }
    auto item = ObjectPool().getItem();
    item->init(row, col, color, level, false);
    return item;
}

void ColorBottleItem::init(int32_t row, int32_t col, ColorType color, int32_t level, bool isCloneItem) {
    setColor(color);
    PooledItem::init(row, col, level, isCloneItem);
    setItemStage(level == 1 ? ItemStage::TriggerStage : ItemStage::DefaultStage);
    forbidMatch = true;
}

// A level 1 bottle takes any hit. Above that, the hit must have the bottle's colour, unless its
// hit info ignores colour or has a damage level of at least 1001; an id without info leaves only
// the colour test.
bool ColorBottleItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    if (level() == 1) return true;
    const HitInfo* info = HitManager::getHitInfo(hitInfoId);
    if (info != nullptr && (info->damageLevel > 1000 || info->ignoreColor)) return true;
    return hitProperty.colorType == color();
}

void ColorBottleItem::execItemLogic(HitProperty hitProperty) {
    // The stage is set before the base logic runs, so that logic already sees the trigger stage.
    if (level() == 1) setItemStage(ItemStage::TriggerStage);
    GameItem::execItemLogic(hitProperty);
}

// ---- snail --------------------------------------------------------------------------------------

std::shared_ptr<Item> SnailItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                             int32_t col) {
    auto item = ObjectPool().getItem();
    // Either range gives the level directly: 66 - 64 = 2 and 177 - 175 = 2.
    item->init(row, col, source == DataIdSource::UpDownProduce ? dataId - 64 : dataId - 175, false);
    return item;
}

void SnailItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    PooledItem::init(row, col, level, isCloneItem);
    OnHit = false;
}

void SnailItem::execItemLogic(HitProperty hitProperty) {
    OnHit = true;
    GameItem::execItemLogic(hitProperty);
}

// A snail made above the maximum (ids 178 and 67) keeps its level: regrowth only climbs to the maximum.
bool SnailItem::isForceEnterStableHandler() const { return !OnHit && level() < MaxLevel; }

bool SnailItem::onStableHandler() {
    // The same test as in isForceEnterStableHandler; keep the two in step. A snail that was hit
    // skips this regrowth, and clearing OnHit below lets it grow at the next call. True means that
    // it grew.
    if (!OnHit && level() < MaxLevel) {
        setLevel(level() + 1);
        setItemState(ItemState::OnRecover);
        setItemState(ItemState::None);
        return true;
    }
    OnHit = false;
    return false;
}

void SnailItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    // The factor falls as the level rises: 2 at level 1, 1 at level 2 and 0 at level 3.
    levelFactor = 3 - level();
    entryName = "Snail_Decay";
}

}  // namespace Core
