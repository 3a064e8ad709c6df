#pragma once
// A growable last-in-first-out stack of int32 in native memory: the free-index
// list of the slot stores and of the double list. A small value: copies share
// the storage and exactly one of them disposes it.

#include <cstdint>

#include "engine/native_memory.h"

namespace NativeUtility {

struct UnsafeIntStack {
    int32_t* Ptr = nullptr;
    int32_t Length = 0;
    int32_t Capacity = 0;
    engine::Allocator Allocator = engine::Allocator::Invalid;

    UnsafeIntStack() = default;
    explicit UnsafeIntStack(engine::Allocator allocator) : Allocator(allocator) {}
    UnsafeIntStack(int32_t capacity, engine::Allocator allocator) : Allocator(allocator) { SetCapacity(capacity); }

    bool IsCreated() const { return Ptr != nullptr; }

    // Capacity becomes CeilPow2(max(capacity, 16)); may shrink and cut Length.
    void SetCapacity(int32_t capacity);
    void Realloc(int32_t sizeOf, int32_t alignOf, int32_t capacity);
    void Push(int32_t index);
    // The top value, or -1 when empty.
    int32_t Pop();
    void Clear() { Length = 0; }
    void Dispose();
};

}  // namespace NativeUtility
