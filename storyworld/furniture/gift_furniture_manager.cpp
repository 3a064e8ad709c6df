/*
 * Tracks which gift furniture the player owns and what each furniture and upgrade chain may
 * therefore show. Initialize opens two tables, indexes their rows and replays the stored gift ids;
 * Acquired later stores one more id and updates the same states through the same method. States
 * refer to table rows by index, so the maps, the state lists and the tables belong together and
 * are rebuilt as one. The remaining methods read these states or pass a gift's furniture on to the
 * current world's selection and scene.
 */
#include "storyworld/furniture/gift_furniture_manager.h"

#include "data/storage/int_array2_data_manager.h"
#include "runtime/core/singleton.h"
#include "services/analytics/data_collect_manager.h"
#include "tables/table_accessor.h"

namespace storyworld {

namespace {

// Table lists may be absent; a null list counts as empty, so loops over it simply do not run.
template <class V>
int32_t Len(const V* v) {
    return v ? static_cast<int32_t>(v->size()) : 0;
}

}  // namespace

GiftFurnitureDataOperator::GiftFurnitureDataOperator(storage::IntArray2DataManager& data) : _intArray2DataManager(data) {
    DataHandleIndex = data.CreateOrGetDataHandle(TypeId, LocalPath, false);
}

// Rebuilds the set of owned ids from storage. Until this has run there is no set, and Record
// refuses every id. The capacity passed on is at least 1, even for an empty gift table.
void GiftFurnitureDataOperator::Init(int32_t totalCount, bool needSaveData) {
    ReloadDataFile(_intArray2DataManager, DataHandleIndex, totalCount < 1 ? 1 : totalCount, needSaveData);
    _acquiredIdMap.emplace();
    _intArray2DataManager.ForeachGetDataValue(DataHandleIndex, [this](int32_t id) { _acquiredIdMap->try_emplace(id, 1); });
}

// True means the id is owned afterwards, including when it already was. Storage is written before
// the set in memory, so an id that storage refuses does not appear as owned.
bool GiftFurnitureDataOperator::Record(int32_t value) {
    if (!_acquiredIdMap) return false;
    if (IsAcquired(value)) return true;
    if (!_intArray2DataManager.TryAddDataValue(DataHandleIndex, value)) return false;
    _acquiredIdMap->try_emplace(value, 1);
    return true;
}

// Empties the stored list only. The set in memory keeps its ids until Init reads the storage
// again.
void GiftFurnitureDataOperator::ClearData() {
    if (!_intArray2DataManager.IsValidHandle(DataHandleIndex)) return;
    _intArray2DataManager.GetValue(DataHandleIndex).Data.Clear();
    // The emptied list is saved like any change.
    _intArray2DataManager.RecordVersion(DataHandleIndex, true);
}

// Does nothing once it has succeeded. If a table cannot be opened it returns with _isInitialized
// still false, so a later call tries again. Tables already open are kept, which makes a rebuild
// after a reset cheap.
void GiftFurnitureManager::Initialize(bool needSaveData, config::FlatbufferObjManager& manager) {
    if (_isInitialized) return;
    _manager = &manager;
    _intArray2DataManager = Global::Singleton::GetInstance<storage::IntArray2DataManager>();
    if (!_giftFurnitureTable) _giftFurnitureTable = tables::KeptTable<Gift::GiftFurnitureTable>::Open(manager, GiftFurnitureTableName);
    if (!_giftFurnitureTable) return;
    if (!_furnitureUpgradeTable)
        _furnitureUpgradeTable = tables::KeptTable<Gift::FurnitureUpgradeTable>::Open(manager, GiftFurnitureUpgradeTableName);
    if (!_furnitureUpgradeTable) return;

    // The upgrade chains are indexed before the gifts, because refreshing a gift's state looks up
    // its groups and writes to their level states.
    const auto* upgrades = _furnitureUpgradeTable->table->Data();
    _furnitureUpgradeId2IndexMap.clear();
    _furnitureId2UpgradeFurnitureGroupIndexMap.clear();
    _upgradeFurnitureId2LevelStateIndexMap.clear();
    FurnitureUpgradeState zero;
    zero.State = {0, 0, 0};
    // One state per upgrade row, at the same index as the row; level 0 means nothing of the chain
    // is owned yet.
    _furnitureUpgradeLevelStates.assign(static_cast<size_t>(Len(upgrades)), zero);
    for (int32_t i = 0; i < Len(upgrades); ++i) {
        const auto* row = upgrades->Get(static_cast<flatbuffers::uoffset_t>(i));
        // With try_emplace the first row wins when a group id or furniture id occurs twice.
        _furnitureUpgradeId2IndexMap.try_emplace(row->FurnitureUpgradeGroupID(), i);
        if (row->FurnitureID())
            for (int64_t f : tables::Values(row->FurnitureID())) _furnitureId2UpgradeFurnitureGroupIndexMap.try_emplace(f, i);
    }

    const auto* gifts = _giftFurnitureTable->table->Data();
    _giftFurnitureId2IndexMap.clear();
    _furnitureGiftStates.clear();
    _furnitureId2GiftStateIndexMap.clear();
    _dataOperator = std::make_unique<GiftFurnitureDataOperator>(*_intArray2DataManager);
    // The owned ids must be loaded before the loop below asks for each gift.
    _dataOperator->Init(Len(gifts), needSaveData);
    std::string acquired;
    for (int32_t i = 0; i < Len(gifts); ++i) {
        const auto* row = gifts->Get(static_cast<flatbuffers::uoffset_t>(i));
        _giftFurnitureId2IndexMap.try_emplace(row->FurnitureGiftID(), i);
        bool a = _dataOperator->IsAcquired(row->FurnitureGiftID());
        RefreshGiftFurnitureState(*row, i, a, true);
        // Owned ids are joined in table order, each followed by a semicolon: gifts 30 and 31 give
        // "30;31;".
        if (a) acquired += std::to_string(row->FurnitureGiftID()) + ";";
    }
    if (auto* dc = DataCollectManager::Instance())
        dc->SendTidyEvent("furniture_status", DataCollectManager::Record{{"furniturestyle_id", acquired}}, false, false);
    IsIdleState = true;
    _isInitialized = true;
}

// Merges one gift row into the furniture and upgrade states. An owned gift marks its items with 2.
// A gift not owned marks them with 1, for preview, and only if it holds exactly one item,
// furniture or upgrade group; otherwise it leaves no trace.
void GiftFurnitureManager::RefreshGiftFurnitureState(const Gift::GiftFurniture& row, int32_t i, bool isAcquired, bool enablePreview) {
    int32_t n = Len(row.FurnitureIDs()), m = Len(row.FurnitureUpgradeGroupIDs());
    bool p = enablePreview && n + m == 1;
    if (!p && !isAcquired) return;
    int32_t s = isAcquired ? 2 : 1;
    if (row.FurnitureIDs())
        for (int64_t f : tables::Values(row.FurnitureIDs())) {
            auto it = _furnitureId2GiftStateIndexMap.find(f);
            if (it == _furnitureId2GiftStateIndexMap.end()) {
                _furnitureId2GiftStateIndexMap.emplace(f, static_cast<int32_t>(_furnitureGiftStates.size()));
                _furnitureGiftStates.push_back({i, s});
            } else if (_furnitureGiftStates[static_cast<size_t>(it->second)].y < s) {
                // A state holds the gift's row and its mark, and only a higher mark replaces it.
                // Row 3 not owned gives {3, 1}; owned row 7 turns it into {7, 2}; another owned
                // row 9 changes nothing.
                _furnitureGiftStates[static_cast<size_t>(it->second)] = {i, s};
            }
        }
    const auto* groups = row.FurnitureUpgradeGroupIDs();
    const auto* levels = row.FurnitureUpgradeLevels();
    const auto* upgrades = _furnitureUpgradeTable->table->Data();
    for (int32_t j = 0; j < m; ++j) {
        auto g = _furnitureUpgradeId2IndexMap.find(groups->Get(static_cast<flatbuffers::uoffset_t>(j)));
        // A group id without an upgrade row is skipped, and the gift's other groups still count.
        if (g == _furnitureUpgradeId2IndexMap.end() || !upgrades || g->second >= Len(upgrades)) continue;
        int32_t r = g->second;
        const auto* chain = upgrades->Get(static_cast<flatbuffers::uoffset_t>(r))->FurnitureID();
        // Levels run parallel to the group ids. A group without a level gets 0, which neither
        // branch below accepts.
        int32_t level = j < Len(levels) ? levels->Get(static_cast<flatbuffers::uoffset_t>(j)) : 0;
        FurnitureUpgradeState& st = _furnitureUpgradeLevelStates[static_cast<size_t>(r)];
        if (isAcquired) {
            // Levels only rise: with level 3 owned, a gift for level 2 is ignored. Levels count
            // from 1, so level 1 is the first entry of the chain and anything beyond its length is
            // skipped.
            if (st.State.z >= level || level < 1 || level > Len(chain)) continue;
            int64_t id = tables::At(chain, static_cast<uint32_t>(level - 1));
            // The old entry is erased before the new one is set. A previewed level 1 and an
            // acquired level 1 have the same fid, so the reverse order would delete the entry just
            // written.
            if (st.Fid != 0) _upgradeFurnitureId2LevelStateIndexMap.erase(st.Fid);
            _upgradeFurnitureId2LevelStateIndexMap[id] = r;
            st.State = {i, 2, level};
            st.Fid = id;
            OnAcquireFurnitureUpgradeStateChange(st);
        } else if (p && level == 1 && st.State.z == 0 && Len(chain) > 0) {
            int64_t id = tables::At(chain, 0);
            _upgradeFurnitureId2LevelStateIndexMap[id] = r;
            // A preview keeps the level at 0, so acquiring level 1 later still counts as a rise.
            // Once a level is owned, the test for 0 stops a preview from overwriting it.
            st.State = {i, 1, 0};
            st.Fid = id;
        }
    }
}

// The callback is taken out before it runs, so it fires once, for the first chain that rises, and
// may set a new one itself.
void GiftFurnitureManager::OnAcquireFurnitureUpgradeStateChange(const FurnitureUpgradeState& state) {
    if (!_onAcquireFurnitureUpgradeStateChange) return;
    auto cb = std::move(_onAcquireFurnitureUpgradeStateChange);
    _onAcquireFurnitureUpgradeStateChange = nullptr;
    cb(state);
}

// Returns true only when the gift is newly owned. It is false before initialization, for a gift
// already owned, for an id without a table row and when storage refuses it.
bool GiftFurnitureManager::Acquired(int32_t giftId) {
    if (!_isInitialized || _dataOperator->IsAcquired(giftId)) return false;
    int32_t index = GetGetGiftFurnitureIndex(giftId);
    if (index < 0) return false;
    // Stored first: a gift that cannot be stored is not acquired at all.
    if (!_dataOperator->Record(giftId)) return false;
    // Set just before the refresh, so that a chain raised by this gift also updates the current
    // world's selection.
    _onAcquireFurnitureUpgradeStateChange = &GiftFurnitureManager::RefreshSelected4FurnitureUpgrade;
    RefreshGiftFurnitureState(*GetGiftFurnitureTableData(index), index, true, false);
    return true;
}

bool GiftFurnitureManager::IsAcquired(int32_t giftId) { return _isInitialized && _dataOperator->IsAcquired(giftId); }

void GiftFurnitureManager::RefreshSelected4FurnitureUpgrade(const FurnitureUpgradeState& state) {
    if (currentWorld.selection) currentWorld.selection->RefreshSelected4FurnitureUpgrade(state);
}

// Gives the slots of owned gifts in this world a choice if they still hold index 0 or 1. The
// choice is style 2 whatever style the gift's furniture has: a gift of style 3 on a slot at 0
// leads to style 2. Slots with any other index keep it.
void GiftFurnitureManager::EnsureAcquiredGiftFurnitureUnlock(int32_t worldId, FurnitureSelectedDataManager* selection,
                                                             const IFurnitureWorld* sceneTable, bool) {
    // The length test also covers a table without a row list, which the loop could not
    // dereference.
    if (!_isInitialized || !selection || !sceneTable || GetGiftFurnitureTableDataLength() == 0) return;
    const auto* gifts = _giftFurnitureTable->table->Data();
    for (const auto* row : *gifts) {
        if (!_dataOperator->IsAcquired(row->FurnitureGiftID()) || !row->FurnitureIDs()) continue;
        for (int64_t f : tables::Values(row->FurnitureIDs())) {
            FidStruct d = IsometricSceneUtility::ParseFidToStruct(f);
            if (d.WorldId != worldId) continue;
            auto* op = selection->GetOperator(d.AreaId);
            // An area for which the selection has no operator is skipped.
            if (!op) continue;
            int32_t v = op->GetSelectedIndex(d.FNodeId);
            if (v == 0 || v == 1) selection->Apply(IsometricSceneUtility::CreateFid(d.WorldId, d.AreaId, d.Type, d.FNodeId, 2, 0));
        }
    }
}

// Returns -1 for an unknown id and before initialization; GetGiftFurnitureTableData turns that
// into nullptr, so the two calls can be chained.
int32_t GiftFurnitureManager::GetGetGiftFurnitureIndex(int32_t giftFurnitureId) const {
    if (!_isInitialized) return -1;
    auto it = _giftFurnitureId2IndexMap.find(giftFurnitureId);
    return it == _giftFurnitureId2IndexMap.end() ? -1 : it->second;
}

const Gift::GiftFurniture* GiftFurnitureManager::GetGiftFurnitureTableData(int32_t index) const {
    if (!_isInitialized || index < 0 || index >= GetGiftFurnitureTableDataLength()) return nullptr;
    return _giftFurnitureTable->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

// The argument is a gift id, which is converted to a row index here.
const Gift::GiftFurniture* GiftFurnitureManager::GetGiftFurnitureTableDataByIndex(int32_t giftId) {
    auto m = Global::Singleton::GetInstance<GiftFurnitureManager>();
    return m->GetGiftFurnitureTableData(m->GetGetGiftFurnitureIndex(giftId));
}

int32_t GiftFurnitureManager::GetGiftFurnitureTableDataLength() const {
    return _giftFurnitureTable ? Len(_giftFurnitureTable->table->Data()) : 0;
}

// A furniture that no gift has marked gets a default state.
Int2State GiftFurnitureManager::GetGiftFurnitureState(int64_t fid) const {
    if (!_isInitialized) return {};
    auto it = _furnitureId2GiftStateIndexMap.find(fid);
    return it == _furnitureId2GiftStateIndexMap.end() ? Int2State{} : _furnitureGiftStates[static_cast<size_t>(it->second)];
}

// Finds the chain for a furniture of any level. The result is a row index that
// GetFurnitureUpgradeStateByIndex accepts; -1 means the furniture is in no chain.
int32_t GiftFurnitureManager::GetFurnitureUpgradeGroupIndex(int64_t fid) const {
    if (!_isInitialized) return -1;
    auto it = _furnitureId2UpgradeFurnitureGroupIndexMap.find(fid);
    return it == _furnitureId2UpgradeFurnitureGroupIndexMap.end() ? -1 : it->second;
}

std::optional<FurnitureUpgradeState> GiftFurnitureManager::GetFurnitureUpgradeStateByIndex(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_furnitureUpgradeLevelStates.size())) return std::nullopt;
    return _furnitureUpgradeLevelStates[static_cast<size_t>(index)];
}

