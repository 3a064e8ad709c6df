/*
 * A blob lives in one block, a 32-byte header followed by a copy of the bytes, and references hold
 * the address of the data, not of the block. CreateBlobData records that address and the allocator
 * label in the header. The Validate methods compare the address with the reference, and Dispose
 * frees with the label.
 */
#include "data/blob/blob_asset_header.h"

#include <stdexcept>
#include <xxhash.h>

namespace NativeUtility {

void BlobHelper::CheckIntPositivePowerOfTwo(int32_t value) {
    // A power of two shares no bit with the number below it: 16 & 15 is 0, while 24 & 23 is 16 and
    // is refused.
    if (value < 1 || (value & (value - 1)) != 0)
        throw std::invalid_argument("Alignment requested: {value} is not a non-zero, positive power of two.");
}

int32_t BlobHelper::Align(int32_t size, int32_t alignmentPowerOfTwo) {
    // Zero stands for no alignment and has to return before the check, which would throw for it.
    if (alignmentPowerOfTwo == 0) return size;
    CheckIntPositivePowerOfTwo(alignmentPowerOfTwo);
    // Size 13 with alignment 8 gives 20 & ~7 = 16; size 16 stays 16.
    return (size + alignmentPowerOfTwo - 1) & ~(alignmentPowerOfTwo - 1);
}

bool BlobHelper::IsAligned(const void* address, int32_t alignment) {
    return IsAligned(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address)), alignment);
}

bool BlobHelper::IsAligned(uint64_t offset, int32_t alignment) {
    CheckIntPositivePowerOfTwo(alignment);
    return (offset & static_cast<uint64_t>(alignment - 1)) == 0;
}

void BlobAssetReferenceData::ValidateNotNull() const {
    if (m_Ptr == nullptr) throw std::logic_error("The BlobAssetReference is null.");
    ValidateAllowNull();
}

void BlobAssetReferenceData::ValidateAllowNull() const {
    if (m_Ptr == nullptr) return;
    if (Header()->ValidationPtr != static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_Ptr)))
        throw std::logic_error("The BlobAssetReference is not valid. Likely it has already been unloaded or released.");
}

void BlobAssetReferenceData::Dispose() {
    BlobAssetHeader* h = Header();
    // The block begins at the header, so that address goes to Free. Only this copy of the
    // reference becomes null; other copies keep the old address.
    engine::NativeMemory::Free(h, static_cast<engine::Allocator>(h->Allocator));
    m_Ptr = nullptr;
}

uint64_t ComputeBlobHash(const void* data, int32_t length) {
    return static_cast<uint64_t>(XXH32(data, static_cast<size_t>(length > 0 ? length : 0), 0));
}

BlobAssetReferenceData CreateBlobData(const void* bytes, int32_t length, engine::Allocator label) {
    if (length < 0) throw std::invalid_argument("BlobAssetReference.Create: negative length");
    auto* block = static_cast<uint8_t*>(engine::NativeMemory::Malloc(static_cast<int64_t>(length) + 32, 16, label));
    uint8_t* data = block + 32;
    engine::NativeMemory::MemCpy(data, bytes, length);
    auto* h = reinterpret_cast<BlobAssetHeader*>(block);
    *h = BlobAssetHeader{};
    h->Length = length;
    h->Allocator = static_cast<int32_t>(label);
    h->Hash = ComputeBlobHash(data, length);
    h->ValidationPtr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    return BlobAssetReferenceData{data};
}

}  // namespace NativeUtility
