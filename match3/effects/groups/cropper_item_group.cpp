/*
 * Lists the croppers standing on the record's path cells and feeds them from two game events,
 * pieces destroyed and pieces taken by the cleaner. An event gives its piece to one cropper at
 * most. In the stable phase CanExeStableEffect gathers the full, resting croppers and StableEffect
 * schedules their starts from that list, so the check has to run before the effect.
 */
#include "match3/effects/groups/cropper_item_group.h"

#include <algorithm>

#include "match3/items/game_item.h"

namespace Core {

void CropperItemGroup::Init(const ItemGroupInitData& data) {
    logic_ = GameLogic::Instance;
    if (data.record == nullptr || logic_ == nullptr) return;
    pathData = data.record;
    // The dynamic path wins when a record carries both; with neither, the list stays empty but the
    // events are still subscribed.
    if (data.record->dynamicPath) initPathItems(*data.record->dynamicPath);
    else if (data.record->path) initPathItems(*data.record->path);
    collectFullCropperItem.clear();
    // The handlers capture this, so they also hold a weak reference to this token. Once OnDestroy
    // resets it, lock() yields null and a later event does nothing.
    alive_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = alive_;
    logic_->gameEvents.onItemDestroy.add([this, alive](Item* item) {
        if (alive.lock()) onGameItemCollect(item);
    });
    logic_->gameEvents.onGameItemCollectByCleaner.add([this, alive](GameItem* item, int32_t) {
        if (alive.lock()) onGameItemCollect(item);
    });
}

void CropperItemGroup::initPathItems(std::span<const RowCol> cells) {
    std::vector<RowCol> ordered(cells.begin(), cells.end());
    // Board order replaces record order here: cells (0,3), (0,0) are visited as (0,0), (0,3).
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](RowCol a, RowCol b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    for (RowCol at : ordered) {
        GameCell* cell = groups::CellAt(logic_, at);
        GameItem* item = cell != nullptr ? cell->item() : nullptr;
        auto* cropper = dynamic_cast<ICropperItem*>(item);
        if (cropper == nullptr || listed(cropper)) continue;
        item->InitGroup(this);
        CropperItemList.push_back(cropper);
    }
}

bool CropperItemGroup::listed(const ICropperItem* cropper) const {
    return std::find(CropperItemList.begin(), CropperItemList.end(), cropper) != CropperItemList.end();
}

void CropperItemGroup::ItemNoticeGroup(Item* item, StableExeState) {
    auto* cropper = dynamic_cast<ICropperItem*>(item);
    // Both lists are purged, because a pointer left in the second would still be scheduled by
    // StableEffect. An item that is no cropper casts to null and removes nothing.
    CropperItemList.erase(std::remove(CropperItemList.begin(), CropperItemList.end(), cropper), CropperItemList.end());
    collectFullCropperItem.erase(std::remove(collectFullCropperItem.begin(), collectFullCropperItem.end(), cropper),
                                 collectFullCropperItem.end());
}

bool CropperItemGroup::isCollectingColor(ColorType color) {
    for (ICropperItem* c : CropperItemList)
        if (c->GetTargetColorType() == color && !c->CollectEnd()) return true;
    return false;
}

void CropperItemGroup::onGameItemCollect(Item* piece) {
    if (piece == nullptr || piece->itemType != ItemType::Color) return;
    GameItem* g = piece->asGameItem();
    if (g == nullptr) return;
    tempCropperItems.clear();
    for (ICropperItem* c : CropperItemList)
        if (c->GetTargetColorType() == piece->color() && !c->CollectEnd() && c->getCanCollect())
            tempCropperItems.push_back(c);
    if (tempCropperItems.empty()) return;
    // The lowest sort id wins; the stable sort lets equal ids keep board order.
    std::stable_sort(tempCropperItems.begin(), tempCropperItems.end(),
                     [](const ICropperItem* a, const ICropperItem* b) { return a->GetSortId() < b->GetSortId(); });
    tempCropperItems.front()->GetNeedColor(g);
}

bool CropperItemGroup::CanExeStableEffect() {
    collectFullCropperItem.clear();
    // A full cropper that is already driving is left out, which keeps a later stable phase from
    // starting it twice.
    for (ICropperItem* c : CropperItemList)
        if (c->CollectEnd() && c->isNotMoving()) collectFullCropperItem.push_back(c);
    return !collectFullCropperItem.empty();
}

void CropperItemGroup::StableEffect() {
    m_StableExeState = StableExeState::ESESExeEnd;
    for (ICropperItem* c : collectFullCropperItem) {
        groups::After(logic_, c->getDelayTime(), [this, c] {
            // A cropper that has left the board meanwhile is no longer listed.
            if (listed(c)) c->StartMove();
        });
    }
    collectFullCropperItem.clear();
}

}  // namespace Core
