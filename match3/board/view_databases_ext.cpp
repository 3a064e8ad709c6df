/*
 * Flattens the swap partner into plain key and value entries, so that view code can read them
 * without holding the item.
 */
#include "match3/board/view_databases_ext.h"

#include "match3/core/view_databases.h"
#include "match3/items/item.h"
#include "match3/items/special_items.h"

namespace Core {

void ViewDatabasesExt::SwapWithItemProgress(ViewDatabases& viewDatabases, const Item* swapItem) {
    // Without a partner not even HasSwapWithItem is written, so a missing key means no partner.
    if (swapItem == nullptr) return;
    viewDatabases.AddValue(ViewDatabasesKey::HasSwapWithItem, true);
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemType, ToInt(swapItem->itemType));
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemRow, swapItem->row());
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemCol, swapItem->col());
    const auto* line = dynamic_cast<const LineItem*>(swapItem);
    // Written for every partner: a column line and a non-line item both give false.
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemLineIsRow, line != nullptr && line->lineType() == LineType::Row);
}

}  // namespace Core
