/*
 * Finds the boxes that overlap a query box by scanning one of four sorted axis lists and testing
 * each candidate exactly. The lists and the id map hold positions in _aabbs, so a box is stored
 * once. Changes leave the order stale; QueryAreaEx calls Sort before it searches, and Sort also
 * rebuilds _slots, which the result ordering reads. After OnRecycle the map stays disposed until
 * InitClass creates a new one.
 */
#include "home/world_data/block_sap.h"

#include <algorithm>
#include <limits>

#include "home/world_data/utility.h"

namespace home {

std::string AABBObject::ToString() const { return "[" + std::to_string(instanceId) + "," + home::ToString(aabb) + "]"; }

// Runs from the constructor and from Reset, so the map's old storage is released before a new map
// replaces it. _blockAABB is not set here; it comes from Init.
void BlockSAP::InitClass() {
    _aabbMapping.Dispose();
    _aabbMapping = NativeUtility::NativeHashMap<uint64_t, int32_t>(4, engine::Allocator::Persistent);
    _aabbs = {};
    _aabbs.reserve(4);
    for (int k = 0; k < 4; ++k) {
        _axes[k] = {};
        _axes[k].reserve(4);
        _slots[k] = {};
        _slots[k].reserve(4);
    }
    _sortDirty = false;
}

void BlockSAP::OnRecycle() {
    _aabbMapping.Dispose();
    _aabbs = {};
    for (auto& axis : _axes) axis = {};
    for (auto& slots : _slots) slots = {};
    _sortDirty = false;
}

void BlockSAP::Clear() {
    _aabbMapping.Clear();
    _aabbs.clear();
    for (auto& axis : _axes) axis.clear();
    for (auto& slots : _slots) slots.clear();
    _sortDirty = false;
}

int32_t BlockSAP::Key(Axis axis, int32_t position) const {
    const int4& b = _aabbs[static_cast<size_t>(position)].aabb;
    switch (axis) {
        case MinX: return b.x;
        case MinY: return b.y;
        case MaxX: return b.z;
        case MaxY: return b.w;
    }
    return 0;
}

// Positions outside the list read as extreme values, so BinSearch can look one past the last entry
// without a bounds test.
int32_t BlockSAP::GetValue(Axis axis, int32_t listPos) const {
    const auto& list = _axes[axis];
    if (listPos >= static_cast<int32_t>(list.size())) return std::numeric_limits<int32_t>::max();
    if (listPos < 0) return std::numeric_limits<int32_t>::min();
    return Key(axis, list[static_cast<size_t>(listPos)]);
}

void BlockSAP::Sort() {
    if (!_sortDirty) return;
    for (int k : {MinX, MinY, MaxX, MaxY}) {
        auto& list = _axes[k];
        // The strict comparison in this insertion sort keeps equal keys in their order.
        for (size_t i = 1; i < list.size(); ++i) {
            const int32_t v = list[i];
            const int32_t key = Key(static_cast<Axis>(k), v);
            size_t j = i;
            while (j > 0 && Key(static_cast<Axis>(k), list[j - 1]) > key) {
                list[j] = list[j - 1];
                --j;
            }
            list[j] = v;
        }
        for (size_t i = 0; i < list.size(); ++i) _slots[k][static_cast<size_t>(list[i])] = static_cast<int32_t>(i);
    }
    _sortDirty = false;
}

// Finds a position whose key is at most target while the next key is at least target. With keys 2,
// 4, 8, 10 and target 8, mid is 1: 4 <= 8 and the next key is 8, so it returns 1. If every key is
// above target it returns 0, and the exact test in the scan rejects what does not fit.
int32_t BlockSAP::BinSearch(Axis axis, int32_t target) const {
    int32_t lo = 0, hi = static_cast<int32_t>(_axes[axis].size()) - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (GetValue(axis, mid) > target)
            hi = mid - 1;
        else if (GetValue(axis, mid + 1) >= target)
            return mid;
        else
            lo = mid + 1;
    }
    return 0;
}

void BlockSAP::QueryAreaEx(int4 q, std::vector<AABBObject>& out) {
    if (!Utility::IntersectAABB(q, _blockAABB) || _aabbs.empty()) return;
    Sort();
    const auto n = static_cast<int32_t>(_aabbs.size());
    // Each boundary bounds one side: entries past it cannot overlap. The
    // shortest of the four ranges is scanned with the exact test.
    struct Range {
        Axis axis;
        int32_t begin, end;
    };
    const int32_t i1 = BinSearch(MinX, q.z), i2 = BinSearch(MaxX, q.x);
    const int32_t i3 = BinSearch(MinY, q.w), i4 = BinSearch(MaxY, q.y);
    const Range ranges[4] = {{MaxY, i4, n}, {MinX, 0, std::min(n, i1 + 1)}, {MaxX, i2, n}, {MinY, 0, std::min(n, i3 + 1)}};
    // MaxY is listed first and wins ties, which spares the reordering at the end.
    const Range* best = &ranges[0];
    for (const Range& r : ranges)
        if (r.end - r.begin < best->end - best->begin) best = &r;
    // Entries already in out keep their place; only those from here on are sorted.
    const size_t first = out.size();
    const auto& list = _axes[best->axis];
    for (int32_t i = best->begin; i < best->end; ++i) {
        const AABBObject& o = _aabbs[static_cast<size_t>(list[static_cast<size_t>(i)])];
        if (Utility::IntersectAABB(o.aabb, q)) out.push_back(o);
    }
    if (best->axis == MaxY || out.size() - first < 2) return;
    // Results come in the order of the max-y list.
    const auto& slots = _slots[MaxY];
    // Comparing slots and not max y values gives equal values the same order whichever list was
    // scanned.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [&](const AABBObject& a, const AABBObject& b) {
                  return slots[static_cast<size_t>(_aabbMapping[a.instanceId])] <
                         slots[static_cast<size_t>(_aabbMapping[b.instanceId])];
              });
}

// Prints the lists as they stand, possibly out of order while a change is pending.
std::string BlockSAP::ToString() const {
    std::string s;
    const char* names[4] = {"xAxleMinMapping:\n", "yAxleMinMapping:\n", "xAxleMaxMapping:\n", "yAxleMaxMapping:\n"};
    const Axis order[4] = {MinX, MinY, MaxX, MaxY};
    for (int k = 0; k < 4; ++k) {
        s += names[k];
        for (int32_t p : _axes[order[k]]) s += _aabbs[static_cast<size_t>(p)].ToString() + "\n";
    }
    return s;
}

}  // namespace home
