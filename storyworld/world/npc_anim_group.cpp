/*
 * Reads a character's animation-group table once, in row order, and builds two indexes: group id
 * to its run of rows, and animation id to its row. Lookups go through these indexes and then fetch
 * the row from the kept table, so row pointers are valid only as long as that table is held.
 */
#include "storyworld/world/npc_anim_group.h"

namespace storyworld {

// A missing table or row vector gives length 0 and empty indexes. Groups 3, 3, 5, 3 give 3 -> (0,
// 2) and 5 -> (2, 1); the later run of 3 is dropped.
NpcAnimGroup::NpcAnimGroup(tables::KeptTable<Table> table) : _table(std::move(table)) {
    const auto* rows = _table ? _table->table->Data() : nullptr;
    _length = rows ? static_cast<int32_t>(rows->size()) : 0;
    _groupRefMap = NativeUtility::NativeHashMap<int32_t, RowRange>(8, engine::Allocator::Persistent);
    _animId2IndexMap = NativeUtility::NativeHashMap<int32_t, int32_t>(_length, engine::Allocator::Persistent);
    int32_t runGroup = 0, runStart = -1;
    auto closeRun = [&](int32_t end) {
        // Only a group's first run counts; its rows are expected together.
        if (runStart >= 0 && runGroup >= 0) _groupRefMap.TryAdd(runGroup, RowRange{runStart, end - runStart});
    };
    for (int32_t i = 0; i < _length; ++i) {
        const Row* row = rows->Get(static_cast<flatbuffers::uoffset_t>(i));
        const int32_t group = row ? row->GroupID() : 0;
        if (row) {
            _animId2IndexMap.TryAdd(row->ID(), i);
            // The first row with state 1 decides the base group; it stays -1 when there is none.
            if (_baseAnimGroupId < 0 && row->State() == 1) _baseAnimGroupId = group;
        }
        if (runStart < 0 || group != runGroup) {
            closeRun(i);
            runGroup = group;
            runStart = i;
        }
    }
    // The last run has no following group to close it.
    closeRun(_length);
}

// Inside a destructor the virtual call reaches this class's Dispose, not an override.
NpcAnimGroup::~NpcAnimGroup() { Dispose(); }

void NpcAnimGroup::Dispose() {
    _table.reset();
    _groupRefMap.Dispose();
    _animId2IndexMap.Dispose();
}

NativeUtility::NativeArray<int32_t> NpcAnimGroup::GetGroupIds(engine::Allocator allocator) const {
    NativeUtility::NativeArray<int32_t> ids(_groupRefMap.Count(), allocator);
    int32_t n = 0;
    _groupRefMap.ForEach([&](int32_t group, const RowRange&) { ids[n++] = group; });
    return ids;
}

std::pair<int32_t, int32_t> NpcAnimGroup::GetAnimGroupRange(int32_t groupId) const {
    RowRange r;
    if (_groupRefMap.IsCreated()) _groupRefMap.TryGetValue(groupId, r);
    return r.Pair();
}

const NpcAnimGroup::Row* NpcAnimGroup::GetAnimGroup4Index(int32_t index) const {
    // Dispose leaves _length as it was, so the table itself must be checked too.
    if (!_table || index < 0 || index >= _length) return nullptr;
    return _table->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

const NpcAnimGroup::Row* NpcAnimGroup::GetAnimGroup4Id(int32_t animId) const {
    int32_t index = -1;
    if (!_animId2IndexMap.IsCreated() || !_animId2IndexMap.TryGetValue(animId, index)) return nullptr;
    return GetAnimGroup4Index(index);
}

}  // namespace storyworld
