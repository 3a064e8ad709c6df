#include "match3/items/game_item.h"

#include "match3/board/game_cell.h"
#include "match3/config/game_config.h"
#include "match3/board/game_logic.h"
#include "match3/core/match3_exception.h"
#include "match3/core/action_manager.h"
#include "match3/board/view_bridge.h"

namespace Core {

GameItem::GameItem() { ResetFallFrames(); }

void GameItem::setSubItem_(GameItem* item) {
    _subItem = item != nullptr ? std::static_pointer_cast<GameItem>(item->self()) : nullptr;
}

void GameItem::ResetFallFrames() {
    fallActionFramesIndex = 0;
    fallActionTotalFrames = 0.0f;
    fallActionFrames = GameConfig::FallActionFramesArray[0];
}

void GameItem::recycleLockSub() {
    const int32_t before = recycleLock_;
    --recycleLock_;
    if (before == 1 && isStatus(GameItemStatus::Destroy)) returnToPool();
    if (recycleLock_ < 0) throw Match3Exception("回收锁错误");
}

void GameItem::init(int32_t row, int32_t col, int32_t w, int32_t h, int32_t level, ItemType type, bool clone) {
    initItemData(row, col, w, h, level, type, clone);
    GenGUID();
}

void GameItem::CopyData(GameItem* source, GameItem* copy) {
    copy->setColor(source->color());
    copy->SetCurItemStatus(source->GetCurItemStatus());
    copy->fallActionFrames = source->fallActionFrames;
    copy->forbidMatch = source->forbidMatch;
    copy->guid = source->guid;
    copy->setLevel(source->level());
    copy->setItemStage(source->itemStage());
    copy->lowEffect = source->lowEffect;
    for (int32_t mark : source->itemGenMarks()) copy->SetItemGenMark(mark);
    auto viewCopy = source->viewDatabases.Clone();
    copy->viewDatabases = std::move(*viewCopy);
}

void GameItem::destroy() {
    std::shared_ptr<Item> keep = self();
    if (recycleLock_ == 0 && isStatus(GameItemStatus::Destroy)) returnToPool();
    Item::destroy();
}

void GameItem::execDestroy(HitProperty hitProperty) { Item::execDestroy(hitProperty); }

void GameItem::execDestroyView(HitProperty hitProperty) {
    Item::execDestroyView(hitProperty);
    if (hitProperty.hitSource == HitSource::Cleaner) return;
    ViewBridge::DestroyItemView(GetHashCode(), itemType, hitProperty.hitSource);
}

void GameItem::reuse() {
    Item::reuse();
    ResetFallFrames();
    forbidMatch = false;
    lowEffect = false;
    recycleLock_ = 0;
    beProducedIndex = 0;
    _subItem.reset();
}

void StackItem::setSubItem(GameItem* item) {
    if (subItem() != nullptr) throw Match3Exception("subItem 已经存在!");
    setSubItem_(item);
    if (item != nullptr) {
        item->setRow(row());
        item->setCol(col());
    }
}

void StackItem::setSubStackItem(StackItem* item) { setSubItem(item); }

void MapItem::init(int32_t row, int32_t col, int32_t level, ItemType type) { init(row, col, 1, 1, level, type); }

void MapItem::init(int32_t row, int32_t col, int32_t w, int32_t h, int32_t level, ItemType type) {
    initItemData(row, col, w, h, level, type, false);
    GenGUID();
}

void MapItem::execDestroyView(HitProperty hitProperty) {
    Item::execDestroyView(hitProperty);
    ViewBridge::RemoveItemView(GetHashCode());
}

void MapItem::destroy() {
    std::shared_ptr<Item> keep = self();
    if (isStatus(GameItemStatus::Destroy)) returnToPool();
    Item::destroy();
}

void BorderItem::RunDestroy(HitProperty hitProperty) {
    if (GameLogic::Instance != nullptr) GameLogic::Instance->SubItemCount(this);
    execDestroy(hitProperty);
    execDestroyView(hitProperty);
    destroy();
}

void BorderItem::destroy() {
    std::shared_ptr<Item> keep = self();
    if (isStatus(GameItemStatus::Destroy)) returnToPool();
    // The count was lowered by RunDestroy; only the timers and actions remain.
    stopProtectActions();
    ActionManager::UnlinkRelationObjByKey(guid);
    isClone = false;
}

}  // namespace Core
