/*
 * Hands out zeroed pieces from blocks that stay in place until Dispose, so references into them
 * hold while building goes on. Links are kept as patches, each pairing the address of a link field
 * with a target given as allocation index and offset. CreateBlobAssetReferenceData copies the
 * allocations one after another in index order, translates both ends of each patch into data
 * offsets and stores the difference.
 */
#include "data/blob/blob_builder.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace NativeUtility {

BlobBuilder::BlobBuilder(engine::Allocator label, int32_t chunkSize)
    : _mAllocator(label), _mAllocations(16, label), _mPatches(16, label), _mChunkSize(chunkSize) {
    if (chunkSize < 1) throw std::invalid_argument("BlobBuilder: chunk size must be positive");
}

BlobBuilder::BlobDataRef BlobBuilder::Allocate(int32_t size, int32_t alignment) {
    if (alignment != 0) BlobHelper::CheckIntPositivePowerOfTwo(alignment);
    if (size < 0) throw std::invalid_argument("BlobBuilder: negative size");
    // With 65536-byte chunks, 65536 bytes still go into a chunk, while 65537 get a 65552-byte
    // block of their own. The current chunk index is left alone, so later small pieces go on
    // filling the same chunk.
    if (size > _mChunkSize) {
        int32_t rounded = BlobHelper::Align(size, 16);
        auto* block = static_cast<uint8_t*>(engine::NativeMemory::Malloc(rounded, std::max(alignment, 16), _mAllocator));
        engine::NativeMemory::MemClear(block, rounded);
        int32_t index = _mAllocations.Length();
        _mAllocations.Add(BlobAllocation{rounded, block});
        return BlobDataRef{index, 0};
    }
    Room room = EnsureEnoughRoomInChunk(size, alignment);
    engine::NativeMemory::MemClear(room.address + room.offset, size);
    // The fill level takes in the alignment gap: at level 10, 12 bytes aligned to 8 land at offset
    // 16 and the level becomes 28.
    _mAllocations[_mCurrentChunkIndex].Size = room.offset + size;
    return BlobDataRef{_mCurrentChunkIndex, room.offset};
}

void* BlobBuilder::AllocationToPointer(BlobDataRef ref) const { return _mAllocations[ref.AllocIndex].Ptr + ref.Offset; }

BlobBuilder::Room BlobBuilder::EnsureEnoughRoomInChunk(int32_t size, int32_t alignment) {
    if (_mCurrentChunkIndex == -1) return AllocateNewChunk();
    BlobAllocation& chunk = _mAllocations[_mCurrentChunkIndex];
    int32_t used = chunk.Size;
    int32_t aligned = alignment == 0 ? used : BlobHelper::Align(used, alignment);
    if (static_cast<int64_t>(aligned) + size <= _mChunkSize) {
        // The gap is copied into the blob and hashed with it, so leftover bytes here would make
        // the hash vary.
        engine::NativeMemory::MemClear(chunk.Ptr + used, aligned - used);
        return Room{aligned, chunk.Ptr};
    }
    return AllocateNewChunk();
}

BlobBuilder::Room BlobBuilder::AllocateNewChunk() {
    if (_mCurrentChunkIndex != -1) {
        // The next piece starts 16-aligned in the final layout; the padding is
        // zeroed so no stale bytes reach the blob.
        BlobAllocation& last = _mAllocations[_mCurrentChunkIndex];
        int32_t rounded = BlobHelper::Align(last.Size, 16);
        engine::NativeMemory::MemClear(last.Ptr + last.Size, rounded - last.Size);
        last.Size = rounded;
    }
    // Room for the final rounding even when the chunk size is not a multiple of 16.
    auto* block = static_cast<uint8_t*>(engine::NativeMemory::Malloc(BlobHelper::Align(_mChunkSize, 16), 16, _mAllocator));
    int32_t index = _mAllocations.Length();
    // Until the list holds the block, nothing else would free it. The current index changes only
    // after Add succeeds, so a failure leaves the previous chunk current.
    try {
        _mAllocations.Add(BlobAllocation{0, block});
    } catch (...) {
        engine::NativeMemory::Free(block, _mAllocator);
        throw;
    }
    _mCurrentChunkIndex = index;
    return Room{0, block};
}

// For a chunk the upper bound is its fill level, so memory not yet handed out is refused. A link
// field inside a local copy of a struct lies in no allocation and throws, because a patch on its
// address could not reach the blob.
void BlobBuilder::ValidateAllocation(const void* address, size_t size) const {
    auto* a = static_cast<const uint8_t*>(address);
    for (int32_t i = _mAllocations.Length() - 1; i >= 0; --i) {
        const BlobAllocation& al = _mAllocations[i];
        if (a >= al.Ptr && a + size <= al.Ptr + al.Size) return;
    }
    throw std::logic_error(
        "The BlobArray passed to Allocate was not allocated by this BlobBuilder or the struct that embeds it was copied by "
        "value instead of by ref.");
}

