/*
 * Keeps the warehouse as one list of function instance ids per object kind, with one entry for
 * each stored copy. Init rebuilds the lists, SetBuildingStorage changes them and the lookups read
 * them, all through KindOf, so a config id and a full object id reach the same list. The tab rule
 * depends only on the outdoor flag that Init sets.
 */
#include "home/edit/least_iso_edit_mode2.h"

#include <algorithm>
#include <string>

#include "runtime/logging/zb_debug.h"

namespace home {

uint64_t LeastIsoEditMode2::KindOf(uint64_t objectId) {
    // Config ids are below 10^10; object ids carry the config id times 10^8.
    constexpr uint64_t kObjectScale = 100000000ull;
    // Config id 1100100001 is below 10^10 and is kept; object id 110010000100000007 divides down
    // to the same 1100100001. Both give the key 110010000100000000.
    const uint64_t config = objectId >= 100 * kObjectScale ? objectId / kObjectScale : objectId;
    return config * kObjectScale;
}

void LeastIsoEditMode2::Init(bool outdoor, const std::vector<WarehouseEntry>& storage) {
    _outdoor = outdoor;
    _stored.clear();
    // An entry of count 0 stores nothing, as a store of 0 copies changes nothing.
    for (const WarehouseEntry& e : storage)
        for (int32_t i = 0; i < e.count; ++i) _stored[KindOf(e.buildId)].push_back(e.functionId);
}

void LeastIsoEditMode2::SetBuildingStorage(uint64_t objectId, uint64_t funcInstanceId, int32_t count, bool refresh) {
    if (count == 0) return;
    const uint64_t kind = KindOf(objectId);
    if (count > 0) {
        auto& list = _stored[kind];
        for (int32_t i = 0; i < count; ++i) list.push_back(funcInstanceId);
    } else {
        auto it = _stored.find(kind);
        if (it == _stored.end()) {
            ZBDebug::LogError("Invalid Storage Change on Object: " + std::to_string(objectId));
            return;
        }
        auto at = std::find(it->second.begin(), it->second.end(), funcInstanceId);
        if (at != it->second.end()) it->second.erase(at);
        // An emptied list is dropped, so a further withdrawal of that kind is logged as invalid
        // instead of passing unnoticed.
        if (it->second.empty()) _stored.erase(it);
    }
    // A count of 0 and a withdrawal of an unknown kind have returned above, so neither raises a
    // refresh.
    if (refresh) ReloadWareHouse();
}

uint64_t LeastIsoEditMode2::GetBuildingFuncId(uint64_t objectId) const {
    auto it = _stored.find(KindOf(objectId));
    // The id stored earliest is given first; 0 stands for nothing stored.
    return it == _stored.end() || it->second.empty() ? 0 : it->second.front();
}

int32_t LeastIsoEditMode2::GetTypeByIndex(int32_t index) const {
    if (index == 0) return 0;
    // Index 0 has already returned, so a negative index fails both tests and gives -1.
    if (_outdoor) return index == 1 ? 17 : index > 1 && index < kOutdoorTabs ? index + 1 : -1;
    // Indoors the tabs after the first hold the room types 11 to 14.
    return index >= 1 && index < kIndoorTabs ? index + 10 : -1;
}

void LeastIsoEditMode2::ReloadWareHouse() {
    if (onStorageChange) onStorageChange();
}

int32_t LeastIsoEditMode2::StoredCount(uint64_t objectId) const {
    auto it = _stored.find(KindOf(objectId));
    return it == _stored.end() ? 0 : static_cast<int32_t>(it->second.size());
}

}  // namespace home
