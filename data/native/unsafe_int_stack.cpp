#include "data/native/unsafe_int_stack.h"

#include <algorithm>

#include "data/native/native_unsafe_utility.h"

namespace NativeUtility {

void UnsafeIntStack::SetCapacity(int32_t capacity) {
    int32_t target = NativeUnsafeUtility::CeilPow2(std::max(capacity, 16));
    if (target != Capacity) Realloc(static_cast<int32_t>(sizeof(int32_t)), static_cast<int32_t>(alignof(int32_t)), target);
}

void UnsafeIntStack::Realloc(int32_t sizeOf, int32_t alignOf, int32_t capacity) {
    int32_t* fresh = nullptr;
    if (capacity >= 1) {
        fresh = static_cast<int32_t*>(engine::NativeMemory::Malloc(static_cast<int64_t>(sizeOf) * capacity, alignOf, Allocator));
        int32_t keep = std::min(capacity, Capacity);
        if (keep > 0 && Ptr != nullptr) engine::NativeMemory::MemCpy(fresh, Ptr, static_cast<int64_t>(keep) * sizeOf);
    }
    if (Capacity > 0 && Ptr != nullptr) engine::NativeMemory::Free(Ptr, Allocator);
    Ptr = fresh;
    Capacity = capacity;
    Length = std::min(Length, capacity);
}

void UnsafeIntStack::Push(int32_t index) {
    if (Length + 1 >= Capacity) SetCapacity(2 * Length);
    Ptr[Length++] = index;
}

int32_t UnsafeIntStack::Pop() {
    if (Length <= 0) return -1;
    return Ptr[--Length];
}

void UnsafeIntStack::Dispose() {
    if (Ptr != nullptr) engine::NativeMemory::Free(Ptr, Allocator);
    Ptr = nullptr;
    Capacity = 0;
    Length = 0;
}

}  // namespace NativeUtility
