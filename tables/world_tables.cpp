/*
 * Copies the rows of the camera and area tables into plain structs, which the lookups then answer
 * from. Camera rows go into a map by MapID. Area rows pass a room filter, a repeat check and a
 * slot check in that order, and then their names are checked and given suffixes through the shared
 * text builder. Load must come before the lookups, which give nothing for an unknown key.
 */
#include "tables/world_tables.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/pools/byte_builder.h"
#include "tables/table_accessor.h"

namespace tables {

bool CameraMapTable::Load(bool isPad) {
    // Cleared before the open, so after a failed load Get finds no row, even if an earlier load
    // had filled the map.
    rows_.clear();
    duplicates_.clear();
    auto holder = KeptTable<CameraData::camera_map_structTable>::Open(*manager_, isPad ? kPadTableName : kTableName);
    if (!holder) return false;
    const auto* data = holder->table->Data();
    for (uint32_t i = 0; i < Length(data); ++i) {
        const CameraData::camera_map_struct* r = data->Get(i);
        // A MapID met three times is listed twice in duplicates_.
        if (rows_.count(r->MapID())) {
            duplicates_.push_back(r->MapID());
            continue;
        }
        CameraMapSettings s;
        s.PosX = At(r->Pos(), 0);
        s.PosY = At(r->Pos(), 1);
        s.DefaultSize = r->DefaultSize();
        s.EnterStartSize = r->EnterStartSize();
        s.EnterEndSize = r->EnterEndSize();
        s.ReturnCameraSize = r->ReturnCameraSize();
        s.ReturnCameraDuration = r->ReturnCameraDuration();
        s.MaxZoom = r->MaxZoom();
        s.MinZoom = r->MinZoom();
        s.FlexMaxZoom = r->FlexMaxZoom();
        s.FlexMinZoom = r->FlexMinZoom();
        s.ZoomDuration = r->ZoomDuration();
        s.InertiaMax = r->InertiaMax();
        s.InertiaScaleFactor = r->InertiaScaleFactor();
        rows_.emplace(r->MapID(), s);
    }
    return true;
}

std::optional<CameraMapSettings> CameraMapTable::Get(int32_t mapId) const {
    auto it = rows_.find(mapId);
    if (it == rows_.end()) return std::nullopt;
    return it->second;
}

namespace {

// A checked name with a suffix, composed in the shared text builder: the
// string's bytes are copied in by the holder's one-shot mode.
std::optional<std::string> Named(config::BlobTableBase& holder, const flatbuffers::String* s, const char* suffix,
                                 const std::string& table, int32_t areaId, const char* column) {
    std::string_view name = View(s);
    if (name.empty()) return std::nullopt;
    if (!CheckAssetName(name, table, std::to_string(areaId), column)) return std::nullopt;
    holder.ActiveByteBuilder();
    std::optional<std::vector<uint8_t>> copy = GetArray(holder, s);
    if (copy) {
        // Too long for the builder: composed from the copy.
        return std::string(copy->begin(), copy->end()) + suffix;
    }
    // The name's bytes are already in the builder, so the suffix lands right after them: "Fur/A1"
    // and "_c.bin" give "Fur/A1_c.bin".
    Code::Texts::ByteBuilder::Append(suffix);
    return Code::Texts::ByteBuilder::ToString(0);
}

}  // namespace

bool AreaConfigIndex::Load(const std::string& areaLocation, int32_t worldId, std::optional<int32_t> roomId) {
    const std::string table = areaLocation + ".bin";
    KeptTable<AreaConfigTables::AreaConfigTable> holder(manager_->LoadNativeBinaryTableAsync<AreaConfigTables::AreaConfigTable>(table).get());
    if (holder && (!holder->isVaild() || holder->table == nullptr)) holder.reset();
    // This return comes before the clears, so a failed load keeps the areas of an earlier one.
    if (!holder) return false;
    areas_.clear();
    bySlot_.clear();
    std::unordered_set<int32_t> seen;
    const auto* data = holder->table->Data();
    const uint32_t count = Length(data);
    // Counted before any row is filtered; the same count limits the slots, with or without a room.
    rowCount_ = count;
    for (uint32_t i = 0; i < count; ++i) {
        const AreaConfigTables::AreaConfig* r = data->Get(i);
        const int32_t id = r->AreaID();
        // World 2 with room 2 takes only AreaID 2 + 2 * 100 + 10000 = 10202. The sum is made in 64
        // bits so that large ids cannot overflow.
        if (roomId && int64_t{id} != int64_t{*roomId} + int64_t{worldId} * 100 + 10000) continue;
        // Ids are recorded before the slot check, so repeating a row skipped for its slot logs
        // this warning, not the slot message.
        if (!seen.insert(id).second) {
            LogTableWarning(kRepeatWarning);
            continue;
        }
        const int32_t slot = id % 100;
        // A negative AreaID gives a remainder of 0 or below, so that test must come before the
        // cast to unsigned. Of 10101 and 10201, which share slot 1, the first keeps it.
        if (slot <= 0 || static_cast<uint32_t>(slot) > count || bySlot_.count(slot)) {
            LogTableWarning(table + ": row " + std::to_string(id) + ": AreaID selects slot " + std::to_string(slot) +
                            ", outside 1.." + std::to_string(count) + " or taken, skipped");
            continue;
        }
        AreaTables a;
        a.AreaID = id;
        a.slot = slot;
        if (auto c = Named(*holder, r->FurnitureLocation(), "_c.bin", table, id, "FurnitureLocation")) {
            a.furnitureTables.push_back(*c);
            // The same string has just passed the same check, so the result is used without a
            // test.
            a.furnitureTables.push_back(*Named(*holder, r->FurnitureLocation(), "_p.bin", table, id, "FurnitureLocation"));
        }
        a.furnitureIcon = Named(*holder, r->FurnitureIcon(), ".bin", table, id, "FurnitureIcon");
        a.cover = Named(*holder, r->Cover(), ".bin", table, id, "Cover");
        a.fidToCover = Named(*holder, r->FidToCover(), ".bin", table, id, "FidToCover");
        a.navigation = Named(*holder, r->Navigation(), ".bin", table, id, "Navigation");
        a.furnitureRG = Named(*holder, r->FurnitureRG(), ".bin", table, id, "FurnitureRG");
        a.click = Named(*holder, r->Click(), kTemplateExtension, table, id, "Click");
        a.IsNavDefaultExist = r->IsNavDefaultExist();
        if (r->MainMapIDs()) a.MainMapIDs.assign(r->MainMapIDs()->begin(), r->MainMapIDs()->end());
        if (r->BGM()) a.BGM.assign(r->BGM()->begin(), r->BGM()->end());
        if (r->BGMWeight()) a.BGMWeight.assign(r->BGMWeight()->begin(), r->BGMWeight()->end());
        uint32_t music = std::min(Length(r->BGM()), Length(r->BGMWeight()));
        for (uint32_t j = 0; j < music; ++j) a.bgm.push_back({r->BGM()->Get(j), r->BGMWeight()->Get(j)});
        // Taken before the push, the size is the index of the element added next. An index stays
        // right when areas_ grows and moves its elements; a pointer would not.
        bySlot_.emplace(slot, areas_.size());
        areas_.push_back(std::move(a));
    }
    return true;
}

// The pointer goes into areas_, so the next successful Load makes it invalid.
const AreaTables* AreaConfigIndex::Slot(int32_t slot) const {
    auto it = bySlot_.find(slot);
    return it == bySlot_.end() ? nullptr : &areas_[it->second];
}

}  // namespace tables
