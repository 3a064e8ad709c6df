/*
 * Finds the boxes of one block that overlap a query rectangle by sweep and prune. Boxes lie in a
 * dense array, a map leads from instance id to position, and four lists hold those positions
 * ordered by min x, min y, max x and max y. Add and Remove keep map, array and lists in step but
 * only flag the order as stale; the next query that gets past its early exit sorts before it
 * searches. Mark arrays reused between queries record which positions passed the lists.
 */
#include "home/world/block_sap.h"

#include <limits>

#include "home/world/utility.h"

namespace home {

namespace {

std::string BoxText(int4 b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.z) + ", " +
           std::to_string(b.w) + ")";
}

}  // namespace

std::string AABBObject::ToString() const { return "[" + std::to_string(instanceId) + "," + BoxText(aabb) + "]"; }

void BlockSAP::InitClass() {
    _aabbMapping = {};
    _aabbMapping.reserve(4);
    _aabbs = {};
    _aabbs.reserve(4);
    for (auto& axis : _axes) {
        axis = {};
        axis.reserve(4);
    }
    _markX.clear();
    _markY.clear();
    _sortDirty = false;
}

void BlockSAP::OnRecycle() {
    _aabbMapping = {};
    _aabbs = {};
    for (auto& axis : _axes) axis = {};
    _markX = {};
    _markY = {};
    _sortDirty = false;
}

void BlockSAP::Clear() {
    _aabbMapping.clear();
    _aabbs.clear();
    for (auto& axis : _axes) axis.clear();
    _sortDirty = false;
}

void BlockSAP::Add(const AABBObject& obj) {
    auto it = _aabbMapping.find(obj.instanceId);
    if (it != _aabbMapping.end()) {
        // A known id keeps its position, so the four lists need a new order only, not new entries.
        _aabbs[static_cast<size_t>(it->second)] = obj;
    } else {
        const auto n = static_cast<int32_t>(_aabbs.size());
        _aabbMapping.emplace(obj.instanceId, n);
        _aabbs.push_back(obj);
        for (auto& axis : _axes) axis.push_back(n);
    }
    _sortDirty = true;
}

bool BlockSAP::Remove(uint64_t instanceId) {
    auto it = _aabbMapping.find(instanceId);
    if (it == _aabbMapping.end()) return false;
    const int32_t r = it->second;
    const auto last = static_cast<int32_t>(_aabbs.size()) - 1;
    // Positions of r and of the last entry in every list, found before anything changes.
    size_t a[4], b[4];
    for (int k = 0; k < 4; ++k) {
        const auto& list = _axes[k];
        bool foundA = false, foundB = false;
        for (size_t i = 0; i < list.size() && !(foundA && foundB); ++i) {
            if (!foundA && list[i] == r) a[k] = i, foundA = true;
            if (!foundB && list[i] == last) b[k] = i, foundB = true;
        }
        if (!foundA || !foundB) return false;
    }
    for (int k = 0; k < 4; ++k) {
        auto& list = _axes[k];
        // The last box moves into slot r, so its entry is renamed before list.back() is read.
        // Removing 0 from [0, 1, 2] gives [0, 1, 0], then [0, 1]; in the other order the stale 2
        // would stay at the front.
        list[b[k]] = r;
        list[a[k]] = list.back();
        list.pop_back();
    }
    const uint64_t moved = _aabbs[static_cast<size_t>(last)].instanceId;
    _aabbs[static_cast<size_t>(r)] = _aabbs[static_cast<size_t>(last)];
    _aabbs.pop_back();
    _aabbMapping.erase(it);
    // When the removed box was itself the last one, this would put its erased id back into the
    // map.
    if (r != last) _aabbMapping[moved] = r;
    _sortDirty = true;
    return true;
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
    }
    _sortDirty = false;
}

// Returns an index whose key is at most target while the next key is at least target: keys [1, 4,
// 9] and target 5 give 1. When all keys exceed the target the result is 0, so the caller must
// still test that entry.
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
    // On x a box can overlap only if its min is at most q.z and its max at least q.x, hence the
    // crossed pairs; y works alike with q.w and q.y.
    const int32_t i1 = BinSearch(MinX, q.z);
    const int32_t i2 = BinSearch(MaxX, q.x);
    const int32_t i3 = BinSearch(MinY, q.w);
    const int32_t i4 = BinSearch(MaxY, q.y);
    const size_t n = _aabbs.size();
    if (_markX.size() < n) _markX.resize(n, 0), _markY.resize(n, 0);
    // Each query uses two fresh stamps: a position is "in the x set" when its
    // mark equals the first, "in both x lists" when it equals the second.
    if (_stamp > std::numeric_limits<uint32_t>::max() - 4) {
        // Zeroing before the counter wraps keeps a mark left by an old query from equalling a new
        // stamp.
        std::fill(_markX.begin(), _markX.end(), 0);
        std::fill(_markY.begin(), _markY.end(), 0);
        _stamp = 0;
    }
    const uint32_t inMinX = ++_stamp, inBothX = ++_stamp;
    const auto& xMin = _axes[MinX];
    const auto& xMax = _axes[MaxX];
    const auto& yMin = _axes[MinY];
    const auto& yMax = _axes[MaxY];
    for (int32_t i = 0; i <= i1 && i < static_cast<int32_t>(n); ++i) _markX[static_cast<size_t>(xMin[i])] = inMinX;
    for (size_t i = static_cast<size_t>(i2); i < n; ++i) {
        uint32_t& m = _markX[static_cast<size_t>(xMax[i])];
        if (m == inMinX) m = inBothX;
    }
    for (int32_t i = 0; i <= i3 && i < static_cast<int32_t>(n); ++i) _markY[static_cast<size_t>(yMin[i])] = inBothX;
    for (size_t i = static_cast<size_t>(i4); i < n; ++i) {
        const auto p = static_cast<size_t>(yMax[i]);
        if (_markY[p] != inBothX || _markX[p] != inBothX) continue;
        const AABBObject& o = _aabbs[p];
        // The searches can let in a box at the edge of a list, such as the fallback index 0, so
        // the real overlap is tested here.
        if (Utility::IntersectAABB(o.aabb, q)) out.push_back(o);
    }
}

// Does not sort first, so after an Add the lists may still show the new box at the end.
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
