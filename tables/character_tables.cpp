/*
 * Turns two tables into lookups with different lifetimes. Props stay in the table: the map stores
 * row numbers, and each lookup goes back through the open holder. Furniture types are copied out,
 * strings included, so readers of the list don't depend on the table's memory.
 */
#include "tables/character_tables.h"

#include "tables/table_accessor.h"

namespace tables {

bool HandObjectIndex::InitHandObjectIdMap() {
    map_.clear();
    // A holder that is already open is reused, so a repeated call rebuilds the map from the same
    // table. If opening fails the map stays empty and a later call tries again.
    if (!holder_) holder_ = KeptTable<HandObject::HandObjectConfigTable>::Open(*manager_, kTableName);
    if (!holder_) return false;
    const auto* data = holder_->table->Data();
    map_.reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) map_.try_emplace(data->Get(i)->HandObjectID(), i);
    return true;
}

const HandObject::HandObjectConfig* HandObjectIndex::GetHandObject(int32_t id) const {
    if (id <= 0 || !holder_ || !holder_->isVaild()) return nullptr;
    auto it = map_.find(id);
    if (it == map_.end()) return nullptr;
    return Row(holder_->table->Data(), it->second);
}

std::optional<std::string> HandObjectIndex::PropAsset(int32_t id) const {
    const HandObject::HandObjectConfig* row = GetHandObject(id);
    if (row == nullptr) return std::nullopt;
    std::string_view name = View(row->HandObjectName());
    // Returns before the name check, so a prop without a name gives nothing and logs nothing.
    if (name.empty()) return std::nullopt;
    if (!CheckAssetName(name, kTableName, std::to_string(id), "HandObjectName")) return std::nullopt;
    return std::string(name);
}

std::optional<HandType> HandObjectIndex::Bone(const HandObject::HandObjectConfig& row) {
    int32_t t = row.HandType();
    // Range check before the cast: 0 to 3 are accepted, 4 and negative values give nothing.
    if (t < 0 || t > static_cast<int32_t>(HandType::TmpHand)) return std::nullopt;
    return static_cast<HandType>(t);
}

FurnitureTypeData& FurnitureTypeData::Instance() {
    static FurnitureTypeData instance;
    return instance;
}

void FurnitureTypeData::GetFurTypeBin(bool inEditor) {
    auto& types = _furTypeListData.data;
    // The list itself is the loaded flag, which is why a table without rows is read again on the
    // next call.
    if (!types.empty()) return;
    auto holder = KeptTable<Furniture::FurnitureTypeTable>::Open(*manager_, kTableName, !inEditor);
    if (!holder) return;
    const auto* data = holder->table->Data();
    types.reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) {
        const Furniture::FurnitureType* row = data->Get(i);
        types.push_back({row->TypeID(), std::string(View(row->TypeName())), row->Bubble()});
    }
    // Kept for the rest of the run once it gave types; an empty one goes back
    // so the next call reads the table again.
    if (!types.empty()) holder_ = std::move(holder);
}

}  // namespace tables
