#include "match3/core/view_databases.h"

namespace Core {

namespace {
template <class Map, class T>
bool Find(const Map& map, ViewDatabasesKey key, T& out, T absent) {
    auto it = map.find(key);
    if (it == map.end()) {
        out = absent;
        return false;
    }
    out = it->second;
    return true;
}
template <class Map, class T>
bool FindArray(const Map& map, ViewDatabasesKey key, const T*& out) {
    auto it = map.find(key);
    out = it == map.end() ? nullptr : &it->second;
    return out != nullptr;
}
}  // namespace

bool ViewDatabases::TryGetValue(ViewDatabasesKey key, int32_t& out) const { return Find(datas_, key, out, 0); }
bool ViewDatabases::TryGetValue(ViewDatabasesKey key, float& out) const { return Find(dataFloats_, key, out, 0.0f); }

bool ViewDatabases::TryGetValue(ViewDatabasesKey key, bool& out) const {
    int32_t v = 0;
    const bool found = Find(datas_, key, v, 0);
    out = v == 1;
    return found;
}

bool ViewDatabases::TryGetValue(ViewDatabasesKey key, RowCol& out) const {
    return Find(rowColDatas_, key, out, RowCol(0, 0));
}
bool ViewDatabases::TryGetValue(ViewDatabasesKey key, Point& out) const {
    return Find(pointsDatas_, key, out, Point(0, 0));
}
bool ViewDatabases::TryGetValue(ViewDatabasesKey key, const std::vector<int32_t>*& out) const {
    return FindArray(intArrayDatas_, key, out);
}
bool ViewDatabases::TryGetValue(ViewDatabasesKey key, const std::vector<RowCol>*& out) const {
    return FindArray(rowColArrayDatas_, key, out);
}
bool ViewDatabases::TryGetValue(ViewDatabasesKey key, const std::vector<Point>*& out) const {
    return FindArray(pointArrayDatas_, key, out);
}
bool ViewDatabases::TryGetValue(ViewDatabasesKey key, const std::vector<ColorType>*& out) const {
    return FindArray(colorArrayDatas_, key, out);
}

void ViewDatabases::RemoveValue(ViewDatabasesKey key) {
    datas_.erase(key);
    dataFloats_.erase(key);
    intArrayDatas_.erase(key);
    rowColDatas_.erase(key);
    pointsDatas_.erase(key);
    rowColArrayDatas_.erase(key);
    pointArrayDatas_.erase(key);
    colorArrayDatas_.erase(key);
}

std::unique_ptr<ViewDatabases> ViewDatabases::Clone() const {
    auto copy = std::make_unique<ViewDatabases>();
    copy->row = row;
    copy->col = col;
    copy->itemType = itemType;
    copy->hitProperty = hitProperty;
    copy->isTopItem = isTopItem;
    copy->itemHashCode = itemHashCode;
    for (const auto& [k, v] : datas_) copy->AddValue(k, v);
    for (const auto& [k, v] : dataFloats_) copy->AddValue(k, v);
    for (const auto& [k, v] : intArrayDatas_) copy->AddValue(k, &v);
    for (const auto& [k, v] : rowColDatas_) copy->AddValue(k, v);
    for (const auto& [k, v] : pointsDatas_) copy->AddValue(k, v);
    for (const auto& [k, v] : rowColArrayDatas_) copy->AddValue(k, &v);
    for (const auto& [k, v] : pointArrayDatas_) copy->AddValue(k, &v);
    for (const auto& [k, v] : colorArrayDatas_) copy->AddValue(k, &v);
    return copy;
}

void ViewDatabases::Reset() {
    row = col = itemHashCode = 0;
    itemType = ItemType::None;
    hitProperty = HitSystem::HitProperty{};
    isTopItem = false;
    datas_.clear();
    dataFloats_.clear();
    intArrayDatas_.clear();
    rowColDatas_.clear();
    pointsDatas_.clear();
    rowColArrayDatas_.clear();
    pointArrayDatas_.clear();
    colorArrayDatas_.clear();
}

}  // namespace Core
