/*
 * Hands out an integer index for each handle and keeps the handle at that index until it is
 * removed. Add pops an index from the free stack or, when the stack has none, takes the next one
 * at mSizeBounds, growing the storage first if it is full. After Dispose the other public methods
 * throw std::logic_error, while a second Dispose does nothing.
 */
#pragma once
// Objects in slots addressed by stable integer indices; an empty slot is free
// and freed indices are reused last freed, first reused.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "data/native/native_unsafe_utility.h"
#include "data/native/unsafe_int_stack.h"

namespace NativeUtility {

// T is a nullable handle (a pointer or shared pointer); a null slot is free.
template <class T>
class ManagedObjectStore {
public:
    ManagedObjectStore(int32_t capacity, Allocator allocator)
        : mCapacity(capacity), mFreeStack(capacity, allocator), mStore(static_cast<size_t>(capacity > 0 ? capacity : 0)) {}
    ManagedObjectStore(const ManagedObjectStore&) = delete;
    ManagedObjectStore& operator=(const ManagedObjectStore&) = delete;
    ~ManagedObjectStore() {
        // The vector releases itself, but the free stack has to be disposed by hand, and just
        // once.
        if (!mDisposed) mFreeStack.Dispose();
    }

    T operator[](int32_t index) const {
        Alive();
        if (index < 0 || index >= mSizeBounds) return T{};
        return mStore[static_cast<size_t>(index)];
    }

    void SetCapacity(int32_t capacity) {
        Alive();
        if (capacity <= mCapacity) return;
        mStore.resize(static_cast<size_t>(capacity));
        mFreeStack.SetCapacity(capacity);
        mCapacity = capacity;
    }

    bool CheckIndex(int32_t index) const {
        Alive();
        return index >= 0 && index < mSizeBounds && mStore[static_cast<size_t>(index)] != nullptr;
    }

    int32_t Add(T obj) {
        Alive();
        int32_t index = mFreeStack.Pop();
        if (index < 0) {
            if (mSizeBounds >= mCapacity) SetCapacity(NativeUnsafeUtility::ExpandPrime(mCapacity));
            index = mSizeBounds++;
        }
        mStore[static_cast<size_t>(index)] = std::move(obj);
        return index;
    }

    void Remove(int32_t index) {
        Alive();
        // An empty slot stops here, so removing index 1 twice pushes it once and two later Adds
        // cannot both receive it.
        if (!CheckIndex(index)) return;
        mStore[static_cast<size_t>(index)] = T{};
        mFreeStack.Push(index);
    }

    void Clear() {
        Alive();
        for (int32_t i = 0; i < mSizeBounds; ++i) mStore[static_cast<size_t>(i)] = T{};
        mSizeBounds = 0;
        // Old free indices must go together with the bound, or Add could pop an index that it also
        // reaches by counting up from 0.
        mFreeStack.Clear();
    }

    void Dispose() {
        if (mDisposed) return;
        mFreeStack.Dispose();
        std::vector<T>().swap(mStore);
        mDisposed = true;
    }

private:
    void Alive() const {
        if (mDisposed) throw std::logic_error("Operation is not valid due to the current state of the object.");
    }

    int32_t mCapacity;
    UnsafeIntStack mFreeStack;
    // Indices from here up have not been handed out since construction or the last Clear.
    int32_t mSizeBounds = 0;
    std::vector<T> mStore;
    bool mDisposed = false;
};

}  // namespace NativeUtility
