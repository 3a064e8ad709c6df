/*
 * Turns data ids into two-by-two blockers taken from an object pool, and runs their hits, recovery
 * and end. Both kinds keep in preLevel the last level already dealt with and compare against it
 * when a hit arrives. The shooting box ends itself through a delayed callback, while the palette
 * leaves its end to an item group. As the objects are pooled, reuse() clears what an earlier use
 * left behind.
 */
#include "match3/items/shooting_box_items.h"

#include "match3/board/game_logic.h"
#include "match3/items/item_group.h"
#include "match3/items/split_placement.h"

namespace Core {

// ---- shooting box -------------------------------------------------------------------------------

std::shared_ptr<Item> ShootingBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, dataId - 238);
}

std::shared_ptr<ShootingBoxItem> ShootingBoxItem::getItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void ShootingBoxItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    preLevel = level;
    onHitted = false;
    initAt(row, col, 2, 2, level, isCloneItem);
}

void ShootingBoxItem::execItemLogic(HitProperty hitProperty) {
    onHitted = true;
    GameLogic* logic = GameLogic::Instance;
    // The step from 1 to 0 raises no event here: preLevel 4 with level 2 gives two events,
    // preLevel 2 with level 0 gives one and leaves preLevel at 1.
    while (preLevel > 1 && level() < preLevel) {
        if (logic != nullptr) logic->gameEvents.onItemHit(this);
        --preLevel;
    }
    GameItem::execItemLogic(hitProperty);
    if (level() != 0) return;
    auto keep = std::static_pointer_cast<ShootingBoxItem>(self());
    recycleLockAdd();  // the box waits for its end out of the pool
    SplitPlacement::OnFallMatchState(GameLogic::OriFrameToTime(4), [keep, hitProperty] {
        // The box may have been ended in another way during the wait; the lock is released in both
        // cases, so every recycleLockAdd has its match.
        if (!keep->containStatus(GameItemStatus::Destroy)) {
            keep->execDestroyLogic(hitProperty, true, true);
            keep->execDestroyView(hitProperty);
            keep->destroy();
        }
        keep->recycleLockSub();
    });
}

bool ShootingBoxItem::onStableHandler() {
    // preLevel has to rise with the level: if a box regrown from 2 to 3 kept preLevel 2, losing
    // that level again would raise no event.
    if (!onHitted && level() != MaxLevel) {
        setLevel(level() + 1);
        pulse(ItemState::OnRecover);
        ++preLevel;
        if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemCreate(this);
        return true;
    }
    onHitted = false;
    return false;
}

void ShootingBoxItem::reuse() {
    onHitted = false;
    preLevel = 0;
    MultiCellItem::reuse();
}

// ---- colour palette -----------------------------------------------------------------------------

std::shared_ptr<Item> ColorPaletteItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                    int32_t col) {
    return GetItem(row, col, 315 - dataId);
}

std::shared_ptr<ColorPaletteItem> ColorPaletteItem::GetItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void ColorPaletteItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    preLevel = level;
    initAt(row, col, 2, 2, level, isCloneItem);
}

void ColorPaletteItem::execItemLogic(HitProperty hitProperty) {
    GameItem::execItemLogic(hitProperty);
    if (level() == 0) {
        setItemState(ItemState::OnHit);
        // Walks down from the level held after the previous hit: with preLevel 3 it sets 3, 2 and
        // 1 in the OnHit state, then 0 once the state is back to None.
        for (int32_t l = preLevel; l >= 1; --l) setLevel(l);
        setItemState(ItemState::None);
        setLevel(0);
        ItemGroup* group = m_itemGroup();
        // The palette's own group comes first; group 0 of its kind is only the fallback.
        GameLogic* logic = GameLogic::Instance;
        if (group == nullptr && logic != nullptr && logic->itemGroups != nullptr)
            group = logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIColorPalette, 0);
        if (group != nullptr) group->ItemNoticeGroup(this, StableExeState::ESESNull);
    }
    preLevel = level();
}

void ColorPaletteItem::execDestroy(HitProperty hitProperty) {
    GameItem::execDestroy(hitProperty);
    RemoveSelfItem();
}

void ColorPaletteItem::reuse() {
    preLevel = 0;
    MultiCellItem::reuse();
}

}  // namespace Core
