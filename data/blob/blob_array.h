#pragma once
// Relative containers that live only inside blob storage (builder memory or a
// finished blob): their offsets count from their own address, so they are
// never copied by value, only handled by reference.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/native_memory.h"

namespace NativeUtility {

template <class T>
struct BlobArray {
    static_assert(std::is_trivially_copyable_v<T>, "blob arrays hold plain values");

    int32_t OffsetPtr;  // from this field to element 0
    int32_t MCapacity;
    int32_t MSize;
    int32_t MTypeSize;  // element size as built

    BlobArray() = default;
    BlobArray(const BlobArray&) = delete;
    BlobArray& operator=(const BlobArray&) = delete;

    int32_t Capacity() const { return MCapacity; }
    int32_t Size() const { return MSize; }
    int32_t TypeSize() const { return MTypeSize; }

    T* GetUnsafePtr() { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(&OffsetPtr) + OffsetPtr); }
    const T* GetUnsafePtr() const { return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(&OffsetPtr) + OffsetPtr); }
    // Unchecked: callers keep 0 <= index < Capacity.
    T& operator[](int32_t index) { return GetUnsafePtr()[index]; }
    const T& operator[](int32_t index) const { return GetUnsafePtr()[index]; }

    // Every slot up to Capacity, not only the used ones.
    std::vector<T> ToArray() const {
        if (MCapacity <= 0) return {};
        std::vector<T> out(static_cast<size_t>(MCapacity));
        std::memcpy(out.data(), GetUnsafePtr(), static_cast<size_t>(MCapacity) * sizeof(T));
        return out;
    }

    bool TryAdd(const T& value) {
        if (MSize >= MCapacity) return false;
        (*this)[MSize] = value;
        ++MSize;
        return true;
    }

    void RemoveRangeSwapBack(int32_t index) { RemoveRangeSwapBack(static_cast<int32_t>(sizeof(T)), index, index + 1); }

    // Moves the last end - begin elements into [begin, end); callers keep
    // 0 <= begin <= end <= Size.
    void RemoveRangeSwapBack(int32_t sizeOf, int32_t begin, int32_t end) {
        int32_t n = end - begin;
        if (n <= 0) return;
        uint8_t* base = reinterpret_cast<uint8_t*>(GetUnsafePtr());
        int32_t from = MSize - n;
        std::memmove(base + static_cast<int64_t>(begin) * sizeOf, base + static_cast<int64_t>(from) * sizeOf, static_cast<size_t>(n) * sizeOf);
        MSize -= n;
    }

    void Clear() { MSize = 0; }
    void Reset() {
        if (MCapacity > 0) std::memset(GetUnsafePtr(), 0, static_cast<size_t>(MTypeSize) * static_cast<size_t>(MCapacity));
    }

    // One block at the source element size, never more than this array holds.
    template <class U>
    void Copy(const BlobArray<U>& source, bool needResize) {
        if (needResize) MSize = std::min(MCapacity, source.MSize);
        int64_t count = std::min(MCapacity, source.MCapacity);
        int64_t bytes = std::min<int64_t>(count * source.MTypeSize, static_cast<int64_t>(MCapacity) * MTypeSize);
        if (bytes > 0) std::memmove(GetUnsafePtr(), source.GetUnsafePtr(), static_cast<size_t>(bytes));
    }

    // Element by element between arrays whose element size changed: each
    // element copies min(source TypeSize, own TypeSize) bytes, the rest of a
    // larger element keeps its value.
    template <class U>
    void CopyOneByOne(const BlobArray<U>& source, bool needResize) {
        if (needResize) MSize = std::min(MCapacity, source.MSize);
        int32_t count = std::min(source.MSize, MCapacity);
        int32_t each = std::min(source.MTypeSize, MTypeSize);
        if (each <= 0) return;
        auto* dst = reinterpret_cast<uint8_t*>(GetUnsafePtr());
        auto* src = reinterpret_cast<const uint8_t*>(source.GetUnsafePtr());
        for (int32_t i = 0; i < count; ++i)
            std::memmove(dst + static_cast<int64_t>(i) * MTypeSize, src + static_cast<int64_t>(i) * source.MTypeSize, static_cast<size_t>(each));
    }
};

template <class T>
struct BlobPtr {
    int32_t OffsetPtr;  // from this field to the target; 0 is null
    int32_t MTypeSize;

    BlobPtr() = default;
    BlobPtr(const BlobPtr&) = delete;
    BlobPtr& operator=(const BlobPtr&) = delete;

    int32_t TypeSize() const { return MTypeSize; }
    T& Value() { return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(&OffsetPtr) + OffsetPtr); }
    const T& Value() const { return *reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(&OffsetPtr) + OffsetPtr); }
    T* GetUnsafePtr() { return OffsetPtr == 0 ? nullptr : &Value(); }
    const T* GetUnsafePtr() const { return OffsetPtr == 0 ? nullptr : &Value(); }

    template <class U>
    void Copy(const BlobPtr<U>& source) {
        if (OffsetPtr == 0 || source.OffsetPtr == 0) return;
        int32_t bytes = std::min(source.MTypeSize, MTypeSize);
        if (bytes > 0) std::memmove(GetUnsafePtr(), source.GetUnsafePtr(), static_cast<size_t>(bytes));
    }
};

// UTF-16 code units, no terminator; capacity and size count code units.
struct BlobString {
    BlobArray<char16_t> Data;

    int32_t Capacity() const { return Data.Capacity(); }
    int32_t Size() const { return Data.Size(); }

    // A value longer than the capacity changes nothing.
    void ChangeValue(std::u16string_view value) {
        if (static_cast<int64_t>(value.size()) > Data.Capacity()) return;
        if (!value.empty()) std::memcpy(Data.GetUnsafePtr(), value.data(), value.size() * sizeof(char16_t));
        Data.MSize = static_cast<int32_t>(value.size());
    }
    std::u16string ToString() const {
        if (Data.Size() <= 0) return {};
        return std::u16string(Data.GetUnsafePtr(), static_cast<size_t>(Data.Size()));
    }
    void Copy(const BlobString& other) { Data.Copy(other.Data, true); }
};

}  // namespace NativeUtility
