/*
 * Keeps the stored building kinds of a home edit session and the sorted tabs that show them. Init
 * loads entries through SetBuildingStorage, then takes the baseline IsChanged compares with. Later
 * changes take the same path: copies go in or out of _storages, the tabs follow when a kind
 * appears or disappears, the net goes into _actions, and onStorageChange fires. The row hooks
 * supply types, grade and the indoor flag, so they must be set before Init for kinds to land in
 * tabs.
 */
#include "storyworld/home_shell/iso_edit_mode2.h"

#include <algorithm>
#include <string>

#include "home/remote/i_owned_build_data_manager.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/world_data/utility.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"

namespace storyworld {

namespace {

// GetBuildingsByIndex returns a reference, so an index past the tabs needs an empty tab that
// outlives the call.
const IsoEditMode2::Tab kIsoEditNoTab;

}  // namespace

// Slot i of _inDoor holds the indoor tab of type i + 1, or -1 for none: slot 10 puts type 11 in
// tab 1. _fieldId is 1400001010 * StorageScale, already in the form ResetObjectId returns, so it
// compares directly with tab entries.
IsoEditMode2::IsoEditMode2() : _fieldId(140000101000000000ull), _inDoor{0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 3, 4} {
    // The scripts' build-detail manager knows what each house holds; a
    // failing script counts as an empty house.
    hasFurnitureInHouse = [](uint32_t configId) {
        try {
            home::IOwnedBuildDataManager* owned = home::NewHomeSystemDataManager::Instance().GetOwnedBuildDataManager(false);
            return owned != nullptr && owned->HasFurnitureInHouse(configId);
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("IsoEditMode2 HasFurnitureInHouse: ") + e.what());
            return false;
        }
    };
}

// The hook keeps the raw pointer, so the manager must outlive it or be dropped by passing null.
// Without the hook each kind counts as unlisted.
void IsoEditMode2::FmBuildManager(home::FMBuildManager* manager) {
    if (manager == nullptr) {
        buildingRow = nullptr;
        return;
    }
    buildingRow = [manager](uint32_t configId) -> std::optional<BuildingRow> {
        const Farm::FMBuild* row = nullptr;
        if (!manager->GetAttributes(configId, row) || row == nullptr) return std::nullopt;
        return BuildingRow{home::FMBuildManager::Types(*row), row->Grade()};
    };
}

void IsoEditMode2::FmBuildRestrictionAttributesManager(home::FmBuildRestrictionAttributesManager* manager) {
    if (manager == nullptr) {
        indoorRow = nullptr;
        return;
    }
    indoorRow = [manager](uint32_t configId) {
        const auto* row = manager->GetAttributes(configId);
        return row != nullptr && row->Indoor();
    };
}

// Drops what lies below the config id, so all facings share one key: 110010000100000003 unpacks to
// 1100100001 and comes back as 110010000100000000.
uint64_t IsoEditMode2::ResetObjectId(uint64_t id) {
    return static_cast<uint64_t>(home::Utility::UnpackObjectIdToConfigObjectId(id)) * StorageScale;
}

void IsoEditMode2::Init(bool isOutdoor, const std::vector<home::WarehouseEntry>& storage) {
    _warehouse.clear();
    _storages.clear();
    // The flag and the tab count must be in place before the loop: GetIndex reads the flag, and
    // AddToWarehouse ignores an index past the tabs.
    _isOutdoor = isOutdoor;
    _warehouse.resize(isOutdoor ? OutdoorTabs : IndoorTabs);
    // Loading is not a change: no actions until the copy below is taken.
    _actions.clear();
    for (const home::WarehouseEntry& e : storage) SetBuildingStorage(e.buildId * StorageScale, e.functionId, e.count, true);
    _orgStorages = _storages;
    _actions.clear();
}

// Gives one tab per type in the row's order, -1 where a type has none. Types {3, 17} give {2, 1}
// outdoors and {-1, -1} indoors, where type 11 gives 1.
std::vector<int32_t> IsoEditMode2::GetIndex(uint64_t id) const {
    const uint32_t config = home::Utility::UnpackObjectIdToConfigObjectId(id);
    std::optional<BuildingRow> row = buildingRow ? buildingRow(config) : std::nullopt;
    if (!row) {
        Debug::LogError("Invalid Object ID: " + std::to_string(id));
        return {-1};
    }
    if (row->types.empty()) row->types = {home::FMBuildManager::kDefaultType};
    std::vector<int32_t> tabs;
    tabs.reserve(row->types.size());
    for (int32_t t : row->types) {
        int32_t tab = -1;
        if (t >= 0 && t <= 2) {
            tab = 0;
        } else if (t == HouseType) {
            tab = _isOutdoor ? 1 : _inDoor[1];
        } else if (t >= 3 && t <= 14) {
            tab = _isOutdoor ? t - 1 : _inDoor[t - 1];
        }
        tabs.push_back(tab);
    }
    return tabs;
}

