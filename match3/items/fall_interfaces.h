#pragma once
// The fall code asks every moving piece whether it spans cells or runs its own
// logic on entering and leaving a cell. Plain colour pieces, most of what
// falls, are neither (nothing derives from ColorItem), so they skip the type
// lookup.

#include "match3/core/class_cast.h"
#include "match3/core/item_type.h"
#include "match3/items/item.h"

namespace Core {

inline bool IsPlainColorPiece(const Item* item) { return item != nullptr && item->itemType == ItemType::Color; }

inline IAreaItem* AreaOf(Item* item) { return IsPlainColorPiece(item) ? nullptr : ClassCast<IAreaItem>(item); }

inline IItemFallLogic* FallHookOf(Item* item) {
    return IsPlainColorPiece(item) ? nullptr : ClassCast<IItemFallLogic>(item);
}

}  // namespace Core
