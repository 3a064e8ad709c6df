/*
 * Destruction runs in steps: execDestroy does the logic, execDestroyView the view, and destroy
 * returns the item to its pool if its status is Destroy and no recycle lock is held. When a lock
 * holds that return back, the release of the last lock makes it. Stack items share ownership of
 * one held item and give it back to the cell when they break. Map items pool without a lock, and
 * border items run the steps themselves in RunDestroy.
 */
#include "match3/items/game_item.h"

#include "match3/board/game_cell.h"
#include "match3/config/game_config.h"
#include "match3/board/game_logic.h"
#include "match3/core/match3_exception.h"
#include "match3/core/action_manager.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/view_bridge.h"
#include "match3/core/level_eliminate.h"
#include "match3/items/item_group.h"

namespace Core {

GameItem::GameItem() {
    gameItem_ = this;
    ResetFallFrames();
}

void GameItem::setSubItem_(GameItem* item) {
    _subItem = item != nullptr ? std::static_pointer_cast<GameItem>(item->self()) : nullptr;
}

// Index, total and step time go back together: the step time is entry 0 of the table, matching
// index 0.
void GameItem::ResetFallFrames() {
    fallActionFramesIndex = 0;
    fallActionTotalFrames = 0.0f;
    fallActionFrames = GameConfig::FallActionFramesArray[0];
}

void GameItem::recycleLockSub() {
    // An unbalanced release is refused whole: a negative count would follow
    // the item into its pool and into the next level.
    if (recycleLock_ <= 0) throw Match3Exception("回收锁错误");
    // Example: destroy() with two locks held leaves the item out of its pool; the first release
    // goes from 2 to 1 and does nothing more, the second reaches 0 and makes the return that
    // destroy() skipped. On an item not yet destroyed, a release just lowers the count.
    --recycleLock_;
    if (recycleLock_ == 0 && isStatus(GameItemStatus::Destroy)) returnToPool();
}

void GameItem::init(int32_t row, int32_t col, int32_t w, int32_t h, int32_t level, ItemType type, bool clone) {
    initItemData(row, col, w, h, level, type, clone);
    GenGUID();
}

// The copy must already have been through init: position, size, type, recycle lock and held sub
// item are not taken over. It ends with the source's guid in place of its own.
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
    copy->viewDatabases = source->viewDatabases;
}

void GameItem::destroy() {
    // returnToPool may give up the last other reference while Item::destroy still has to run on
    // this object.
    std::shared_ptr<Item> keep = self();
    if (recycleLock_ == 0 && isStatus(GameItemStatus::Destroy)) returnToPool();
    Item::destroy();
}

bool GameItem::HaveWaterMap() const {
    GameCell* cell = getCell();
    return cell != nullptr && cell->isWater();
}

void GameItem::execDestroy(HitProperty hitProperty) {
    if (GameLogic* logic = GameLogic::Instance) {
        if (logic->itemGroups != nullptr) {
            auto* water = dynamic_cast<IWaterItemGroup*>(logic->itemGroups->GetCurDicItemGroup(EItemGroup::WaterMap, 0));
            if (water != nullptr) water->HideOneWaterWave(row(), col());
        }
        // Items destroyed in the success state no longer add to the activity count.
        if (!logic->fsm.isSuccessState() && logic->levelEliminate)
            logic->levelEliminate->addActivityItemNum(ToInt(itemType), color());
    }
    Item::execDestroy(hitProperty);
}

void GameItem::execDestroyView(HitProperty hitProperty) {
    Item::execDestroyView(hitProperty);
    // A Cleaner hit stops after the base step, so neither bridge call below is made.
    if (hitProperty.hitSource == HitSource::Cleaner) return;
    GameLogic* logic = GameLogic::Instance;
    const bool collected = logic != nullptr && (GameLogicExt::isNeedCollectItem(logic, this) ||
                                                (logic->itemGroups != nullptr && logic->itemGroups->isCropperCollectItem(this)));
    // A collected item's view flies to its goal with the collection clip.
    if (collected)
        ViewBridge::RemoveItemView(GetHashCode());
    else
        ViewBridge::DestroyItemView(GetHashCode(), itemType, hitProperty.hitSource);
}

