/*
 * Loads one record table per task area of the world's order and answers lookups by task id. The
 * calls have to come in sequence: PrepareTable sizes the containers, CollectTablePaths adds names
 * to the shared list and remembers their places, ProcessTable opens the tables at those places and
 * flattens their rows into slots, and TableReadyAndClearTmp drops the places. A lookup goes from
 * task id to slot index, then to the slot's flat lists, or through its packed index back to the
 * row in the open table. Lookups fail before ProcessTable has run and again after Dispose.
 */
#include "storyworld/task_areas/area_task_record_manager.h"

#include "storyworld/task_areas/task_area_adjacency.h"
#include "tables/table_open.h"
#include "tables/task_fn_state_table_generated.h"

namespace storyworld {

AreaTaskRecordManager::AreaTaskRecordManager(const TaskAreaAdjacency* adjacency, config::FlatbufferObjManager* manager)
    : _taskAreaAdjacency(adjacency), _manager(manager) {}

AreaTaskRecordManager::~AreaTaskRecordManager() { Dispose(); }

std::future<void> AreaTaskRecordManager::PrepareTable() {
    if (_taskAreaAdjacency && _taskAreaAdjacency->Initialized()) {
        const auto n = static_cast<size_t>(_taskAreaAdjacency->Length());
        _tmpIndexToNameMap.reserve(n);
        // Sized by Length, so the zero-filled tail gets null holders too and InitTaskFnRecord can
        // index by position. The twenty tasks per position reserved below are a starting capacity;
        // more still fit.
        _areaAllTaskFnRecord.assign(n, nullptr);
        _taskIdToRecordMap.reserve(n * 20);
        _slots.reserve(n * 20);
    }
    return CompletedTableTask();
}

void AreaTaskRecordManager::CollectTablePaths(BatchTableList& list) {
    if (!_taskAreaAdjacency || !_taskAreaAdjacency->Initialized()) return;
    const int32_t n = _taskAreaAdjacency->Count();
    for (int32_t p = 0; p < n; ++p) {
        const int32_t id = _taskAreaAdjacency->GetTaskAreaId(p);
        list.push_back(TaskAreaAdjacency::AreaTablePath(TaskAreaAdjacency::AreaTaskRecordBaseBytes,
                                                        TaskAreaAdjacency::AreaTaskRecordABaseBytes, id));
        // The list is shared, so a name's place can differ from p and is remembered by area id:
        // with three names already listed, the first area gets place 3.
        _tmpIndexToNameMap.emplace(id, static_cast<int32_t>(list.size()) - 1);
    }
}

void AreaTaskRecordManager::ProcessTable(BatchTableList& list) {
    if (!_taskAreaAdjacency || !_taskAreaAdjacency->Initialized()) return;
    // Covers an order that was initialised or grew after PrepareTable ran; without this,
    // InitTaskFnRecord could write past the end of the vector. The returned future is already
    // complete, so it can be dropped.
    if (_areaAllTaskFnRecord.size() < static_cast<size_t>(_taskAreaAdjacency->Length())) PrepareTable();
    const int32_t n = _taskAreaAdjacency->Count();
    for (int32_t p = 0; p < n; ++p) {
        auto it = _tmpIndexToNameMap.find(_taskAreaAdjacency->GetTaskAreaId(p));
        // An area without a valid place is skipped and keeps a null holder. _initialized is still
        // set afterwards: it means that the pass ran, not that each table opened.
        if (it == _tmpIndexToNameMap.end() || it->second < 0 || it->second >= static_cast<int32_t>(list.size())) continue;
        InitTaskFnRecord(p, list[static_cast<size_t>(it->second)]);
    }
    _initialized = true;
}

void AreaTaskRecordManager::InitTaskFnRecord(int32_t p, const std::string& name) {
    config::FlatbufferObjManager& manager = _manager ? *_manager : config::FlatbufferObjManager::Instance();
    auto holder = tables::OpenTable<TaskFnState::AreaTaskFnRecord>(manager, name, true, true);
    if (!holder) return;
    // Kept because Item hands out pointers into this table's data rather than copies.
    _areaAllTaskFnRecord[static_cast<size_t>(p)] = holder;
    const auto* records = holder->table->TaskRecords();
    const int32_t count = records ? static_cast<int32_t>(records->size()) : 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto* r = records->Get(static_cast<flatbuffers::uoffset_t>(i));
        // The first row with a task id wins, also across areas; later duplicates get no slot.
        if (!r || _taskIdToRecordMap.count(r->TaskId())) continue;
        TaskRecordSlot slot;
        // Row index in the high half, position in the low half: row 3 of position 2 packs to 3 *
        // 4294967296 + 2 = 12884901890. The row index is widened first because a 32-bit value
        // cannot be shifted by 32.
        slot.Packed = (static_cast<int64_t>(i) << 32) | static_cast<uint32_t>(p);
        if (const auto* fns = r->Records()) {
            slot.Records.reserve(fns->size());
            for (const auto* f : *fns)
                if (f) slot.Records.push_back(TaskFnRecord{f->FnIndex(), f->FnType(), f->Value()});
        }
        if (const auto* npcs = r->NpcRecords()) {
            slot.Npcs.reserve(npcs->size());
            for (const auto* n : *npcs) {
                if (!n) continue;
                TaskNpcRecord c;
                c.NpcId = n->NpcId();
                if (const auto* pos = n->Position()) {
                    c.X = pos->X();
                    c.Y = pos->Y();
                }
                c.Rotate = n->Rotate();
                c.IsDirty = n->IsDirty();
                c.IsInWater = n->IsInWater();
                c.WaterHeight = n->WaterHeight();
                c.WaterRotAgle = n->WaterRotAgle();
                slot.Npcs.push_back(c);
            }
        }
        // The size before push_back is the index the new slot will get, so the map entry is
        // written first.
        _taskIdToRecordMap.emplace(r->TaskId(), static_cast<int32_t>(_slots.size()));
        _slots.push_back(std::move(slot));
    }
}

