#pragma once
// Index over one character's animation-group table: each group's run of rows
// and each animation's row, in native memory.

#include <cstdint>
#include <utility>

#include "data/native/native_containers.h"
#include "tables/animation_load_table_generated.h"
#include "tables/table_open.h"

namespace storyworld {

// A run of rows: first row and row count; (-1, -1) for none.
struct RowRange {
    int32_t first = -1;
    int32_t count = -1;
    std::pair<int32_t, int32_t> Pair() const { return {first, count}; }
};

// Bytes a native map holds: values, keys, chain links and two buckets per slot.
template <class K, class V, class H>
int32_t NativeMapBytes(const NativeUtility::NativeHashMap<K, V, H>& map) {
    if (!map.IsCreated()) return 0;
    return map.Capacity() * static_cast<int32_t>(sizeof(K) + sizeof(V) + sizeof(int32_t) * 3);
}

class NpcAnimGroup {
public:
    using Table = AnimationLoad::NPCAnimGroupTable;
    using Row = AnimationLoad::NPCAnimGroup;

    // Takes over the caller's reference to the table.
    explicit NpcAnimGroup(tables::KeptTable<Table> table);
    virtual ~NpcAnimGroup();
    NpcAnimGroup(const NpcAnimGroup&) = delete;
    NpcAnimGroup& operator=(const NpcAnimGroup&) = delete;

    virtual void Dispose();

    int32_t BaseAnimGroupId() const { return _baseAnimGroupId; }
    int32_t Length() const { return _length; }
    // The group ids, in no particular order, in memory of the caller's label.
    NativeUtility::NativeArray<int32_t> GetGroupIds(engine::Allocator allocator) const;
    std::pair<int32_t, int32_t> GetAnimGroupRange(int32_t groupId) const;
    // Null for an index outside the table.
    const Row* GetAnimGroup4Index(int32_t index) const;
    const Row* GetAnimGroup4Id(int32_t animId) const;

private:
    tables::KeptTable<Table> _table;
    NativeUtility::NativeHashMap<int32_t, RowRange> _groupRefMap;
    NativeUtility::NativeHashMap<int32_t, int32_t> _animId2IndexMap;
    int32_t _baseAnimGroupId = -1;
    int32_t _length = 0;
};

}  // namespace storyworld
