#pragma once
// Assembles a blob from pieces handed out from fixed-size chunks (a piece
// larger than a chunk gets a block of its own), records every relative link
// still to fill, then lays all pieces out in one block and resolves the links.
// Usual pattern: temporary label, 65536-byte chunks, root and arrays
// allocated, blob created with the persistent label, builder disposed.

#include <cstdint>
#include <span>
#include <string_view>

#include "data/blob/blob_array.h"
#include "data/blob/blob_asset_header.h"
#include "data/native/native_containers.h"

namespace NativeUtility {

template <class T>
struct BlobAssetReference;

// The building-time view of one array.
template <class T>
struct BlobBuilderArray {
    T* _mData = nullptr;
    int32_t _mCapacity = 0;
    int32_t _mSize = 0;

    BlobBuilderArray() = default;
    BlobBuilderArray(T* data, int32_t capacity, int32_t size) : _mData(data), _mCapacity(capacity), _mSize(size) {}

    T& operator[](int32_t index) const { return _mData[index]; }
    int32_t Capacity() const { return _mCapacity; }
    int32_t Size() const { return _mSize; }
    T* GetUnsafePtr() const { return _mData; }

    // The finished array keeps the size given to Allocate; this changes only the view.
    template <class U>
    void Copy(const BlobArray<U>& source) {
        _mSize = std::min(_mCapacity, source.Size());
        int64_t count = std::min(_mCapacity, source.Capacity());
        int64_t bytes = std::min<int64_t>(count * source.TypeSize(), static_cast<int64_t>(_mCapacity) * static_cast<int64_t>(sizeof(T)));
        if (bytes > 0 && _mData != nullptr) std::memmove(_mData, source.GetUnsafePtr(), static_cast<size_t>(bytes));
    }
};

class BlobBuilder {
public:
    struct BlobAllocation {
        int32_t Size;  // bytes used; for a chunk, its fill level
        uint8_t* Ptr;
    };
    struct BlobDataRef {
        int32_t AllocIndex;
        int32_t Offset;
    };
    struct OffsetPtrPatch {
        int32_t* OffsetPtr;
        BlobDataRef Target;
        int32_t Capacity;  // 0 marks a BlobPtr
        int32_t Size;
        int32_t TypeSize;
    };
    struct SortedIndex {
        const uint8_t* Ptr;
        int32_t Index;
    };

    static constexpr int32_t kDefaultChunkSize = 65536;

    BlobBuilder(engine::Allocator label, int32_t chunkSize = kDefaultChunkSize);
    BlobBuilder(const BlobBuilder&) = delete;
    BlobBuilder& operator=(const BlobBuilder&) = delete;
    ~BlobBuilder() { Dispose(); }

    // Zeroed bytes. Throws std::invalid_argument for an alignment that is
    // neither 0 nor a positive power of two (nothing is allocated).
    BlobDataRef Allocate(int32_t size, int32_t alignment);
    void* AllocationToPointer(BlobDataRef ref) const;

    // Must be the first allocation, so the root lands at data offset 0.
    template <class T>
    T& ConstructRoot() {
        return *static_cast<T*>(AllocationToPointer(Allocate(static_cast<int32_t>(sizeof(T)), static_cast<int32_t>(alignof(T)))));
    }

    template <class T>
    T& Allocate(BlobPtr<T>& ptr) {
        ValidateAllocation(&ptr, sizeof(ptr));
        BlobDataRef target = Allocate(static_cast<int32_t>(sizeof(T)), static_cast<int32_t>(alignof(T)));
        AddPatch(OffsetPtrPatch{&ptr.OffsetPtr, target, 0, 0, static_cast<int32_t>(sizeof(T))});
        return *static_cast<T*>(AllocationToPointer(target));
    }

    // Capacity below 1 or below size allocates nothing: the array stays zero.
    template <class T>
    BlobBuilderArray<T> Allocate(BlobArray<T>& array, int32_t capacity, int32_t size) {
        ValidateAllocation(&array, sizeof(array));
        if (capacity < 1 || capacity < size) return BlobBuilderArray<T>();
        int64_t bytes = static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(T));
        if (bytes > INT32_MAX) throw std::invalid_argument("BlobBuilder: array too large");
        BlobDataRef target = Allocate(static_cast<int32_t>(bytes), static_cast<int32_t>(alignof(T)));
        AddPatch(OffsetPtrPatch{&array.OffsetPtr, target, capacity, size, static_cast<int32_t>(sizeof(T))});
        return BlobBuilderArray<T>(static_cast<T*>(AllocationToPointer(target)), capacity, size);
    }

    template <class T>
    BlobBuilderArray<T> Construct(BlobArray<T>& array, std::span<const T> values) {
        int32_t n = static_cast<int32_t>(values.size());
        BlobBuilderArray<T> view = Allocate(array, n, n);
        if (n > 0) std::memcpy(view.GetUnsafePtr(), values.data(), values.size() * sizeof(T));
        return view;
    }

    // One block holding every allocation with every link resolved. The builder
    // is unchanged and must still be disposed.
    BlobAssetReferenceData CreateBlobAssetReferenceData(engine::Allocator label) const;
    template <class T>
    BlobAssetReference<T> CreateBlobAssetReference(engine::Allocator label) const;

    // std::logic_error unless [address, address + size) lies inside one allocation.
    void ValidateAllocation(const void* address, size_t size = 1) const;

    void Dispose();

    int32_t AllocationCount() const { return _mAllocations.Length(); }
    const BlobAllocation& AllocationAt(int32_t i) const { return _mAllocations[i]; }
    int32_t CurrentChunkIndex() const { return _mCurrentChunkIndex; }

private:
    struct Room {
        int32_t offset;
        uint8_t* address;
    };
    Room EnsureEnoughRoomInChunk(int32_t size, int32_t alignment);
    Room AllocateNewChunk();
    void AddPatch(const OffsetPtrPatch& p) { _mPatches.Add(p); }

    engine::Allocator _mAllocator;
    UnsafeList<BlobAllocation> _mAllocations;
    UnsafeList<OffsetPtrPatch> _mPatches;
    int32_t _mCurrentChunkIndex = -1;
    int32_t _mChunkSize;
};

struct BlobStringExtensions {
    // A capacity below the value's length allocates nothing: the string stays empty.
    static void AllocateString(BlobBuilder& builder, BlobString& blobStr, std::u16string_view value, int32_t capacity) {
        int32_t len = static_cast<int32_t>(value.size());
        BlobBuilderArray<char16_t> a = builder.Allocate(blobStr.Data, capacity, len);
        if (a.GetUnsafePtr() != nullptr && len > 0) std::memcpy(a.GetUnsafePtr(), value.data(), value.size() * sizeof(char16_t));
    }
};

}  // namespace NativeUtility
