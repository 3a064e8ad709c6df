/*
 * Collects the named rows of the module table with their priorities, sorts them by rank and
 * returns the names alone.
 */
#include "content/formats/module_data_tables.h"

#include <algorithm>

namespace AssetBundleMgr {

std::vector<std::string> ModuleDownloadOrder(const DLCDataTable& table) {
    struct Row {
        std::string name;
        int32_t priority;
    };
    std::vector<Row> rows;
    if (const auto* data = table.Data())
        for (const DLCData* d : *data)
            if (d && d->ModuleName()) rows.push_back({d->ModuleName()->str(), d->Priority()});
    // 0 (no priority) sorts after every positive value.
    auto rank = [](int32_t p) { return p == 0 ? static_cast<int64_t>(INT32_MAX) + 1 : static_cast<int64_t>(p); };
    // The sort must be stable to keep table order among equal ranks; zero ranks as 2147483648,
    // which needs the 64-bit type.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return rank(a.priority) < rank(b.priority); });
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (auto& r : rows) names.push_back(std::move(r.name));
    return names;
}

}  // namespace AssetBundleMgr