bool IsoEditMode2::CheckIsInDoor(uint64_t id) const {
    return indoorRow && indoorRow(home::Utility::UnpackObjectIdToConfigObjectId(id));
}

// Tabs list kinds, not copies, so they change only when a kind's first copy arrives or its last
// one leaves. A num of 0 returns without an event; a take-out that finds no matching funcId
// records no action but still fires the event.
void IsoEditMode2::SetBuildingStorage(uint64_t id, uint64_t funcId, int32_t num, bool refresh) {
    if (num == 0) return;
    const uint64_t sid = ResetObjectId(id);
    const std::vector<int32_t> tabs = GetIndex(sid);
    // Untabbed kinds are stored and counted all the same. The first type's tab decides, and
    // indoors the Indoor flag must be set too.
    const bool untabbed = tabs.empty() || tabs[0] == -1 || (!_isOutdoor && !CheckIsInDoor(sid));
    int32_t change = num;
    auto it = _storages.find(sid);
    if (it != _storages.end()) {
        std::vector<uint64_t>& list = it->second;
        if (num < 0) {
            // Up to -num copies, and only what went is recorded: the record and the copies agree.
            int32_t removed = 0;
            for (int32_t k = 0; k < -static_cast<int64_t>(num); ++k) {
                auto at = std::find(list.begin(), list.end(), funcId);
                if (at == list.end()) break;
                list.erase(at);
                ++removed;
            }
            change = -removed;
        } else {
            list.insert(list.end(), static_cast<size_t>(num), funcId);
        }
        if (list.empty()) {
            // An emptied list must not stay: AreDictionariesEqual compares key counts, so a
            // leftover key would read as a change.
            _storages.erase(it);
            for (int32_t t = 0; t < static_cast<int32_t>(_warehouse.size()); ++t) RemoveFromWarehouse(t, sid);
        }
    } else {
        if (num < 0) {
            ZBDebug::LogError("Invalid Storage Change on Object: " + std::to_string(sid));
            return;
        }
        _storages.emplace(sid, std::vector<uint64_t>(static_cast<size_t>(num), funcId));
        std::optional<BuildingRow> row =
            buildingRow ? buildingRow(home::Utility::UnpackObjectIdToConfigObjectId(sid)) : std::nullopt;
        const int32_t grade = row ? row->grade : 0;
        if (!untabbed) {
            // Tab 0 collects each tabbed kind, so the loop skips it and it is filled once
            // afterwards; types {0, 3} would otherwise be able to enter it twice.
            for (int32_t t : tabs)
                if (t > 0) AddToWarehouse(t, sid, grade);
            AddToWarehouse(0, sid, grade);
        }
    }
    if (change != 0) SetActions(sid, change);
    if (refresh) ReloadWareHouse();
}

// Inserts before the first entry of a strictly lower grade, so equal grades keep their order of
// arrival. The field goes to the front whatever its own grade.
void IsoEditMode2::AddToWarehouse(int32_t index, uint64_t id, int32_t grade) {
    if (index < 0 || index >= static_cast<int32_t>(_warehouse.size())) return;
    Tab& tab = _warehouse[static_cast<size_t>(index)];
    if (tab.empty()) {
        tab.emplace_back(id, grade);
        return;
    }
    if (id == _fieldId) {
        tab.insert(tab.begin(), {id, grade});
        return;
    }
    for (auto at = tab.begin(); at != tab.end(); ++at) {
        // The field's entry keeps its row grade but sorts as 6: a later grade 6 lands behind it, a
        // grade 7 ahead of it.
        const int32_t g = at->first == _fieldId ? FieldGrade : at->second;
        if (g < grade) {
            tab.insert(at, {id, grade});
            return;
        }
    }
    tab.emplace_back(id, grade);
}

void IsoEditMode2::RemoveFromWarehouse(int32_t index, uint64_t id) {
    if (index < 0 || index >= static_cast<int32_t>(_warehouse.size())) return;
    Tab& tab = _warehouse[static_cast<size_t>(index)];
    auto at = std::find_if(tab.begin(), tab.end(), [id](const auto& e) { return e.first == id; });
    if (at != tab.end()) tab.erase(at);
}

