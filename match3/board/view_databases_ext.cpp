#include "match3/board/view_databases_ext.h"

#include "match3/core/view_databases.h"
#include "match3/items/item.h"
#include "match3/items/special_items.h"

namespace Core {

void ViewDatabasesExt::SwapWithItemProgress(ViewDatabases& viewDatabases, const Item* swapItem) {
    if (swapItem == nullptr) return;
    viewDatabases.AddValue(ViewDatabasesKey::HasSwapWithItem, true);
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemType, swapItem->itemType);
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemRow, swapItem->row());
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemCol, swapItem->col());
    viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemLineIsRow, false);
    if (const auto* line = dynamic_cast<const LineItem*>(swapItem); line != nullptr && line->lineType == LineItem::Row)
        viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemLineIsRow, true);
}

}  // namespace Core
