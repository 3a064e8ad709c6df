/*
 * Keeps furniture slots that exclude each other consistent: a rule names one main slot and its
 * mutex slots, and either the main slot or the mutex slots show furniture. The table class indexes
 * the rules by node and by area. The extend class uses those indexes with the stored choices and
 * the scene, once when an area is set up and again when a furniture is chosen or previewed. Its
 * Init must run first, since most methods do nothing without the table. A separate part at the end
 * walks the gift rows of isolated slots, stores their styles and then locks the slots.
 */
#include "storyworld/furniture/furniture_slot_mutex.h"

#include "tables/gift_tables.h"

#include "runtime/logging/zb_debug.h"
#include "tables/table_accessor.h"

namespace storyworld {

namespace {

// World 3, area 7 gives 307. The two area lookups below build their key with the same formula, so
// they must change together.
int32_t WorldArea(int64_t fid) {
    FidStruct d = IsometricSceneUtility::ParseFidToStruct(fid);
    return d.WorldId * 100 + d.AreaId;
}
// Integer division drops the last five digits, which hold the style: an ending of 200300 becomes
// 200000. All styles of a node therefore share one key, and the fids in the rule table must
// themselves end in five zeros to be found.
int64_t NodeFid(int64_t fid) { return fid / 100000 * 100000; }

}  // namespace

// The table is opened once and kept, so a further call only rebuilds the maps. They are cleared
// first, because the area lists are appended to and would otherwise hold each row twice.
void FurnitureSlotMutexTable1::Initialize(config::FlatbufferObjManager& manager) {
    if (!_furnitureSlotMutexTable) {
        _furnitureSlotMutexTable = tables::KeptTable<Gift::FurnitureSlotMutexTable>::Open(manager, FurnitureSlotMutexName);
        if (!_furnitureSlotMutexTable) return;
    }
    _areaSlotMutexMap.clear();
    _areaSlotMutexKeyMap.clear();
    _slotMutexMap.clear();
    const auto* data = _furnitureSlotMutexTable->table->Data();
    for (int32_t i = 0; data && i < static_cast<int32_t>(data->size()); ++i) {
        const auto* row = data->Get(static_cast<flatbuffers::uoffset_t>(i));
        int64_t m = row->MainKey();
        // The row joins its area's list even when its main node is already taken by an earlier
        // rule. In the node map a main slot is held as {row, -1} and a mutex slot as {-1, main
        // fid}, so a negative MainKeyIndex marks a mutex slot.
        _areaSlotMutexMap[WorldArea(m)].push_back(i);
        // A node named twice cannot be held: the first rule that names it keeps it.
        if (!_slotMutexMap.try_emplace(m, MutexInfo{i, -1}).second)
            ZBDebug::LogWarning("FurnitureSlotMutex: " + std::to_string(m) + " is named twice, row " + std::to_string(i) + " ignored for it");
        if (const auto* keys = row->MutexKey()) {
            for (int64_t k : tables::Values(keys)) {
                if (!_slotMutexMap.try_emplace(k, MutexInfo{-1, m}).second)
                    ZBDebug::LogWarning("FurnitureSlotMutex: " + std::to_string(k) + " is named twice, row " + std::to_string(i) +
                                        " ignored for it");
                int32_t w = WorldArea(k);
                // For an area reached only through mutex slots, just the first such row is kept. A
                // later row with its main slot in this area still enters the other map, which
                // InitAreaSlotMutexState asks first.
                if (!_areaSlotMutexMap.count(w) && !_areaSlotMutexKeyMap.count(w)) _areaSlotMutexKeyMap[w] = {i};
            }
        }
    }
    _built = true;
}

// Row pointers from GetFsmuTempData point into the table and must not be used after this. The next
// Initialize opens the table again.
void FurnitureSlotMutexTable1::Dispose() {
    _areaSlotMutexMap.clear();
    _areaSlotMutexKeyMap.clear();
    _slotMutexMap.clear();
    _built = false;
    _furnitureSlotMutexTable.reset();
}

std::optional<MutexInfo> FurnitureSlotMutexTable1::GetMutexInfo(int64_t fId) const {
    if (!_built) return std::nullopt;
    auto it = _slotMutexMap.find(NodeFid(fId));
    if (it == _slotMutexMap.end()) return std::nullopt;
    return it->second;
}

// A MainKeyIndex of -1, as mutex slots carry it, gives nullptr here, as does an index past the
// last row.
const Gift::FurnitureSlotMutex* FurnitureSlotMutexTable1::GetFsmuTempData(int32_t index) const {
    if (!_furnitureSlotMutexTable || index < 0) return nullptr;
    const auto* data = _furnitureSlotMutexTable->table->Data();
    if (!data || index >= static_cast<int32_t>(data->size())) return nullptr;
    return data->Get(static_cast<flatbuffers::uoffset_t>(index));
}

// The pointer refers to the map's own list and is good only until the next Initialize or Dispose.
const std::vector<int32_t>* FurnitureSlotMutexTable1::GetAreaMutexIndexList(int32_t worldId, int32_t areaId) const {
    auto it = _areaSlotMutexMap.find(worldId * 100 + areaId);
    return it == _areaSlotMutexMap.end() ? nullptr : &it->second;
}

const std::vector<int32_t>* FurnitureSlotMutexTable1::GetAreaMutexKeysIndexList(int32_t worldId, int32_t areaId) const {
    auto it = _areaSlotMutexKeyMap.find(worldId * 100 + areaId);
    return it == _areaSlotMutexKeyMap.end() ? nullptr : &it->second;
}

// Keeps plain pointers to the world, the selection and solo, so they must outlive this object or
// be replaced by another Init. solo may be null.
void FurnitureSlotMutexExtend::Init(IFurnitureWorld& world, FurnitureSelectedDataManager& selection, const SoloFurnitureDLCExtend* solo,
                                    config::FlatbufferObjManager& manager) {
    _world = &world;
    _selection = &selection;
    _solo = solo;
    if (_table) _table->Dispose();
    _table = std::make_unique<FurnitureSlotMutexTable1>();
    _table->Initialize(manager);
}

void FurnitureSlotMutexExtend::Dispose() {
    if (_table) _table->Dispose();
    _table.reset();
}

bool FurnitureSlotMutexExtend::CheckIsMutexFur(int64_t fId) const { return _table && _table->GetMutexInfo(fId).has_value(); }

// Returns the same empty list for a slot that is no main slot and for a main slot without mutex
// slots; MutexSlotsOfMain tells the two apart.
std::vector<int64_t> FurnitureSlotMutexExtend::GetMutexKeyArrayByFid(int64_t fId) const {
    auto slots = MutexSlotsOfMain(fId);
    return slots ? *slots : std::vector<int64_t>{};
}

std::optional<std::vector<int64_t>> FurnitureSlotMutexExtend::MutexSlotsOfMain(int64_t fId) const {
    if (!_table) return std::nullopt;
    auto info = _table->GetMutexInfo(fId);
    if (!info || info->MainKeyIndex < 0) return std::nullopt;
    const auto* row = _table->GetFsmuTempData(info->MainKeyIndex);
    if (!row) return std::nullopt;
    std::vector<int64_t> out;
    if (row->MutexKey()) out = tables::Values(row->MutexKey());
    return out;
}

// Gives -1 when the area has no operator. Reading can also write: GetSelected replaces a stored
// style that the table no longer lists with the default 2.
int64_t FurnitureSlotMutexExtend::SelectedOf(const FidStruct& slot) const {
    auto* op = _selection ? _selection->GetOperator(slot.AreaId) : nullptr;
    return op ? op->GetSelected(slot.FNodeId, 0, 0, _world->AreaTable(slot.AreaId)) : -1;
}

void FurnitureSlotMutexExtend::Patch(const FidStruct& slot, int64_t value, bool mutualExclusion) const {
    _world->ChangeFnProperty(FnPatch{slot.AreaId, slot.FNodeId, FnPropertyType::Style, value, 0}, mutualExclusion, false);
}

// Brings the scene in line with the stored choices. A main slot with a usable choice is shown and
// its mutex slots are emptied, even those in other areas; without such a choice the rule changes
// nothing.
void FurnitureSlotMutexExtend::InitAreaSlotMutexState(int32_t areaId) {
    if (!_table || !_world) return;
    const std::vector<int32_t>* rows = _table->GetAreaMutexIndexList(_world->WorldId(), areaId);
    if (!rows) rows = _table->GetAreaMutexKeysIndexList(_world->WorldId(), areaId);
    if (!rows) return;
    for (int32_t index : *rows) {
        const auto* row = _table->GetFsmuTempData(index);
        if (!row) continue;
        FidStruct main = IsometricSceneUtility::ParseFidToStruct(row->MainKey());
        if (!_selection->GetOperator(main.AreaId)) continue;
        int64_t sel = SelectedOf(main);
        if (sel < 1) continue;
        // Without solo no furniture counts as missing. If the main furniture still needs a
        // download, the main slot is emptied and the mutex slots show their own choices instead.
        bool missing = _solo && _solo->GetSoloDlcState(sel) == SoloDlcState::NeedDownload;
        if (!missing) {
            _world->ForceSetFnProperty(main.AreaId, main.FNodeId, FnPropertyType::Style, sel);
            if (row->MutexKey())
                for (int64_t k : tables::Values(row->MutexKey())) {
                    FidStruct d = IsometricSceneUtility::ParseFidToStruct(k);
                    _world->ForceSetFnProperty(d.AreaId, d.FNodeId, FnPropertyType::Style, 0);
                }
        } else {
            _world->ForceSetFnProperty(main.AreaId, main.FNodeId, FnPropertyType::Style, 0);
            if (row->MutexKey())
                for (int64_t k : tables::Values(row->MutexKey())) {
                    FidStruct d = IsometricSceneUtility::ParseFidToStruct(k);
                    int64_t own = SelectedOf(d);
                    // A mutex slot without a choice of its own keeps whatever the scene shows.
                    if (own > 0) _world->ForceSetFnProperty(d.AreaId, d.FNodeId, FnPropertyType::Style, own);
                }
        }
    }
}

// For a mutex slot, empties the main slot and brings the other mutex slots back; for a main slot,
// empties its mutex slots. Example with main M and mutex slots A and B: choosing A while M shows a
// style empties M, leaves A alone and gives B its stored style.
void FurnitureSlotMutexExtend::ChangeToMutexFurniture(int64_t fId, bool isPreview) {
    if (!_table || !_world) return;
    auto info = _table->GetMutexInfo(fId);
    if (!info) return;
    FidStruct input = IsometricSceneUtility::ParseFidToStruct(fId);
    if (info->MainKeyIndex < 0) {
        if (info->MainKey < 0) return;
        FidStruct main = IsometricSceneUtility::ParseFidToStruct(info->MainKey);
        int64_t cur = _world->GetFnProperty(main.AreaId, main.FNodeId, FnPropertyType::Style);
        // The main slot is already empty, so there is nothing to clear and only mutex slots that
        // show nothing are filled.
        if (cur < 1) {
            JudgeCurSelectState(fId, input, isPreview, true);
            return;
        }
        auto record = _world->GetFidStruct(cur);
        if (!record) return;
        // A preview changes the scene alone. A real choice goes through Select, so that emptying
        // the main slot becomes a pending choice that can be confirmed or cancelled; as fid 0
        // names no slot, the record carries it.
        if (isPreview)
            _world->ChangeFnProperty(FnPatch{record->AreaId, record->FNodeId, FnPropertyType::Style, 0, 0}, false, false);
        else
            _selection->Select(0, record, false, true);
        JudgeCurSelectState(fId, input, isPreview, false);
        return;
    }
    const auto* row = _table->GetFsmuTempData(info->MainKeyIndex);
    if (!row || !row->MutexKey()) return;
    // The mutex slots are only patched, not selected, so no emptied choice is recorded for them
    // and JudgeCurSelectState can show their stored styles again.
    for (int64_t k : tables::Values(row->MutexKey())) Patch(IsometricSceneUtility::ParseFidToStruct(k), 0, false);
}

// Shows the mutex slots of the rule that fid belongs to, where fid must be one of those slots.
// state true means that the main slot was already empty, false that it has just been emptied.
void FurnitureSlotMutexExtend::JudgeCurSelectState(int64_t fid, const FidStruct& inputSlot, bool isPreview, bool state) {
    if (!_table || !_world) return;
    auto info = _table->GetMutexInfo(fid);
    if (!info) return;
    // A mutex slot's entry holds only the main fid, so a second lookup is needed to reach the row.
    auto info2 = _table->GetMutexInfo(info->MainKey);
    if (!info2 || info2->MainKeyIndex < 0) return;
    const auto* row = _table->GetFsmuTempData(info2->MainKeyIndex);
    if (!row || !row->MutexKey()) return;
    for (int64_t k : tables::Values(row->MutexKey())) {
        FidStruct d = IsometricSceneUtility::ParseFidToStruct(k);
        if (state) {
            // Slots that already show something stay as they are.
            if (_world->GetFnProperty(d.AreaId, d.FNodeId, FnPropertyType::Style) != 0) continue;
        } else if (!isPreview && d.AreaId == inputSlot.AreaId && d.FNodeId == inputSlot.FNodeId) {
            continue;
        }
        int64_t sel = SelectedOf(d);
        // A preview shows default style 2 in a slot without a choice; outside a preview such a
        // slot is left alone.
        if (isPreview && sel < 1) sel = IsometricSceneUtility::CreateFid(d.WorldId, d.AreaId, d.Type, d.FNodeId, 2, 0);
        if (sel > 0) Patch(d, sel, false);
    }
}

// Stores the style the scene shows for a slot that has no usable choice yet, for example a default
// put there by a preview. An existing choice is never replaced, and Apply still refuses a locked
// slot.
void FurnitureSlotMutexExtend::SavePreSelectResult(int64_t fnId) {
    if (fnId == 0 || !_world || !_selection) return;
    FidStruct d = IsometricSceneUtility::ParseFidToStruct(fnId);
    if (!_selection->GetOperator(d.AreaId) || SelectedOf(d) > 0) return;
    int64_t shown = _world->GetFnProperty(d.AreaId, d.FNodeId, FnPropertyType::Style);
    if (shown > 0) _selection->Apply(shown);
}

// The main slot comes last in both cases. With a list that already holds X, mutex slot A of main M
// gives X, A, M. For M itself the list is replaced, giving A, M with A the first mutex slot, and X
// is dropped.
void FurnitureSlotMutexExtend::GetRelateFnId4SlotMutex(int64_t fId, std::vector<int64_t>& relateFIds, bool) const {
    relateFIds.push_back(fId);
    if (!_table) return;
    auto info = _table->GetMutexInfo(fId);
    if (!info) return;
    if (info->MainKeyIndex < 0) {
        if (info->MainKey >= 0) relateFIds.push_back(info->MainKey);
        return;
    }
    const auto* row = _table->GetFsmuTempData(info->MainKeyIndex);
    if (row && row->MutexKey() && row->MutexKey()->size() > 0) relateFIds = {tables::At(row->MutexKey(), 0), fId};
}

void IsolateFurnitureSlot::Init(int32_t worldId, IFurnitureWorld& scene, FurnitureSelectedDataManager& selection,
                                IGiftAcquisitions& gifts, config::FlatbufferObjManager& manager) {
    if (!_table) {
        _table = tables::KeptTable<Gift::IsolateFurnitureSlotTable>::Open(manager, SoloFurnitureDlcName);
        if (!_table) return;
    }
    const auto* data = _table->table->Data();
    // Until the gifts are initialized nothing happens at all, so the slots are not locked either.
    if (!gifts.IsInitialized() || !data || data->size() == 0) return;
    for (const auto* row : *data) {
        FidStruct d = IsometricSceneUtility::ParseFidToStruct(row->FN());
        if (d.WorldId != worldId) continue;
        auto* op = selection.GetOperator(d.AreaId);
        // The walk gets -1 as its base when the area has no operator.
        const int64_t base = op ? op->GetSelectedBase(d.FNodeId) : -1;
        // A gift the store refuses is not acquired, so it acquires nothing after it.
        const tables::IsolateSlotWalk walk = tables::WalkIsolateSlot(
            row, base, [&](int32_t gift) { return gifts.IsAcquired(gift); },
            [&](const tables::IsolateSlotStep& step) {
                if (step.kind == tables::IsolateSlotStep::Kind::Acquire) return gifts.Acquired(step.giftId);
                gifts.ForceSelectFs4Gift(step.giftId);
                return true;
            });
        // ForceApply stores the row's style without the permission rule that makes Apply refuse a
        // locked slot.
        if (walk.applyStyle) selection.ForceApply(row->FN());
    }
    // The slots are locked in a pass of their own, after the gifts and styles of all rows have
    // been handled. Permission 1 then makes Apply refuse a choice there.
    for (const auto* row : *data) {
        FidStruct d = IsometricSceneUtility::ParseFidToStruct(row->FN());
        if (d.WorldId == worldId) scene.SetFnPermission(d.AreaId, d.FNodeId, 1);
    }
}

}  // namespace storyworld
