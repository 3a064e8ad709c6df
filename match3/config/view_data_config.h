#pragma once
// The in-level view configuration as the logic reads it: per item type the
// view clip table whose custom values give the items' timing parameters.
// Filled while a level loads; read by the logic thread afterwards.

#include <memory>
#include <string>
#include <unordered_map>

#include "match3/core/item_type.h"
#include "match3/config/view_config_table_cache.h"

namespace Core {

class ViewDataConfig {
public:
    static void SetItemViewConfig(ItemType itemType, std::shared_ptr<const ViewConfigTableCache> table);
    static void Clear();
    // The named value of the item type's view configuration, 0 when the type or key is missing.
    static float GetCustomData(ItemType itemType, const std::string& key);
};

}  // namespace Core