// An entry stays when its net returns to 0, and GetStorageHouses still reads it.
void IsoEditMode2::SetActions(uint64_t id, int32_t num) {
    auto at = std::find_if(_actions.begin(), _actions.end(), [id](const auto& e) { return e.first == id; });
    if (at == _actions.end())
        _actions.emplace_back(id, num);
    else
        at->second += num;
}

void IsoEditMode2::ReloadWareHouse() {
    if (onStorageChange) onStorageChange();
}

void IsoEditMode2::Dispose() {
    _warehouse.clear();
    _storages.clear();
}

int32_t IsoEditMode2::GetBuildingNum(int32_t index) const { return static_cast<int32_t>(GetBuildingsByIndex(index).size()); }

int32_t IsoEditMode2::GetBuildingTotalNum(int32_t index) const {
    int32_t total = 0;
    for (const auto& [sid, grade] : GetBuildingsByIndex(index)) total += GetBuildingStorage(sid);
    return total;
}

uint64_t IsoEditMode2::GetBuildingId(int32_t typeIdx, int32_t idx) const {
    const Tab& tab = GetBuildingsByIndex(typeIdx);
    return idx >= 0 && idx < static_cast<int32_t>(tab.size()) ? tab[static_cast<size_t>(idx)].first : 0;
}

// The reference points into _warehouse, so it must not be kept across a storage change, Init or
// Dispose.
const IsoEditMode2::Tab& IsoEditMode2::GetBuildingsByIndex(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_warehouse.size())) return kIsoEditNoTab;
    return _warehouse[static_cast<size_t>(index)];
}

// Looks the id up as given, so it must be a storage id; StoredCount resets an object id first.
int32_t IsoEditMode2::GetBuildingStorage(uint64_t id) const {
    auto it = _storages.find(id);
    return it == _storages.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// Returns the oldest copy's function id. 0 means nothing is stored, though 0 can also be a stored
// function id.
uint64_t IsoEditMode2::GetBuildingFuncId(uint64_t id) const {
    auto it = _storages.find(ResetObjectId(id));
    return it == _storages.end() || it->second.empty() ? 0 : it->second.front();
}

// The reverse of GetIndex: outdoors tab 5 is type 6, and indoors the table search turns tab 3 into
// type 13.
int32_t IsoEditMode2::GetTypeByIndex(int32_t index) const {
    if (index == 0) return 0;
    if (_isOutdoor) return index == 1 ? HouseType : index + 1;
    for (int32_t t = 1; t <= 14; ++t)
        if (_inDoor[t - 1] == index) return t;
    return -1;
}

// Walks _actions, not _storages, so houses loaded by Init and left alone are not reported.
std::vector<uint64_t> IsoEditMode2::GetStorageHouses() const {
    std::vector<uint64_t> houses;
    for (const auto& [sid, net] : _actions) {
        if (net < 0) continue;
        const uint32_t config = home::Utility::UnpackObjectIdToConfigObjectId(sid);
        const std::optional<BuildingRow> row = buildingRow ? buildingRow(config) : std::nullopt;
        if (!row) {
            // One missing row must not hide the houses after it.
            ZBDebug::LogError("Object Id Cannot find " + std::to_string(sid));
            continue;
        }
        const bool house = std::find(row->types.begin(), row->types.end(), HouseType) != row->types.end();
        if (house && hasFurnitureInHouse && hasFurnitureInHouse(config)) houses.push_back(sid);
    }
    return houses;
}

// Equal sizes plus each key of a found in b mean the key sets match, so b needs no second pass.
bool IsoEditMode2::AreDictionariesEqual(const StorageMap& a, const StorageMap& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [sid, list] : a) {
        auto it = b.find(sid);
        if (it == b.end() || !ListEquals(list, it->second)) return false;
    }
    return true;
}

// The lists come by value, so sorting leaves the stored order, which GetBuildingFuncId reads, as
// it was.
bool IsoEditMode2::ListEquals(std::vector<uint64_t> one, std::vector<uint64_t> another) {
    if (one.size() != another.size()) return false;
    // Membership only: repeats are not counted.
    std::sort(another.begin(), another.end());
    return std::all_of(one.begin(), one.end(),
                       [&](uint64_t v) { return std::binary_search(another.begin(), another.end(), v); });
}

// The factory keeps a copy of setup and runs it on each mode it makes, so whatever setup captures
// must live as long as the factory is installed.
void InstallIsoEditMode2Slot(std::function<void(IsoEditMode2&)> setup) {
    home::SetIsoEditMode2Factory([setup]() -> std::unique_ptr<home::IIsoEditMode2> {
        auto mode = std::make_unique<IsoEditMode2>();
        if (setup) setup(*mode);
        return mode;
    });
}

}  // namespace storyworld
