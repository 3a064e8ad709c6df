#include "match3/config/view_data_config.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
std::unordered_map<int32_t, std::shared_ptr<const ViewConfigTableCache>>& tables() {
    static auto* m = new std::unordered_map<int32_t, std::shared_ptr<const ViewConfigTableCache>>();
    return *m;
}
}  // namespace

void ViewDataConfig::SetItemViewConfig(ItemType itemType, std::shared_ptr<const ViewConfigTableCache> table) {
    std::lock_guard<std::mutex> lock(g_mutex);
    tables()[ToInt(itemType)] = std::move(table);
}

void ViewDataConfig::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    tables().clear();
}

float ViewDataConfig::GetCustomData(ItemType itemType, const std::string& key) {
    std::shared_ptr<const ViewConfigTableCache> table;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = tables().find(ToInt(itemType));
        if (it == tables().end()) return 0.0f;
        table = it->second;
    }
    return table ? table->GetCustomValue(key) : 0.0f;
}

}  // namespace Core