BlobAssetReferenceData BlobBuilder::CreateBlobAssetReferenceData(engine::Allocator label) const {
    int32_t n = _mAllocations.Length();
    std::vector<int64_t> offsets(static_cast<size_t>(n) + 1, 0);
    // offsets[i] is where allocation i starts in the data: sizes 32, 48 and 16 give 0, 32 and 80,
    // with a total of 96.
    for (int32_t i = 0; i < n; ++i) offsets[i + 1] = offsets[i] + _mAllocations[i].Size;
    int64_t dataLength = offsets[n];
    if (dataLength > INT32_MAX - 32) throw std::length_error("BlobBuilder: blob too large");

    std::vector<SortedIndex> allocs(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) allocs[i] = SortedIndex{_mAllocations[i].Ptr, i};
    std::vector<SortedIndex> patches(static_cast<size_t>(_mPatches.Length()));
    for (int32_t j = 0; j < _mPatches.Length(); ++j)
        patches[j] = SortedIndex{reinterpret_cast<const uint8_t*>(_mPatches[j].OffsetPtr), j};
    auto byAddress = [](const SortedIndex& x, const SortedIndex& y) {
        return reinterpret_cast<uintptr_t>(x.Ptr) < reinterpret_cast<uintptr_t>(y.Ptr);
    };
    // With both lists in address order, one forward pass of the cursor matches links to
    // allocations. Stability matters when a link was allocated twice: the patch recorded later is
    // written last and wins.
    std::stable_sort(allocs.begin(), allocs.end(), byAddress);
    std::stable_sort(patches.begin(), patches.end(), byAddress);

    auto* block = static_cast<uint8_t*>(engine::NativeMemory::Malloc(dataLength + 32, 16, label));
    uint8_t* data = block + 32;
    for (int32_t i = 0; i < n; ++i) engine::NativeMemory::MemCpy(data + offsets[i], _mAllocations[i].Ptr, _mAllocations[i].Size);

    size_t cursor = 0;
    for (const SortedIndex& ps : patches) {
        const OffsetPtrPatch& patch = _mPatches[ps.Index];
        while (cursor < allocs.size() && ps.Ptr > allocs[cursor].Ptr + _mAllocations[allocs[cursor].Index].Size) ++cursor;
        if (cursor == allocs.size() || ps.Ptr < allocs[cursor].Ptr) {
            engine::NativeMemory::Free(block, label);
            throw std::logic_error("BlobBuilder: a link lies outside the builder's memory");
        }
        int64_t p = offsets[allocs[cursor].Index] + (ps.Ptr - allocs[cursor].Ptr);
        int64_t t = offsets[patch.Target.AllocIndex] + patch.Target.Offset;
        // The offset counts from the link field itself, not from the start of the data: a link at
        // 8 with its target at 64 stores 56. It is negative when the target comes first.
        int32_t rel = static_cast<int32_t>(t - p);
        std::memcpy(data + p, &rel, 4);
        // Arrays are patched only with a capacity of at least 1, so 0 is free to mark a pointer,
        // which stores its type size right after the offset.
        if (patch.Capacity != 0) {
            std::memcpy(data + p + 4, &patch.Capacity, 4);
            std::memcpy(data + p + 8, &patch.Size, 4);
            std::memcpy(data + p + 12, &patch.TypeSize, 4);
        } else {
            std::memcpy(data + p + 4, &patch.TypeSize, 4);
        }
    }

    auto* h = reinterpret_cast<BlobAssetHeader*>(block);
    *h = BlobAssetHeader{};
    h->Length = static_cast<int32_t>(dataLength);
    h->Allocator = static_cast<int32_t>(label);
    // Must follow the patch loop, since the resolved links are part of the hashed data.
    h->Hash = ComputeBlobHash(data, static_cast<int32_t>(dataLength));
    h->ValidationPtr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    return BlobAssetReferenceData{data};
}

void BlobBuilder::Dispose() {
    // Blocks go first, because the list disposed next holds their addresses. Blobs already created
    // have blocks of their own and are unaffected.
    for (int32_t i = 0; i < _mAllocations.Length(); ++i) engine::NativeMemory::Free(_mAllocations[i].Ptr, _mAllocator);
    _mAllocations.Dispose();
    _mPatches.Dispose();
    _mCurrentChunkIndex = -1;
}

}  // namespace NativeUtility
