#include "match3/core/view_databases.h"

namespace Core {

bool ViewDatabases::TryGetInt(ViewDatabasesKey key, int32_t& out) const {
    auto it = intValues_.find(key);
    if (it == intValues_.end()) return false;
    out = it->second;
    return true;
}

bool ViewDatabases::TryGetFloat(ViewDatabasesKey key, float& out) const {
    auto it = floatValues_.find(key);
    if (it == floatValues_.end()) return false;
    out = it->second;
    return true;
}

const std::vector<RowCol>* ViewDatabases::TryGetRowCols(ViewDatabasesKey key) const {
    auto it = rowColArrays_.find(key);
    return it == rowColArrays_.end() ? nullptr : &it->second;
}

std::unique_ptr<ViewDatabases> ViewDatabases::Clone() const {
    auto copy = std::make_unique<ViewDatabases>();
    copy->row = row;
    copy->col = col;
    copy->itemHashCode = itemHashCode;
    copy->itemType = itemType;
    copy->hitProperty = hitProperty;
    copy->isTopItem = isTopItem;
    for (const auto& [k, v] : intValues_) copy->AddValue(k, v);
    for (const auto& [k, v] : floatValues_) copy->AddValue(k, v);
    for (const auto& [k, v] : rowColArrays_) copy->AddValue(k, v);
    return copy;
}

void ViewDatabases::Reset() {
    row = col = itemHashCode = 0;
    itemType = ItemType::None;
    hitProperty = HitProperty{};
    isTopItem = false;
    intValues_.clear();
    floatValues_.clear();
    rowColArrays_.clear();
}

}  // namespace Core
