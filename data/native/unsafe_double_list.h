#pragma once
// A table of native sub-lists of T, each addressed by a stable index; freed
// indices are reused last freed, first reused. Everything lives in native
// memory of one label. A small value: exactly one copy disposes it.

#include <cstdint>

#include "data/native/native_containers.h"
#include "data/native/unsafe_int_stack.h"

namespace NativeUtility {

template <class T>
struct UnsafeDoubleList {
    UnsafeList<UnsafeList<T>*> mLists;
    UnsafeIntStack mFree;
    Allocator mAllocator = Allocator::Invalid;
    int32_t mVaildCount = 0;

    UnsafeDoubleList() = default;
    UnsafeDoubleList(int32_t initialCapacity, Allocator lable)
        : mLists(initialCapacity, lable), mFree(initialCapacity, lable), mAllocator(lable) {}

    // Slots, live or empty.
    int32_t count() const { return mLists.Length(); }
    int32_t validCount() const { return mVaildCount; }
    UnsafeList<T>** subListPtr() const { return mLists.Ptr; }

    int32_t AddSubList(int32_t initialCapacity) {
        UnsafeList<T>* list = UnsafeList<T>::Create(initialCapacity, mAllocator);
        int32_t index = mFree.Pop();
        if (index < 0) {
            mLists.Add(list);
            index = mLists.Length() - 1;
        } else {
            mLists[index] = list;
        }
        ++mVaildCount;
        return index;
    }

    bool ContainsSubList(int32_t index) const {
        return index >= 0 && index < mLists.Length() && mLists[index] != nullptr;
    }

    // The sub-list at index, or null for an empty or unknown index.
    UnsafeList<T>* GetSubList(int32_t index) const { return ContainsSubList(index) ? mLists[index] : nullptr; }

    void RemoveSubList(int32_t index) {
        if (!ContainsSubList(index)) return;
        UnsafeList<T>::Destroy(mLists[index]);
        mLists[index] = nullptr;
        --mVaildCount;
        mFree.Push(index);
    }

    // False only for an index outside the table; an emptied slot takes nothing.
    bool AddItem(int32_t index, const T& item) {
        if (index < 0 || index >= mLists.Length()) return false;
        if (mLists[index] != nullptr) mLists[index]->Add(item);
        return true;
    }

    void Dispose() {
        for (int32_t i = 0; i < mLists.Length(); ++i) {
            UnsafeList<T>::Destroy(mLists[i]);
            mLists[i] = nullptr;
        }
        mVaildCount = 0;
        mLists.Dispose();
        mFree.Dispose();
    }
};

}  // namespace NativeUtility