// Finds a chain only through the furniture that stands for it now: the highest level owned, or
// level 1 in preview. With level 2 owned, the fid of level 1 finds nothing.
std::optional<FurnitureUpgradeState> GiftFurnitureManager::GetFurnitureUpgradeState(int64_t fid) {
    if (!_isInitialized) return std::nullopt;
    auto it = _upgradeFurnitureId2LevelStateIndexMap.find(fid);
    if (it == _upgradeFurnitureId2LevelStateIndexMap.end()) return std::nullopt;
    return _furnitureUpgradeLevelStates[static_cast<size_t>(it->second)];
}

// The reference leads to the live list, whose contents change when gifts are acquired or the data
// is reset.
const std::vector<FurnitureUpgradeState>& GiftFurnitureManager::GetFurnitureUpgradeStates() const {
    static const std::vector<FurnitureUpgradeState> none;
    return _isInitialized ? _furnitureUpgradeLevelStates : none;
}

bool GiftFurnitureManager::IsCanPreview(int32_t giftId) const {
    const auto* row = GetGiftFurnitureTableData(GetGetGiftFurnitureIndex(giftId));
    return row && row->ThreeInOnePreview() != 0;
}

// One furniture and one upgrade level already add up to the two needed.
bool GiftFurnitureManager::IsPreviewFurnitureTogether(int32_t giftId) const {
    const auto* row = GetGiftFurnitureTableData(GetGetGiftFurnitureIndex(giftId));
    return row && Len(row->FurnitureIDs()) + Len(row->FurnitureUpgradeLevels()) >= 2;
}

