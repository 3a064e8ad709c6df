/*
 * Remembers which style the player chose for each furniture slot, with one operator per area
 * writing to its own stored array. A choice first goes into the operator's cache, and usually to
 * the world, through Select; SelectApply then stores it, or SelectCancel sends the former styles
 * back. Apply and ForceApply skip the cache and store at once. Stored values are style numbers,
 * where anything below 2 reads as no choice. The manager must be initialized with a world first,
 * since operators reach world and hooks through it.
 */
#include "storyworld/furniture/furniture_selected_data_manager.h"

#include <cstdio>

#include "data/storage/int_array2_data_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"

namespace storyworld {

std::string FurnitureSelectedDataOperator::LocalPath(int32_t worldId, int32_t areaId) {
    char buf[64];
    // The double remainder keeps both numbers within 0 to 99 even for negative ids: -1 gives 99
    // and 104 gives 04.
    std::snprintf(buf, sizeof buf, "%s%02d%s%02d.bin", LocalPathPrefix, ((worldId % 100) + 100) % 100, LocalPathSuffix,
                  ((areaId % 100) + 100) % 100);
    return buf;
}

void ReloadDataFile(storage::IntArray2DataManager& data, int32_t handle, int32_t dataCapacity, bool needSaveData) {
    // Clearing the count would leave those changes out of the next save.
    int32_t unsaved = data.ChangeCounter(handle);
    data.ResetCapacity(handle, 1, dataCapacity, needSaveData);
    // Puts the counter back by noting each earlier change again, so 3 unsaved changes are recorded
    // 3 times.
    if (!needSaveData)
        for (int32_t i = 0; i < unsaved; ++i) data.RecordVersion(handle, true);
}

FurnitureSelectedDataOperator::FurnitureSelectedDataOperator(FurnitureSelectedDataManager& owner, int32_t worldId, int32_t areaId,
                                                             int64_t fnBase, storage::IntArray2DataManager& data)
    : _owner(owner), _worldId(worldId), _areaId(areaId), _fnBase(fnBase), _intArray2DataManager(data) {
    DataHandleIndex = data.CreateOrGetDataHandle(TypeId(worldId, areaId), LocalPath(worldId, areaId), true);
}

void FurnitureSelectedDataOperator::Init(int32_t worldAreaId, int32_t fnTotalCount, bool needSaveData) {
    ReloadDataFile(_intArray2DataManager, DataHandleIndex, fnTotalCount, needSaveData);
    if (_intArray2DataManager.GetDesValue(DataHandleIndex, 0) != worldAreaId)
        _intArray2DataManager.SetDesValue(DataHandleIndex, 0, worldAreaId);
    // Upgrade levels may differ from those at the last save, so stored choices are brought in line
    // right after loading. Negative values hold no choice and are left alone.
    for (int32_t n = 0; n < fnTotalCount; ++n) {
        int32_t v = _intArray2DataManager.GetDataValue(DataHandleIndex, n);
        if (v >= 0) RefreshSelected4FurnitureUpgrade(n, v);
    }
}

void FurnitureSelectedDataOperator::Store(int32_t fnIndex, int32_t value) {
    _intArray2DataManager.SetDataValue(DataHandleIndex, fnIndex, value);
}

// Writes into the array directly instead of through Store, so the caller has to record the change
// itself, as ResetAllData does. Both size and capacity bound the loop.
void FurnitureSelectedDataOperator::ZeroAll() {
    if (!_intArray2DataManager.IsValidHandle(DataHandleIndex)) return;
    auto& d = _intArray2DataManager.GetValue(DataHandleIndex).Data;
    for (int32_t i = 0; i < d.Size() && i < d.Capacity(); ++i) d[i] = 0;
}

// Returns the chosen style in the variant for the given control post, or -1 without a choice. This
// getter can write: see the fallback below.
int64_t FurnitureSelectedDataOperator::GetSelected(int32_t fnIndex, int32_t controlX, int32_t controlY,
                                                   const IsometricAreaTable* areaTable) {
    if (!areaTable) return -1;
    int32_t v = GetSelectedIndex(fnIndex);
    if (v < 2) return -1;
    int64_t fid = StyleFid(fnIndex, v);
    // The stored style is no longer in the area table. Style 2 takes its place and is stored, so
    // later reads agree; if that is missing as well, nothing is stored.
    if (areaTable->Item(fid) < 0) {
        fid = StyleFid(fnIndex, 2);
        if (areaTable->Item(fid) < 0) return -1;
        Store(fnIndex, 2);
    }
    return IFurnitureWorld::CalControlFid(fid, controlX, controlY, *areaTable);
}

// Unlike GetSelected, neither checks the style against the area table nor applies a control post.
int64_t FurnitureSelectedDataOperator::GetSelectedBase(int32_t fnIndex) {
    int32_t v = GetSelectedIndex(fnIndex);
    return v < 2 ? -1 : StyleFid(fnIndex, v);
}

int32_t FurnitureSelectedDataOperator::GetSelectedIndex(int32_t fnIndex) {
    return _intArray2DataManager.GetDataValue(DataHandleIndex, fnIndex);
}

// Looks at pending choices only; -1 means this slot has none.
int64_t FurnitureSelectedDataOperator::GetSelectedCacheFid(int32_t fnIndex) const {
    auto it = _fnSelectCacheMap.find(fnIndex);
    return it == _fnSelectCacheMap.end() ? -1 : _fnSelectedCaches[static_cast<size_t>(it->second)];
}

void FurnitureSelectedDataOperator::AddSelected2Cache(int32_t fnIndex, int64_t fid, bool open4ReceiveShow) {
    // Fid 0 asks for an empty slot but does not say which one, so the slot's own empty fid is
    // cached and ApplyCache can still find the slot.
    int64_t pending = fid == 0 ? EmptyFid(fnIndex) : fid;
    if (auto it = _fnSelectCacheMap.find(fnIndex); it != _fnSelectCacheMap.end()) {
        // The restore records of the first choice stay.
        _fnSelectedCaches[static_cast<size_t>(it->second)] = pending;
        return;
    }
    auto group = CheckIsMutexFurniture(fid);
    IFurnitureWorld* world = _owner.World();
    // The style now in the world is what a cancel has to bring back, so it is read before anything
    // is sent.
    int64_t prev = world ? world->GetFnProperty(_areaId, fnIndex, FnPropertyType::Style) : -1;
    if (group && open4ReceiveShow) {
        // A main furniture shown on receipt displaces a whole group, so the present choice of each
        // slot in it is kept for the restore.
        for (int64_t g : *group) _fnPreSelectedCaches.push_back(g);
    } else if (fid != 0 && prev == 0) {
        // The slot was empty before. A restore value of 0 would not name the slot, so the new fid
        // is kept in a separate list, and CancelCache uses it only to find the slot to empty.
        _fnPreIsEmptyCaches.push_back(fid);
    } else {
        _fnPreSelectedCaches.push_back(prev);
    }
    // The size before push_back is the index the new entry is about to get.
    _fnSelectCacheMap[fnIndex] = static_cast<int32_t>(_fnSelectedCaches.size());
    _fnSelectedCaches.push_back(pending);
}

// Changes what the world shows; the stored choice stays as it is.
void FurnitureSelectedDataOperator::SendStyle(int32_t node, int64_t value) {
    if (IFurnitureWorld* world = _owner.World()) world->ChangeFnProperty(FnPatch{_areaId, node, FnPropertyType::Style, value, 0}, true, false);
}

void FurnitureSelectedDataOperator::SetSelected2Cache(int32_t fnIndex, int64_t fid, bool open4ReceiveShow) {
    // Must run before SendStyle: it reads the world's present style as the restore record, and
    // after sending it would read the new one.
    AddSelected2Cache(fnIndex, fid, open4ReceiveShow);
    SendStyle(fnIndex, fid);
}

// Returns nullopt when the fid is not the main one of a group. Otherwise there is one entry per
// slot, -1 where no operator or choice exists; the slots may lie in other areas.
std::optional<std::vector<int64_t>> FurnitureSelectedDataOperator::CheckIsMutexFurniture(int64_t mutexMainFid) {
    auto slots = _owner.Hooks().MutexSlotsOfMain(mutexMainFid);
    if (!slots) return std::nullopt;
    std::vector<int64_t> out;
    IFurnitureWorld* world = _owner.World();
    for (int64_t k : *slots) {
        FidStruct d = IsometricSceneUtility::ParseFidToStruct(k);
        FurnitureSelectedDataOperator* op = _owner.GetOperator(d.AreaId);
        out.push_back(op && world ? op->GetSelected(d.FNodeId, 0, 0, world->AreaTable(d.AreaId)) : -1);
    }
    return out;
}

void FurnitureSelectedDataOperator::ApplyCache(bool inPreviewMode) {
    IFurnitureWorld* world = _owner.World();
    const IsometricAreaTable* table = world ? world->AreaTable(_areaId) : nullptr;
    for (int64_t f : _fnSelectedCaches) {
        auto info = table ? table->GetFidInfo(f) : std::nullopt;
        if (info) {
            // The last two digits of FValueId are state digits, so 300 and 301 both store style 3.
            if (!inPreviewMode) Store(info->FNodeId, info->FValueId / 100);
        } else if (f != 0) {
            int32_t n = IsometricSceneUtility::ParseFidToStruct(f).FNodeId;
            // A fid unknown to the table stores -1, no choice, provided its slot number lies
            // within the table.
            if (table && n >= 0 && n < table->FidSet.FnCount && !inPreviewMode) Store(n, -1);
        }
    }
    // In preview mode nothing is stored and the cache is kept, so a real apply or a cancel can
    // still follow.
    if (!inPreviewMode) ClearCache();
}

void FurnitureSelectedDataOperator::CancelCache() {
    IFurnitureWorld* world = _owner.World();
    const IsometricAreaTable* table = world ? world->AreaTable(_areaId) : nullptr;
    if (table) {
        for (int64_t f : _fnPreSelectedCaches)
            if (auto info = table->GetFidInfo(f)) SendStyle(info->FNodeId, f);
        // These are the new fids of slots that were empty, so 0 is sent and not the fid itself.
        for (int64_t f : _fnPreIsEmptyCaches)
            if (auto info = table->GetFidInfo(f)) SendStyle(info->FNodeId, 0);
    }
    ClearCache();
}

// The map holds indices into _fnSelectedCaches, so the containers have to be emptied together.
void FurnitureSelectedDataOperator::ClearCache() {
    _fnSelectCacheMap.clear();
    _fnSelectedCaches.clear();
    _fnPreSelectedCaches.clear();
    _fnPreIsEmptyCaches.clear();
}

void FurnitureSelectedDataOperator::RefreshSelected4FurnitureUpgrade(int32_t fnIndex, int32_t fssIndex) {
    int64_t fid = StyleFid(fnIndex, fssIndex);
    auto s = _owner.Hooks().GetFurnitureUpgradeState(fid);
    // Not part of an upgrade group, so the stored choice stands.
    if (!s) return;
    if (s->State.y == 2 && s->Fid != 0) {
        if (s->Fid == fid) return;
        // Cuts the style number out of the fid: last five digits 00400 give 400 / 100 = 4.
        Store(fnIndex, static_cast<int32_t>((s->Fid % 100000) / 100));
        return;
    }
    // No level of the group is acquired yet, so the choice falls back to style 2.
    Store(fnIndex, 2);
}

FurnitureSelectedDataManager::FurnitureSelectedDataManager() = default;

void FurnitureSelectedDataManager::Init(IFurnitureWorld& world, bool needSaveData, IFurnitureSelectionHooks* hooks) {
    _world = &world;
    // Has to be set before the loop, because each operator's Init asks the hooks for upgrade
    // states.
    _hooks = hooks;
    _worldId = world.WorldId();
    _intArray2DataManager = Global::Singleton::GetInstance<storage::IntArray2DataManager>();
    for (int32_t a = 0; a < world.SceneTableLength(); ++a) {
        const IsometricAreaTable* t = world.AreaTable(a);
        if (!t || !t->Initialized || t->FidSet.FnCount <= 1) continue;
        // An area that already has an operator keeps it, with its pending choices, so Init can run
        // again once more areas are initialized.
        if (_areaId2SelectedOperatorMap.count(a)) continue;
        auto op = std::make_unique<FurnitureSelectedDataOperator>(*this, _worldId, a, t->FidSet.FidBase, *_intArray2DataManager);
        _areaId2SelectedOperatorMap[a] = static_cast<int32_t>(_operators.size());
        _operators.push_back(std::move(op));
        // The id combines world and area: world 1, area 4 gives 100104. The operator compares it
        // with the one in its file.
        _operators.back()->Init(100000 + _worldId * 100 + a, t->FidSet.FnCount, needSaveData);
    }
    colorManager.Init();
}

FurnitureSelectedDataOperator* FurnitureSelectedDataManager::GetOperator(int32_t areaId) {
    auto it = _areaId2SelectedOperatorMap.find(areaId);
    return it == _areaId2SelectedOperatorMap.end() ? nullptr : _operators[static_cast<size_t>(it->second)].get();
}

int64_t FurnitureSelectedDataManager::GetSelectedBase(int32_t areaId, int32_t fnIndex) {
    auto* op = GetOperator(areaId);
    return op ? op->GetSelectedBase(fnIndex) : -1;
}

void FurnitureSelectedDataManager::Select(int64_t fid, const std::optional<FidStruct>& fidStruct, bool open4ReceiveShow,
                                          bool changeFnProperty) {
    if (!fidStruct) return;
    auto it = _areaId2SelectedOperatorMap.find(fidStruct->AreaId);
    if (it == _areaId2SelectedOperatorMap.end()) return;
    // Each area is listed once, however many of its slots are chosen, so apply and cancel visit it
    // once.
    if (!HasPendingArea(fidStruct->AreaId)) _selectedCacheAreaIndexMap.emplace_back(fidStruct->AreaId, it->second);
    auto& op = *_operators[static_cast<size_t>(it->second)];
    // Without changeFnProperty the choice is only cached and the world is not told.
    if (changeFnProperty)
        op.SetSelected2Cache(fidStruct->FNodeId, fid, open4ReceiveShow);
    else
        op.AddSelected2Cache(fidStruct->FNodeId, fid, open4ReceiveShow);
}

void FurnitureSelectedDataManager::SelectApply(bool inPreviewMode) {
    for (auto& [area, index] : _selectedCacheAreaIndexMap) _operators[static_cast<size_t>(index)]->ApplyCache(inPreviewMode);
    // The list outlives a preview for the same reason as the operators' caches.
    if (!inPreviewMode) _selectedCacheAreaIndexMap.clear();
}

void FurnitureSelectedDataManager::SelectCancel() {
    for (auto& [area, index] : _selectedCacheAreaIndexMap) _operators[static_cast<size_t>(index)]->CancelCache();
    _selectedCacheAreaIndexMap.clear();
}

void FurnitureSelectedDataManager::StoreRecord(const FidStruct& record, int64_t fid) {
    // Locked slots never get a stored choice, not even through ForceApply.
    if (!_world || _world->IsLockFn(record.AreaId, record.FNodeId)) return;
    auto* op = GetOperator(record.AreaId);
    if (!op) return;
    int32_t v = record.FValueId;
    // Values 100 to 199 give style 1, which the getters read as no choice, so the log names the
    // caller.
    if (v >= 100 && v <= 199)
        Debug::LogError("[FurnitureSelectedData]  Save Error Data:" + std::to_string(fid) + " => " + std::to_string(v / 100) +
                        "  trace :" + GetLuaCallerName());
    op->Store(record.FNodeId, v / 100);
}

void FurnitureSelectedDataManager::Apply(int64_t fid) {
    if (!_world) return;
    // Stores only fids the world knows; ForceApply takes the slot from the digits of the fid
    // alone.
    if (auto record = _world->GetFidStruct(fid)) StoreRecord(*record, fid);
}

void FurnitureSelectedDataManager::ForceApply(int64_t fid) {
    StoreRecord(IsometricSceneUtility::ParseFidToStruct(fid), fid);
}

void FurnitureSelectedDataManager::RefreshSelected4FurnitureUpgrade(const FurnitureUpgradeState& state) {
    if (state.Fid == 0 || state.State.z != 2 || !_world) return;
    auto record = _world->GetFidStruct(state.Fid);
    if (!record) return;
    auto* op = GetOperator(record->AreaId);
    if (!op) return;
    int32_t v = op->GetSelectedIndex(record->FNodeId);
    // A slot without a choice gets none from an upgrade.
    if (v < 0) return;
    op->RefreshSelected4FurnitureUpgrade(record->FNodeId, v);
}

void FurnitureSelectedDataManager::ResetAllData() {
    // The zeros are marked for saving, so a reset is never lost.
    for (auto& op : _operators) {
        op->ZeroAll();
        if (_intArray2DataManager) _intArray2DataManager->RecordVersion(op->DataHandleIndex, true);
    }
}

void FurnitureSelectedDataManager::Clear() {
    // Pending choices are dropped without sending the former styles back; for that, SelectCancel
    // has to run first.
    for (auto& op : _operators) op->ClearCache();
    _operators.clear();
    // Both this map and the pending list hold indices into _operators, so they must not outlive
    // it.
    _areaId2SelectedOperatorMap.clear();
    _selectedCacheAreaIndexMap.clear();
    colorManager.Clear();
}

}  // namespace storyworld
