#pragma once
// A graph node of the navigation maps (neighbours listed by 16-bit index into
// the map's node list) and the binary heap the search keeps its open set in;
// heap items know their own slot.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/vector.h"

namespace storyworld {

class PathNode {
public:
    static constexpr int32_t expandSize = 16;

    PathNode(engine::Vector2 pos, bool allocate) : pos(pos) {
        if (allocate) uLinks.assign(expandSize, 0);
        hasLinks = allocate;
    }

    engine::Vector2 pos;
    // Only the first uCount entries are links; the array may be absent.
    std::vector<uint16_t> uLinks;
    bool hasLinks = false;
    int32_t uCount = 0;
    float gCost = 1.0f;
    float hCost = 0.0f;
    PathNode* parent = nullptr;
    int32_t heapIndex = 0;
    // The search that last closed this node (the closed set by identity).
    uint32_t closedMark = 0;

    float fCost() const { return gCost + hCost; }

    void AddLinkItem(uint16_t index) {
        if (!hasLinks) {
            uLinks.assign(expandSize, 0);
            hasLinks = true;
        } else if (uCount == static_cast<int32_t>(uLinks.size())) {
            uLinks.resize(static_cast<size_t>(uCount) + expandSize, 0);
        }
        uLinks[static_cast<size_t>(uCount)] = index;
        ++uCount;
    }
    // The first entry equal to the index; later entries move forward.
    void RemoveLinkItem(uint16_t index) {
        if (!hasLinks || uCount < 1) return;
        auto end = uLinks.begin() + uCount;
        auto it = std::find(uLinks.begin(), end, index);
        if (it == end) return;
        std::move(it + 1, end, it);
        uLinks[static_cast<size_t>(uCount) - 1] = 0;
        --uCount;
    }
    void ClearLinkItem() {
        std::fill(uLinks.begin(), uLinks.begin() + uCount, uint16_t{0});
        uCount = 0;
    }
    // Exactly `size` entries, no links yet (the region maps count first).
    void SizeLinks(int32_t size) {
        uLinks.assign(static_cast<size_t>(size), 0);
        hasLinks = true;
        uCount = 0;
    }

    // Positive when this node should leave the heap before the other: lower
    // fCost, then lower hCost.
    int CompareTo(const PathNode& other) const {
        const float fa = fCost(), fb = other.fCost();
        int c = fa < fb ? -1 : (fa > fb ? 1 : 0);
        if (c == 0) c = hCost < other.hCost ? -1 : (hCost > other.hCost ? 1 : 0);
        return -c;
    }
};

// Binary heap over items with a heapIndex and CompareTo; the item that
// compares highest sits at slot 0.
template <class T>
class Heap {
public:
    explicit Heap(int32_t maxHeapSize) : items(static_cast<size_t>(maxHeapSize), nullptr) {}
    Heap() = default;

    // Empties the heap and sizes it for `maxHeapSize` items (keeps its storage).
    void Reset(int32_t maxHeapSize) {
        if (items.size() < static_cast<size_t>(maxHeapSize)) items.resize(static_cast<size_t>(maxHeapSize), nullptr);
        capacity = maxHeapSize;
        currentItemCount = 0;
    }

    void Add(T* item) {
        item->heapIndex = currentItemCount;
        items[static_cast<size_t>(currentItemCount)] = item;
        SortUp(item);
        ++currentItemCount;
    }
    T* RemoveFirst() {
        T* first = items[0];
        --currentItemCount;
        items[0] = items[static_cast<size_t>(currentItemCount)];
        items[0]->heapIndex = 0;
        SortDown(items[0]);
        return first;
    }
    bool Contains(const T* item) const {
        return item->heapIndex >= 0 && item->heapIndex < currentItemCount && items[static_cast<size_t>(item->heapIndex)] == item;
    }
    void UpdateItem(T* item) { SortUp(item); }
    int32_t Count() const { return currentItemCount; }

private:
    void SortDown(T* item) {
        while (true) {
            const int32_t left = item->heapIndex * 2 + 1;
            const int32_t right = item->heapIndex * 2 + 2;
            if (left >= currentItemCount) return;
            int32_t swapIndex = left;
            if (right < currentItemCount && items[left]->CompareTo(*items[right]) < 0) swapIndex = right;
            if (item->CompareTo(*items[swapIndex]) < 0) {
                Swap(item, items[swapIndex]);
            } else {
                return;
            }
        }
    }
    void SortUp(T* item) {
        int32_t parentIndex = (item->heapIndex - 1) / 2;
        while (true) {
            T* parent = items[static_cast<size_t>(parentIndex)];
            if (item->CompareTo(*parent) > 0) {
                Swap(item, parent);
            } else {
                return;
            }
            parentIndex = (item->heapIndex - 1) / 2;
        }
    }
    void Swap(T* a, T* b) {
        items[static_cast<size_t>(a->heapIndex)] = b;
        items[static_cast<size_t>(b->heapIndex)] = a;
        std::swap(a->heapIndex, b->heapIndex);
    }

    std::vector<T*> items;
    int32_t capacity = 0;
    int32_t currentItemCount = 0;
};

}  // namespace storyworld
