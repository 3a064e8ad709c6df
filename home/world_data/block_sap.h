#pragma once
// A sub-block's sweep-and-prune index: the grid boxes of its objects by
// instance id, with four axis lists (min x, min y, max x, max y) of entry
// positions that are re-sorted lazily, at the first query after a change.
// Overlap is strict: boxes that only touch do not overlap. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "data/native/native_containers.h"

#include "home/world_data/math_types.h"
#include "home/world_data/ref_pool_manager.h"

namespace home {

struct AABBObject {
    uint64_t instanceId = 0;
    int4 aabb;

    static const AABBObject InvalidAabbObject;
    std::string ToString() const;
    friend bool operator==(const AABBObject&, const AABBObject&) = default;
};
inline const AABBObject AABBObject::InvalidAabbObject{};

class BlockSAP final : public IRefPoolReset {
public:
    BlockSAP() { InitClass(); }
    ~BlockSAP() override { _aabbMapping.Dispose(); }
    BlockSAP(const BlockSAP&) = delete;
    BlockSAP& operator=(const BlockSAP&) = delete;

    void Init(int4 blockAabb) { _blockAABB = blockAabb; }
    // Empties the index; capacity is kept.
    void Clear();
    // Adds the entry, or replaces the box of an id already present.
    void Add(const AABBObject& obj);
    // False, changing nothing, for an unknown id.
    bool Remove(uint64_t instanceId);
    void SetSortDirty() { _sortDirty = true; }
    void Sort();

    // The entries whose box overlaps the query box, in ascending max y,
    // appended to `out`.
    void QueryAreaEx(int4 query, std::vector<AABBObject>& out);
    std::vector<AABBObject> QueryAreaEx(int4 query) {
        std::vector<AABBObject> out;
        QueryAreaEx(query, out);
        return out;
    }
    // The one-cell box (x, y, x + 1, y + 1).
    void QueryPoint(int2 cell, std::vector<AABBObject>& out) { QueryAreaEx({cell.x, cell.y, cell.x + 1, cell.y + 1}, out); }

    int32_t Count() const { return static_cast<int32_t>(_aabbs.size()); }
    bool Contains(uint64_t instanceId) const { return _aabbMapping.ContainsKey(instanceId); }
    int4 BlockAabb() const { return _blockAABB; }
    bool SortDirty() const { return _sortDirty; }
    std::string ToString() const;

    void Reset() override { InitClass(); }
    void Destroy() override {}
    void OnRecycle() override;

private:
    enum Axis { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };
    void InitClass();
    int32_t Key(Axis axis, int32_t position) const;
    int32_t GetValue(Axis axis, int32_t listPos) const;
    int32_t BinSearch(Axis axis, int32_t target) const;

    int4 _blockAABB;
    NativeUtility::NativeHashMap<uint64_t, int32_t> _aabbMapping;
    std::vector<AABBObject> _aabbs;
    // Indexed by Axis: x-min, y-min, x-max, y-max.
    std::vector<int32_t> _axes[4];
    // Where each entry sits in each list, so a removal finds it at once.
    std::vector<int32_t> _slots[4];
    bool _sortDirty = false;
};

// Inline: every record that moves an object runs them.
inline void BlockSAP::Add(const AABBObject& obj) {
    const auto n = static_cast<int32_t>(_aabbs.size());
    if (_aabbMapping.TryAdd(obj.instanceId, n)) {
        _aabbs.push_back(obj);
        for (int k = 0; k < 4; ++k) {
            _slots[k].push_back(static_cast<int32_t>(_axes[k].size()));
            _axes[k].push_back(n);
        }
    } else {
        _aabbs[static_cast<size_t>(_aabbMapping[obj.instanceId])] = obj;
    }
    _sortDirty = true;
}

inline bool BlockSAP::Remove(uint64_t instanceId) {
    // Every change here keeps the four lists and their slots as long as the
    // entries, so the removal needs no size checks.
    int32_t r = 0;
    if (!_aabbMapping.TryRemove(instanceId, r)) return false;
    const auto last = static_cast<int32_t>(_aabbs.size()) - 1;
    for (int k = 0; k < 4; ++k) {
        auto& list = _axes[k];
        auto& slots = _slots[k];
        const auto a = static_cast<size_t>(slots[static_cast<size_t>(r)]);
        const auto b = static_cast<size_t>(slots[static_cast<size_t>(last)]);
        // The last entry moves to position r of the entries: its slot now names r.
        list[b] = r;
        slots[static_cast<size_t>(r)] = static_cast<int32_t>(b);
        // The removed entry's slot takes the list's last element.
        const int32_t back = list.back();
        if (a != list.size() - 1) {
            list[a] = back;
            slots[static_cast<size_t>(back)] = static_cast<int32_t>(a);
        }
        list.pop_back();
        slots.pop_back();
    }
    const uint64_t moved = _aabbs[static_cast<size_t>(last)].instanceId;
    _aabbs[static_cast<size_t>(r)] = _aabbs[static_cast<size_t>(last)];
    _aabbs.pop_back();
    if (r != last) _aabbMapping.Set(moved, r);
    _sortDirty = true;
    return true;
}

}  // namespace home
