/*
 * Holds the slot's border item, lowers its level on a hit, and empties the slot when that destroys
 * it.
 */
#include "match3/board/game_border_cell.h"

#include "match3/items/game_item.h"
#include "match3/items/items_manager.h"

namespace Core {

void GameBorderCell::setBorderItem(BorderItem* item) {
    ItemsManager::NoteBoardChange();
    borderItem_ = item != nullptr ? std::static_pointer_cast<BorderItem>(item->self()) : nullptr;
}

void GameBorderCell::onHit(int32_t guid, const HitInfo* hitInfo, HitProperty hitProperty) {
    // This second reference keeps the item alive after the slot is cleared, since RunDestroy is
    // still to be called on it.
    std::shared_ptr<BorderItem> keep = borderItem_;
    BorderItem* item = keep.get();
    if (item == nullptr) return;
    // A stage without hit data ignores the hit.
    if (HitManager::getItemHitData(item->itemType, item->itemStage()) == nullptr) return;
    HitResult result = item->subLevel(guid, hitInfo, hitProperty, RowCol(row, col));
    if (result == HitResult::Destroyed) {
        // The slot is empty before the item's destroy logic runs.
        setBorderItem(nullptr);
        item->RunDestroy(hitProperty);
    }
}

}  // namespace Core
