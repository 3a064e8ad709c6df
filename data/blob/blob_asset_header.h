#pragma once
// The blob block: a 32-byte header followed by the blob data, in which every
// internal link is a relative 32-bit offset, so a blob can be copied, written
// and read back anywhere without fix-ups. Untyped parts of the blob reference.

#include <atomic>
#include <cstdint>

#include "engine/native_memory.h"

namespace NativeUtility {

struct BlobHelper {
    // std::invalid_argument when value is below 1 or has more than one bit set.
    static void CheckIntPositivePowerOfTwo(int32_t value);
    // size unchanged for alignment 0; otherwise rounded up to a multiple of it.
    static int32_t Align(int32_t size, int32_t alignmentPowerOfTwo);
    static bool IsAligned(const void* address, int32_t alignment);
    static bool IsAligned(uint64_t offset, int32_t alignment);
};

// Same layout in memory and in files (little-endian).
struct BlobAssetHeader {
    uint64_t ValidationPtr;  // memory: address of this blob's data; files: 0
    int32_t Length;          // data bytes after the header
    int32_t Allocator;       // label of the block; files: 1
    uint64_t Hash;           // XXH32 (seed 0) of the data, zero-extended
    uint64_t Padding;

    static BlobAssetHeader CreateForSerialize(int32_t length, uint64_t hash) { return BlobAssetHeader{0, length, 1, hash, 0}; }
    void Invalidate() { ValidationPtr = 0xDDDDDDDDDDDDDDDDull; }
};
static_assert(sizeof(BlobAssetHeader) == 32, "blob header is 32 bytes");

// The address of a blob's data; its header sits 32 bytes before it.
struct alignas(8) BlobAssetReferenceData {
    uint8_t* m_Ptr = nullptr;

    BlobAssetHeader* Header() const { return reinterpret_cast<BlobAssetHeader*>(m_Ptr - sizeof(BlobAssetHeader)); }
    // std::logic_error for a null or stale reference.
    void ValidateNotNull() const;
    // As ValidateNotNull, but a null reference passes.
    void ValidateAllowNull() const;
    // Frees the block with the label in its header. Only on a non-null reference.
    void Dispose();
};
static_assert(sizeof(BlobAssetReferenceData) == 8, "blob reference is 8 bytes");

// XXH32 (seed 0) of a blob's data, zero-extended.
uint64_t ComputeBlobHash(const void* data, int32_t length);

// A new blob block holding a copy of `length` bytes, with a complete header.
BlobAssetReferenceData CreateBlobData(const void* bytes, int32_t length, engine::Allocator label);

// A reference-counted header of a batch of blobs stored in one persistent block.
struct BlobAssetBatch {
    int32_t TotalDataSize;
    int32_t BlobAssetHeaderCount;
    int32_t RefCount;
    int32_t Padding;

    static BlobAssetBatch CreateForSerialize(int32_t blobAssetCount, int32_t totalDataSize) {
        return BlobAssetBatch{totalDataSize, blobAssetCount, 1, 0};
    }
    static BlobAssetBatch* CreateFromMemory(void* address, int32_t expectedTotalDataSize) {
        (void)expectedTotalDataSize;
        return static_cast<BlobAssetBatch*>(address);
    }
    static void Retain(BlobAssetBatch* batch) { std::atomic_ref<int32_t>(batch->RefCount).fetch_add(1); }
    // Frees the batch block (persistent label) when the count drops below 1.
    static void Release(BlobAssetBatch* batch) {
        if (std::atomic_ref<int32_t>(batch->RefCount).fetch_sub(1) - 1 < 1) engine::NativeMemory::Free(batch, engine::Allocator::Persistent);
    }
};
static_assert(sizeof(BlobAssetBatch) == 16, "batch header is 16 bytes");

}  // namespace NativeUtility