bool AreaTaskRecordManager::TableReadyAndClearTmp() {
    if (!_taskAreaAdjacency || !_taskAreaAdjacency->Initialized()) return false;
    _tmpIndexToNameMap.clear();
    return _initialized;
}

int64_t AreaTaskRecordManager::GetTaskRecordIndex(int32_t taskId) const {
    int32_t slot = -1;
    // TryGetRecordIndex is virtual, and an override may return an index that has no slot here, so
    // the result is range-checked.
    if (!TryGetRecordIndex(taskId, slot) || slot < 0 || slot >= static_cast<int32_t>(_slots.size())) return -1;
    return _slots[static_cast<size_t>(slot)].Packed;
}

// Undoes the packing: 12884901890 gives p = 2 and i = 3. Both are checked against the loaded
// tables, and -1 gives null. The pointer must not be used after Dispose.
const TaskFnState::TaskFnRecord* AreaTaskRecordManager::Item(int64_t packed) const {
    if (!_initialized || packed < 0) return nullptr;
    const auto p = static_cast<int32_t>(packed & 0xffffffff);
    const auto i = static_cast<int32_t>(packed >> 32);
    if (p < 0 || p >= static_cast<int32_t>(_areaAllTaskFnRecord.size()) || !_areaAllTaskFnRecord[static_cast<size_t>(p)]) return nullptr;
    const auto* records = _areaAllTaskFnRecord[static_cast<size_t>(p)]->table->TaskRecords();
    if (!records || i < 0 || i >= static_cast<int32_t>(records->size())) return nullptr;
    return records->Get(static_cast<flatbuffers::uoffset_t>(i));
}

bool AreaTaskRecordManager::TryGetRecordIndex(int32_t taskId, int32_t& recordIndex) const {
    if (!_initialized) return false;
    auto it = _taskIdToRecordMap.find(taskId);
    if (it == _taskIdToRecordMap.end()) return false;
    recordIndex = it->second;
    return true;
}

// An existing slot without changes still succeeds, with an empty span; on failure the caller's
// span stays as it was. The span borrows the slot's storage, so it ends with Dispose.
bool AreaTaskRecordManager::TryGetRecord(int32_t recordIndex, std::span<const TaskFnRecord>& records) const {
    if (!_initialized || recordIndex < 0 || recordIndex >= static_cast<int32_t>(_slots.size())) return false;
    records = _slots[static_cast<size_t>(recordIndex)].Records;
    return true;
}

bool AreaTaskRecordManager::TryGetNpcRecords(int32_t recordIndex, std::span<const TaskNpcRecord>& records) const {
    // Cleared first, so that a failed call leaves no earlier span behind, unlike TryGetRecord.
    records = {};
    if (!_initialized || recordIndex < 0 || recordIndex >= static_cast<int32_t>(_slots.size())) return false;
    records = _slots[static_cast<size_t>(recordIndex)].Npcs;
    return !records.empty();
}

int32_t AreaTaskRecordManager::CalNativeSize() const {
    // An estimate that counts each map entry as five 32-bit values, 20 bytes, and the slot vectors
    // by their allocated capacity.
    size_t size = _taskIdToRecordMap.size() * sizeof(int32_t) * 5;
    for (const auto& s : _slots) size += sizeof(TaskRecordSlot) + s.Records.capacity() * sizeof(TaskFnRecord) + s.Npcs.capacity() * sizeof(TaskNpcRecord);
    for (const auto& h : _areaAllTaskFnRecord)
        if (h) size += static_cast<size_t>(h->CalNativeSize());
    return static_cast<int32_t>(size);
}

void AreaTaskRecordManager::Dispose() {
    for (auto& h : _areaAllTaskFnRecord) tables::CloseTable(h);
    _areaAllTaskFnRecord.clear();
    _taskIdToRecordMap.clear();
    _slots.clear();
    _tmpIndexToNameMap.clear();
    _initialized = false;
}

}  // namespace storyworld
