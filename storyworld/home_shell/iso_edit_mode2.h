#pragma once
// The warehouse bookkeeping of the new home's edit mode: stored copies of
// each building kind with their function instance ids, the warehouse tabs
// (best grade first), the net changes since Init and whether anything
// changed. Installed into the home edit mode through its slot. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "home/edit/iso_edit_slots.h"

namespace home {
class FMBuildManager;
class FmBuildRestrictionAttributesManager;
}  // namespace home

namespace storyworld {

class IsoEditMode2 final : public home::IIsoEditMode2 {
public:
    using Tab = std::vector<std::pair<uint64_t, int32_t>>;  // (storage id, grade)
    using StorageMap = std::map<uint64_t, std::vector<uint64_t>>;
    // What a building row says: its type numbers and grade.
    struct BuildingRow {
        std::vector<int32_t> types;
        int32_t grade = 0;
    };
    static constexpr uint64_t StorageScale = 100000000ull;
    static constexpr int32_t OutdoorTabs = 14;
    static constexpr int32_t IndoorTabs = 5;
    static constexpr int32_t HouseType = 17;
    static constexpr int32_t FieldGrade = 6;

    IsoEditMode2();

    // The table readers; the row hooks below read through them.
    void FmBuildManager(home::FMBuildManager* manager);
    void FmBuildRestrictionAttributesManager(home::FmBuildRestrictionAttributesManager* manager);
    // The building row of a config object id (none: not listed).
    std::function<std::optional<BuildingRow>(uint32_t)> buildingRow;
    // The Indoor flag of a config object id's placement row (false without one).
    std::function<bool(uint32_t)> indoorRow;
    // Whether a stored house still holds furniture (the scripts' build-detail manager).
    std::function<bool(uint32_t)> hasFurnitureInHouse;
    std::function<void()> onStorageChange;

    // The storage as the scripts hand it: one entry per kind.
    void Init(bool isOutdoor, const std::vector<home::WarehouseEntry>& storage) override;
    // num > 0 stores num copies; num < 0 takes out up to -num copies of
    // funcId, and the action records what was taken out.
    void SetBuildingStorage(uint64_t id, uint64_t funcId, int32_t num, bool refresh = true) override;
    uint64_t GetBuildingFuncId(uint64_t id) const override;
    int32_t GetTypeByIndex(int32_t index) const override;
    void ReloadWareHouse() override;
    void Dispose() override;
    int32_t StoredCount(uint64_t objectId) const override { return GetBuildingStorage(ResetObjectId(objectId)); }

    int32_t GetBuildingNum(int32_t index) const;
    int32_t GetBuildingTotalNum(int32_t index) const;
    // 0 past the tab or its entries.
    uint64_t GetBuildingId(int32_t typeIdx, int32_t idx) const;
    // Empty past the tabs.
    const Tab& GetBuildingsByIndex(int32_t index) const;
    int32_t GetBuildingStorage(uint64_t id) const;
    std::vector<int32_t> GetIndex(uint64_t id) const;
    static uint64_t ResetObjectId(uint64_t id);
    bool CheckIsInDoor(uint64_t id) const;
    void AddToWarehouse(int32_t index, uint64_t id, int32_t grade);
    void RemoveFromWarehouse(int32_t index, uint64_t id);
    void SetActions(uint64_t id, int32_t num);
    bool IsChanged() const { return !AreDictionariesEqual(_storages, _orgStorages); }
    // Houses stored since Init (net change 0 or more) that still hold furniture.
    std::vector<uint64_t> GetStorageHouses() const;
    const StorageMap& GetStorage() const { return _storages; }
    // In the order the storage ids first changed.
    const std::vector<std::pair<uint64_t, int32_t>>& GetActions() const { return _actions; }
    size_t TabCount() const { return _warehouse.size(); }

    static bool AreDictionariesEqual(const StorageMap& a, const StorageMap& b);
    // Equal in length, and every id of the first is in the second; repeats are not counted.
    static bool ListEquals(std::vector<uint64_t> one, std::vector<uint64_t> another);

private:
    uint64_t _fieldId;
    std::vector<Tab> _warehouse;
    StorageMap _storages;
    StorageMap _orgStorages;
    std::vector<std::pair<uint64_t, int32_t>> _actions;
    bool _isOutdoor = true;
    int32_t _inDoor[14];
};

// Puts the full edit-mode pieces into the home edit mode's slots.
void InstallIsoEditMode2Slot(std::function<void(IsoEditMode2&)> setup = nullptr);

}  // namespace storyworld
