#pragma once
// The style chosen for every furniture slot, per world area (one integer data
// file per area), and the pending choices that the scene already shows but
// the player has not confirmed: a confirm stores them, a cancel puts the
// scene back. Stored choice of a slot: 0 none, -1 emptied, 1 invalid, 2 and
// above the style (2 the default).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storyworld/furniture/furniture_world.h"
#include "storyworld/furniture/furniture_color_manager.h"

namespace storage {
class IntArray2DataManager;
}

namespace storyworld {

// An upgrade group's state as the gift furniture knows it: the group's current
// furniture and (gift row, state 1 previewable / 2 acquired, upgrade level).
struct FurnitureUpgradeState {
    int64_t Fid = 0;
    struct {
        int32_t x = -1, y = -1, z = 0;
    } State;
};

// What the style selection asks of the gift furniture and the slot rules.
class IFurnitureSelectionHooks {
public:
    virtual ~IFurnitureSelectionHooks() = default;
    virtual std::optional<FurnitureUpgradeState> GetFurnitureUpgradeState(int64_t fid) { (void)fid; return std::nullopt; }
    // For the main slot of a rule: the node fids of its mutex slots, in rule order.
    virtual std::optional<std::vector<int64_t>> MutexSlotsOfMain(int64_t fid) { (void)fid; return std::nullopt; }
};

class FurnitureSelectedDataManager;

// ResetCapacity of a data file at a world load: the capacities grow as asked,
// and changes not saved yet stay pending even with needSaveData false.
void ReloadDataFile(storage::IntArray2DataManager& data, int32_t handle, int32_t dataCapacity, bool needSaveData);

class FurnitureSelectedDataOperator {
public:
    static constexpr const char* LocalPathPrefix = "/furniture/fs_w";
    static constexpr const char* LocalPathSuffix = "_a";
    static std::string LocalPath(int32_t worldId, int32_t areaId);
    static int32_t TypeId(int32_t worldId, int32_t areaId) { return 10000 + worldId * 100 + areaId; }

    FurnitureSelectedDataOperator(FurnitureSelectedDataManager& owner, int32_t worldId, int32_t areaId, int64_t fnBase,
                                  storage::IntArray2DataManager& data);
    virtual ~FurnitureSelectedDataOperator() = default;
    virtual void Dispose() { ClearCache(); }

    void Init(int32_t worldAreaId, int32_t fnTotalCount, bool needSaveData);
    int64_t GetSelected(int32_t fnIndex, int32_t controlX, int32_t controlY, const IsometricAreaTable* areaTable);
    int64_t GetSelectedBase(int32_t fnIndex);
    int32_t GetSelectedIndex(int32_t fnIndex);
    int64_t GetSelectedCacheFid(int32_t fnIndex) const;
    void AddSelected2Cache(int32_t fnIndex, int64_t fid, bool open4ReceiveShow);
    void SetSelected2Cache(int32_t fnIndex, int64_t fid, bool open4ReceiveShow);
    std::optional<std::vector<int64_t>> CheckIsMutexFurniture(int64_t mutexMainFid);
    void ApplyCache(bool inPreviewMode);
    void CancelCache();
    void ClearCache();
    void RefreshSelected4FurnitureUpgrade(int32_t fnIndex, int32_t fssIndex);
    void Store(int32_t fnIndex, int32_t value);
    void ZeroAll();

    int32_t AreaId() const { return _areaId; }
    int32_t DataHandleIndex = -1;
    int64_t StyleFid(int32_t node, int32_t style) const { return _fnBase + node * 100000LL + style * 100LL + 100000000LL; }

private:
    int64_t EmptyFid(int32_t node) const { return IsometricSceneUtility::CreateFid(_worldId, _areaId, 1, node, 0, 0); }
    void SendStyle(int32_t node, int64_t value);

    FurnitureSelectedDataManager& _owner;
    int32_t _worldId, _areaId;
    int64_t _fnBase;
    std::map<int32_t, int32_t> _fnSelectCacheMap;
    std::vector<int64_t> _fnSelectedCaches;
    std::vector<int64_t> _fnPreSelectedCaches;
    std::vector<int64_t> _fnPreIsEmptyCaches;
    storage::IntArray2DataManager& _intArray2DataManager;
};

class FurnitureSelectedDataManager {
public:
    FurnitureSelectedDataManager();
    virtual ~FurnitureSelectedDataManager() = default;
    virtual void Dispose() { Clear(); }

    void Init(IFurnitureWorld& world, bool needSaveData, IFurnitureSelectionHooks* hooks = nullptr);
    int32_t WorldId() const { return _worldId; }
    FurnitureSelectedDataOperator* GetOperator(int32_t areaId);
    int64_t GetSelectedBase(int32_t areaId, int32_t fnIndex);
    void Select(int64_t fid, const std::optional<FidStruct>& fidStruct, bool open4ReceiveShow, bool changeFnProperty);
    void SelectApply(bool inPreviewMode);
    void SelectCancel();
    void Apply(int64_t fid);
    void ForceApply(int64_t fid);
    void RefreshSelected4FurnitureUpgrade(const FurnitureUpgradeState& state);
    void ResetAllData();
    void Clear();
    std::string GetLuaCallerName() const { return luaCallerName ? luaCallerName() : std::string(); }

    // The scripts' call stack for error reports, installed by the Lua host.
    static inline std::function<std::string()> luaCallerName;

    IFurnitureWorld* World() const { return _world; }
    IFurnitureSelectionHooks& Hooks() { return _hooks ? *_hooks : _noHooks; }
    bool HasPendingArea(int32_t areaId) const {
        for (auto& [a, i] : _selectedCacheAreaIndexMap)
            if (a == areaId) return true;
        return false;
    }
    // The per-area furniture colouring; loads its table and handlers at Init.
    FurnitureColorManager colorManager;

private:
    void StoreRecord(const FidStruct& record, int64_t fid);

    std::vector<std::unique_ptr<FurnitureSelectedDataOperator>> _operators;
    std::map<int32_t, int32_t> _areaId2SelectedOperatorMap;
    // Areas with pending choices -> operator index, in the order they were added.
    std::vector<std::pair<int32_t, int32_t>> _selectedCacheAreaIndexMap;
    int32_t _worldId = 0;
    IFurnitureWorld* _world = nullptr;
    IFurnitureSelectionHooks* _hooks = nullptr;
    IFurnitureSelectionHooks _noHooks;
    std::shared_ptr<storage::IntArray2DataManager> _intArray2DataManager;
};

}  // namespace storyworld