// Covers the gift's plain furniture only; its upgrade groups are not applied here.
void GiftFurnitureManager::ForceSelectFs4Gift(int32_t giftId) {
    const auto* row = GetGiftFurnitureTableData(GetGetGiftFurnitureIndex(giftId));
    if (!row || !row->FurnitureIDs() || !currentWorld.selection) return;
    for (int64_t f : tables::Values(row->FurnitureIDs())) currentWorld.selection->Apply(f);
}

void GiftFurnitureManager::ForceUnlockFn4Gift(int32_t giftId, bool isMutexSlot) {
    const auto* row = GetGiftFurnitureTableData(GetGetGiftFurnitureIndex(giftId));
    if (!row || !row->FurnitureIDs()) return;
    for (int64_t f : tables::Values(row->FurnitureIDs())) ForceUnlockFn(f, isMutexSlot);
}

// Puts the slot on the variant whose fid ends in 00200, in the scene and in the selection, but
// only where nothing beyond the endings 00000 or 00100 is shown. The value -1 for a slot out of
// range fails that test too.
void GiftFurnitureManager::ForceUnlockFn(int64_t fid, bool isMutexSlot) {
    IFurnitureWorld* world = currentWorld.world;
    if (!world) return;
    FidStruct s = IsometricSceneUtility::ParseFidToStruct(fid);
    int64_t v = world->GetFnProperty(s.AreaId, s.FNodeId, FnPropertyType::Style) % 100000;
    if (v != 0 && v != 100) return;
    // Replaces the last five digits: a fid ending in 00503 becomes one ending in 00200.
    int64_t d = fid / 100000 * 100000 + 200;
    if (isMutexSlot) {
        // Forced only when none of the rule's mutex slots has a stored choice.
        if (!currentWorld.slotMutex) return;
        auto slots = currentWorld.slotMutex->MutexSlotsOfMain(d);
        // No list means the slot is not the main slot of a rule, and nothing is forced.
        if (!slots) return;
        for (int64_t k : *slots) {
            FidStruct ks = IsometricSceneUtility::ParseFidToStruct(k);
            auto* op = currentWorld.selection ? currentWorld.selection->GetOperator(ks.AreaId) : nullptr;
            // An area without an operator counts as having no choice. A single positive value
            // among the mutex slots is enough to stop.
            int64_t chosen = op ? op->GetSelected(ks.FNodeId, 0, 0, world->AreaTable(ks.AreaId)) : -1;
            if (chosen > 0) return;
        }
    }
    // Mutual exclusion is on, so the world runs the slot rules for this patch as well.
    world->ChangeFnProperty(FnPatch{s.AreaId, s.FNodeId, FnPropertyType::Style, d, 0}, true, false);
    if (currentWorld.selection) currentWorld.selection->Apply(d);
}

