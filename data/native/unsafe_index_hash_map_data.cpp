#include "data/native/unsafe_index_hash_map_data.h"

#include <algorithm>

namespace NativeUtility {

int32_t UnsafeIndexHashMapData::CalculateDataSize(int32_t length, int32_t& nextOffset, int32_t& bucketOffset,
                                                  int32_t& hashCodeOffset) {
    nextOffset = 4 * length;
    bucketOffset = 8 * length;
    hashCodeOffset = 12 * length;
    return 16 * length;
}

namespace {
void PointInto(UnsafeIndexHashMapData* d, uint8_t* block, int32_t length) {
    int32_t nextOffset, bucketOffset, hashCodeOffset;
    UnsafeIndexHashMapData::CalculateDataSize(length, nextOffset, bucketOffset, hashCodeOffset);
    d->entryIndex = reinterpret_cast<int32_t*>(block);
    d->next = reinterpret_cast<int32_t*>(block + nextOffset);
    d->buckets = reinterpret_cast<int32_t*>(block + bucketOffset);
    d->hashCodes = reinterpret_cast<int32_t*>(block + hashCodeOffset);
}
}  // namespace

void UnsafeIndexHashMapData::AllocateHashMap(int32_t length, Allocator label, UnsafeIndexHashMapData** outBuf) {
    if (length < 0) throw std::invalid_argument("UnsafeIndexHashMapData: negative capacity");
    auto* d = static_cast<UnsafeIndexHashMapData*>(NativeMemory::Malloc(sizeof(UnsafeIndexHashMapData), alignof(UnsafeIndexHashMapData), label));
    int32_t a, b, c;
    int32_t total = CalculateDataSize(length, a, b, c);
    uint8_t* block;
    try {
        block = static_cast<uint8_t*>(NativeMemory::Malloc(total, 4, label));
    } catch (...) {
        NativeMemory::Free(d, label);
        throw;
    }
    *d = UnsafeIndexHashMapData{};
    PointInto(d, block, length);
    d->keyCapacity = length;
    d->totalSize = total;
    d->firstFreeTLS = -1;
    d->allocatedIndexLength = 0;
    *outBuf = d;
}

void UnsafeIndexHashMapData::ReallocateHashMap(UnsafeIndexHashMapData* data, const void* entryStore, int32_t newCapacity,
                                               Allocator label) {
    (void)entryStore;
    int32_t oldCapacity = data->keyCapacity;
    if (newCapacity == oldCapacity) return;
    if (newCapacity < oldCapacity) throw std::runtime_error("Shrinking a hash map is not supported");

    int32_t a, b, c;
    int32_t total = CalculateDataSize(newCapacity, a, b, c);
    auto* block = static_cast<uint8_t*>(NativeMemory::Malloc(total, 4, label));
    UnsafeIndexHashMapData fresh = *data;
    PointInto(&fresh, block, newCapacity);
    fresh.totalSize = total;

    std::copy(data->entryIndex, data->entryIndex + oldCapacity, fresh.entryIndex);
    std::copy(data->hashCodes, data->hashCodes + oldCapacity, fresh.hashCodes);
    std::copy(data->next, data->next + oldCapacity, fresh.next);
    std::fill(fresh.next + oldCapacity, fresh.next + newCapacity, -1);
    std::fill(fresh.hashCodes + oldCapacity, fresh.hashCodes + newCapacity, -1);
    std::fill(fresh.buckets, fresh.buckets + newCapacity, -1);

    for (int32_t bucket = 0; bucket < oldCapacity; ++bucket) {
        int32_t slot = data->buckets[bucket];
        while (slot >= 0 && slot < oldCapacity) {
            int32_t following = data->next[slot];
            int32_t nb = fresh.hashCodes[slot] % newCapacity;
            fresh.next[slot] = fresh.buckets[nb];
            fresh.buckets[nb] = slot;
            slot = following;
        }
    }

    NativeMemory::Free(data->entryIndex, label);
    if (fresh.allocatedIndexLength > oldCapacity) fresh.allocatedIndexLength = oldCapacity;
    fresh.keyCapacity = newCapacity;
    *data = fresh;
}

void UnsafeIndexHashMapData::DeallocateHashMap(UnsafeIndexHashMapData* data, Allocator allocation) {
    if (data == nullptr) return;
    NativeMemory::Free(data->entryIndex, allocation);
    data->entryIndex = data->next = data->buckets = data->hashCodes = nullptr;
    NativeMemory::Free(data, allocation);
}

}  // namespace NativeUtility
