#pragma once
// The native index of the slot-store hash maps: per slot the store's entry
// index, the chain link and the stored hash; per bucket the first slot. The
// header is one native block and the four arrays share a second one.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "data/native/native_containers.h"

namespace NativeUtility {

struct UnsafeIndexHashMapData {
    int32_t* entryIndex;
    int32_t* next;
    int32_t* buckets;
    int32_t* hashCodes;
    int32_t keyCapacity;
    int32_t firstFreeTLS;
    int32_t allocatedIndexLength;
    int32_t totalSize;

    // The arrays are not initialised; callers Clear at once.
    static void AllocateHashMap(int32_t length, Allocator label, UnsafeIndexHashMapData** outBuf);
    static int32_t CalculateDataSize(int32_t length, int32_t& nextOffset, int32_t& bucketOffset, int32_t& hashCodeOffset);
    static int32_t GrowCapacity(int32_t capacity) { return capacity == 0 ? 1 : 2 * capacity; }
    // Grows to newCapacity keeping slot numbers, entry indices and the free
    // chain; throws std::runtime_error when asked to shrink.
    static void ReallocateHashMap(UnsafeIndexHashMapData* data, const void* entryStore, int32_t newCapacity, Allocator label);
    static void DeallocateHashMap(UnsafeIndexHashMapData* data, Allocator allocation);
};

// A debugger's view of an index: copies of three of its arrays.
struct UnsafeIndexHashMapDataDebugView {
    const UnsafeIndexHashMapData* mBuffers;
    explicit UnsafeIndexHashMapDataDebugView(const UnsafeIndexHashMapData* data) : mBuffers(data) {}
    std::vector<int32_t> entityIndex() const { return Copy(mBuffers->entryIndex); }
    std::vector<int32_t> next() const { return Copy(mBuffers->next); }
    std::vector<int32_t> buckets() const { return Copy(mBuffers->buckets); }

private:
    std::vector<int32_t> Copy(const int32_t* a) const { return std::vector<int32_t>(a, a + mBuffers->keyCapacity); }
};

}  // namespace NativeUtility
