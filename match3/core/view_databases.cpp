/*
 * Implements the reading, removal, cloning and resetting of the store. Reads go through two
 * helpers: Find copies a plain value out, FindArray hands back a pointer into the table. Removal
 * and reset touch all eight tables, since one key may live in several of them.
 */
#include "match3/core/view_databases.h"

namespace Core {

namespace {
// Writes out on a miss as well, so whatever the caller had there is replaced by absent.
template <class T>
bool Find(const ViewDatabasesTable<T>& table, ViewDatabasesKey key, T& out, T absent) {
    const T* found = table.find(key);
    out = found == nullptr ? absent : *found;
    return found != nullptr;
}
// The pointer refers to the table's own array, so it is good only while the entry stays in place.
template <class T>
bool FindArray(const ViewDatabasesTable<T>& table, ViewDatabasesKey key, const T*& out) {
    out = table.find(key);
    return out != nullptr;
}
}  // namespace

bool ViewDatabases::TryGetValue(ViewDatabasesKey key, int32_t& out) const { return Find(datas_, key, out, 0); }
bool ViewDatabases::TryGetValue(ViewDatabasesKey key, float& out) const { return Find(dataFloats_, key, out, 0.0f); }

bool ViewDatabases::TryGetValue(ViewDatabasesKey key, bool& out) const {
    int32_t v = 0;
    const bool found = Find(datas_, key, v, 0);
    // A stored 5 reads as false although the key is reported as found.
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

std::unique_ptr<ViewDatabases> ViewDatabases::Clone() const { return std::make_unique<ViewDatabases>(*this); }

// The header fields and tables are emptied, but written_ stays: cleared tables still hold freed
// entries, and a clear bit would claim they have none.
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