// Queues the change for the scene only; the selection is not told, so the stored choice stays as
// it was.
void GiftFurnitureManager::ChangeFurnitureState(int64_t fid) {
    if (!currentWorld.world) return;
    FidStruct s = IsometricSceneUtility::ParseFidToStruct(fid);
    currentWorld.world->ChangeFnProperty(FnPatch{s.AreaId, s.FNodeId, FnPropertyType::Style, fid, 0}, true, false);
}

std::vector<int32_t> GiftFurnitureManager::GetNonTaskFurnitureList() const {
    std::vector<int32_t> out;
    if (!_isInitialized) return out;
    // Owned gifts with ids from 200000 upwards, in table order; 199999 is left out.
    for (const auto* row : *_giftFurnitureTable->table->Data())
        if (row->FurnitureGiftID() >= 200000 && _dataOperator->IsAcquired(row->FurnitureGiftID())) out.push_back(row->FurnitureGiftID());
    return out;
}

// Drops everything derived from the tables and the operator, but neither the open tables nor the
// stored ids.
void GiftFurnitureManager::ClearAll() {
    ClearPresentation();
    _giftFurnitureId2IndexMap.clear();
    _furnitureUpgradeId2IndexMap.clear();
    _furnitureId2UpgradeFurnitureGroupIndexMap.clear();
    _furnitureUpgradeLevelStates.clear();
    _upgradeFurnitureId2LevelStateIndexMap.clear();
    _furnitureId2GiftStateIndexMap.clear();
    _furnitureGiftStates.clear();
    if (_dataOperator) _dataOperator->Dispose();
    _dataOperator.reset();
}

void GiftFurnitureManager::ResetDataButArchive() {
    ClearAll();
    // Initialize returns at once while this flag is set, so it has to be cleared first. The owned
    // gifts then come back from storage.
    _isInitialized = false;
    if (_manager) Initialize(false, *_manager);
}

void GiftFurnitureManager::ResetAllData(bool clearData) {
    // Storage is emptied while the operator still exists, since the reset disposes it. Without
    // clearData the same gifts are simply read again.
    if (clearData && _dataOperator) _dataOperator->ClearData();
    ResetDataButArchive();
}

// The gift and upgrade states already built stay as they are; ResetAllData is the call that
// rebuilds them too.
void GiftFurnitureManager::ClearData() {
    if (_dataOperator) _dataOperator->ClearData();
}

void GiftFurnitureManager::OnDestroy() {
    ClearAll();
    _giftFurnitureTable.reset();
    _furnitureUpgradeTable.reset();
}

}  // namespace storyworld