std::optional<int64_t> GameItem::GetValue(std::string_view name) const {
    if (name == "recycleLock") return recycleLock_;
    if (name == "forbidMatch") return forbidMatch ? 1 : 0;
    if (name == "lowEffect") return lowEffect ? 1 : 0;
    if (name == "beProducedIndex") return beProducedIndex;
    if (name == "fallActionFramesIndex") return fallActionFramesIndex;
    if (name == "IsLineItem") return isLineItem_ ? 1 : 0;
    return Item::GetValue(name);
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

// The check comes before any change, so a refused call leaves the held item in place. An accepted
// item takes over the stack's coordinates.
void StackItem::setSubItem(GameItem* item) {
    if (subItem() != nullptr) throw Match3Exception("subItem 已经存在!");
    setSubItem_(item);
    if (item != nullptr) {
        item->setRow(row());
        item->setCol(col());
    }
}

void StackItem::setSubStackItem(StackItem* item) { setSubItem(item); }

void StackItem::initView() {
    Item::initView();
    if (GameItem* sub = subItem()) sub->SetOnCover();
}

void StackItem::allItemsInitViewAfter() {
    if (GameItem* sub = subItem()) sub->SetOnCover();
    GameItem::allItemsInitViewAfter();
}

void StackItem::execDestroy(HitProperty hitProperty) {
    // The held item goes back before the base logic runs. The stack keeps its own reference,
    // because execDestroyView still has to release that item's view; reuse() lets go of it later.
    if (hasChildItem()) {
        GameItem* sub = subItem();
        GameCell* cell = getCell();
        // The registry has dropped the whole chain; the held item becomes the cell's game item.
        if (cell != nullptr && cell->item() == nullptr) cell->addItem(sub);
        sub->onFallEnd();
    }
    GameItem::execDestroy(hitProperty);
}

void StackItem::execDestroyView(HitProperty hitProperty) {
    GameItem::execDestroyView(hitProperty);
    GameItem* sub = subItem();
    // A held item that is itself destroyed gets no released view.
    if (sub != nullptr && !sub->isStatus(GameItemStatus::Destroy)) sub->initReleaseView();
}

void StackItem::reuse() {
    setSubItem_(nullptr);
    GameItem::reuse();
}

void StackItem::delayReleasedHalfStable() {
    GameLogic* logic = GameLogic::Instance;
    if (!hasChildItem() || logic == nullptr || logic->fallMatchRunner == nullptr) return;
    // The lambda holds the released item and not the stack, which may be back in its pool, with no
    // sub item, once the frame has passed.
    std::shared_ptr<Item> sub = subItem()->self();
    logic->fallMatchRunner->delay(GameLogic::OriFrameToTime(1), [sub] {
        if (sub->isStatus(GameItemStatus::Destroy) || sub->isStatus(GameItemStatus::FallStart)) return;
        sub->SetCurItemStatus(GameItemStatus::HalfStable);
    });
}

void MapItem::init(int32_t row, int32_t col, int32_t level, ItemType type) { init(row, col, 1, 1, level, type); }

void MapItem::init(int32_t row, int32_t col, int32_t w, int32_t h, int32_t level, ItemType type) {
    initItemData(row, col, w, h, level, type, false);
    GenGUID();
}

void MapItem::execDestroyView(HitProperty hitProperty) {
    Item::execDestroyView(hitProperty);
    ViewBridge::RemoveItemView(GetHashCode());
}

// No recycle lock here: the Destroy status alone decides on the return to the pool.
void MapItem::destroy() {
    std::shared_ptr<Item> keep = self();
    if (isStatus(GameItemStatus::Destroy)) returnToPool();
    Item::destroy();
}

void BorderItem::initBorder(int32_t row, int32_t col, BorderDirection dir, ItemType type) {
    direction = dir;
    // Counted by init, not here: the corner pieces are not counted at all.
    setUpItemData(row, col, 0, 0, defaultLevel, type, false);
    GenGUID();
}

void BorderItem::init() {
    if (GameLogic::Instance != nullptr) GameLogic::Instance->AddItemCount(this);
}

void BorderItem::GetViewData() {
    Item::GetViewData();
    viewDatabases.isTopItem = true;
}

void BorderItem::RunDestroy(HitProperty hitProperty) {
    // Keeps the border valid through the calls below, any of which may drop the level's own
    // reference to it.
    std::shared_ptr<Item> keep = self();
    if (GameLogic::Instance != nullptr) GameLogic::Instance->SubItemCount(this);
    execDestroy(hitProperty);
    execDestroyView(hitProperty);
    destroy();
}

void BorderItem::execDestroyView(HitProperty hitProperty) {
    Item::execDestroyView(hitProperty);
    ViewBridge::RemoveItemView(GetHashCode());
}

}  // namespace Core
