#pragma once
// The native-memory toolbox: sizes of native containers for memory reports,
// copies between native blocks and ordinary arrays, native list headers,
// powers of two and the prime growth table of the slot stores.

#include <array>
#include <cstdint>
#include <span>

#include "data/native/native_containers.h"

namespace NativeUtility {

class NativeUnsafeUtility {
public:
    static constexpr int32_t MaxPrimeArrayLength = 0x7FEFFFFD;
    static constexpr int32_t HashPrime = 101;
    static const std::array<int32_t, 72> primes;

    template <class T>
    static int32_t CalNativeSize(const NativeArray<T>& array) {
        return array.IsCreated() ? array.Length() * static_cast<int32_t>(sizeof(T)) : 0;
    }
    template <class T>
    static int32_t CalNativeSize(const NativeList<T>& list) {
        return list.IsCreated() ? list.Capacity() * static_cast<int32_t>(sizeof(T)) : 0;
    }
    // Keys and values only; buckets and links are not counted.
    template <class K, class V, class H>
    static int32_t CalNativeSize(const NativeHashMap<K, V, H>& hash) {
        if (!hash.IsCreated()) return 0;
        return hash.Capacity() * static_cast<int32_t>(sizeof(K)) + hash.Capacity() * static_cast<int32_t>(sizeof(V));
    }

    // length elements from nativeSrc[srcIndex...] into dst[dstIndex...]. Ranges
    // are the caller's business: nothing is checked.
    template <class T>
    static void Copy(const T* nativeSrc, int32_t lengthSrc, int32_t srcIndex, std::span<T> dst, int32_t dstIndex, int32_t length) {
        (void)lengthSrc;
        NativeMemory::MemCpy(dst.data() + dstIndex, nativeSrc + srcIndex, static_cast<int64_t>(length) * static_cast<int64_t>(sizeof(T)));
    }
    template <class T>
    static void Copy(std::span<const T> src, int32_t srcIndex, T* dst, int32_t dstLength, int32_t dstIndex, int32_t length) {
        (void)dstLength;
        NativeMemory::MemCpy(dst + dstIndex, src.data() + srcIndex, static_cast<int64_t>(length) * static_cast<int64_t>(sizeof(T)));
    }
    // As the first Copy, with srcIndex, dstIndex and length counted in bytes.
    template <class T>
    static void BlockCopy(const T* nativeSrc, int32_t lengthSrc, int32_t srcIndex, std::span<T> dst, int32_t dstIndex, int32_t length) {
        (void)lengthSrc;
        NativeMemory::MemCpy(reinterpret_cast<uint8_t*>(dst.data()) + dstIndex, reinterpret_cast<const uint8_t*>(nativeSrc) + srcIndex, length);
    }

    template <class T>
    static UnsafeList<T>* AllocateUnsafeList(Allocator allocator) {
        return UnsafeList<T>::Create(0, allocator);
    }
    template <class T>
    static UnsafeList<T>* AllocateUnsafeList(int32_t initialCapacity, Allocator allocator) {
        return UnsafeList<T>::Create(initialCapacity, allocator);
    }
    // Frees only the header; the caller frees the elements first.
    template <class T>
    static void ReallocateUnsafeList(UnsafeList<T>* listPtr, Allocator allocator) {
        NativeMemory::Free(listPtr, allocator);
    }

    static int32_t CeilPow2(int32_t i);
    static bool IsPrime(int32_t candidate);
    // Throws std::invalid_argument("Arg_HTCapacityOverflow") for a negative minimum.
    static int32_t GetPrime(int32_t min);
    static int32_t ExpandPrime(int32_t oldSize);
};

}  // namespace NativeUtility
