/*
 * Keeps the entries of a hash map in arrays addressed by a stable index. The base class decides
 * which index an entry gets and whether it is live, while the derived classes only hold the key
 * and value arrays and resize, reset or release them through four protected hooks. Add takes an
 * index from AddEntry and then writes both parts there; the readers go through CheckIndex first,
 * so stale data behind a freed index stays hidden.
 */
#pragma once
// Entry stores of the slot-store hash maps: they own keys and values and hand
// out entry indices, reusing freed ones last freed, first reused. Keys and
// values that are ordinary objects live in ordinary arrays; plain values can
// live in native lists.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "data/native/native_containers.h"
#include "data/native/native_unsafe_utility.h"
#include "data/native/unsafe_int_stack.h"

namespace NativeUtility {

// The hash a map stores for a key: its own hash with the sign bit cleared.
template <class K>
int32_t MaskedHash(const K& key) {
    // A hash of -1 becomes 2147483647. A stored hash is thus never negative, which keeps -1 free
    // to mean no entry and keeps the bucket remainder in range.
    return KeyHash<K>{}(key) & 0x7FFFFFFF;
}

// What the map index needs from a store: it remembers the index returned by Add and uses it for
// later calls.
template <class TKey, class TValue>
class IHashEntryStore {
public:
    virtual ~IHashEntryStore() = default;
    virtual int32_t Add(const TKey& key, const TValue& value) = 0;
    virtual void Remove(int32_t index) = 0;
    // -1 when index holds no entry.
    virtual int32_t GetHashCode(int32_t index) = 0;
    virtual bool Equals(int32_t index, const TKey& key) = 0;
    // An index without an entry yields a default key or value, which looks the same as a stored
    // default; GetHashCode tells the two apart.
    virtual TKey GetKey(int32_t index) = 0;
    virtual TValue GetValue(int32_t index) = 0;
};

// Indices below mSizeBounds have been handed out at some time, and a tag of 1 marks those still in
// use. Freed ones wait on mFreeStack until AddEntry takes them again.
template <class TKey, class TValue>
class ManagedEntryStoreBase : public IHashEntryStore<TKey, TValue> {
public:
    // mCapacity starts at 0 because the arrays belong to the derived class and ResizeEntry cannot
    // reach it from here. Each derived constructor calls SetCapacity itself once its members
    // exist.
    ManagedEntryStoreBase(int32_t capacity, Allocator allocator)
        : mCapacity(0), mFreeStack(capacity, allocator), mVaildTags(0, allocator), mAllocator(allocator) {}
    ~ManagedEntryStoreBase() override = default;

    // After three adds and one removal this is 3 - 1 = 2.
    int32_t Count() const { return mSizeBounds - mFreeCount; }
    int32_t Capacity() const { return mCapacity; }

    // Never shrinks.
    void SetCapacity(int32_t capacity) {
        int32_t fresh = std::max(mCapacity, capacity);
        if (fresh > 0 && fresh != mCapacity) {
            // The entry arrays grow before mCapacity changes, so if this throws, the recorded
            // capacity still matches the old size.
            ResizeEntry(fresh);
            mCapacity = fresh;
            mVaildTags.Resize(fresh, true);
            mFreeStack.SetCapacity(fresh);
        }
    }

    // Reserves an index and marks it live; the caller must write the key and value at once. A
    // negative Pop means no freed index is waiting, and only then is a new one taken, growing the
    // store when mSizeBounds has reached the capacity.
    int32_t AddEntry() {
        int32_t index = mFreeStack.Pop();
        if (index < 0) {
            if (mSizeBounds >= mCapacity) SetCapacity(NativeUnsafeUtility::ExpandPrime(mCapacity));
            index = mSizeBounds++;
        }
        if (mFreeCount > 0) --mFreeCount;
        mVaildTags[index] = 1;
        return index;
    }

    // The tag matters as well as the range: a freed index is still below mSizeBounds.
    bool CheckIndex(int32_t index) const { return index >= 0 && index < mSizeBounds && mVaildTags[index] == 1; }

    void Remove(int32_t index) override {
        // Removing the same index twice does nothing the second time. Otherwise it would be pushed
        // twice and later given to two entries.
        if (!CheckIndex(index)) return;
        mVaildTags[index] = 0;
        RemoveEntry(index);
        mFreeStack.Push(index);
        ++mFreeCount;
    }

    void Clear() {
        // Has to run before mSizeBounds is reset, because the overrides clear only the objects
        // below that bound; with 0 they would keep the old ones alive.
        ClearEntry();
        mSizeBounds = 0;
        mFreeCount = 0;
        mFreeStack.Clear();
        // One byte per tag, so the length is also the byte count.
        if (mVaildTags.Length() > 0) NativeMemory::MemClear(mVaildTags.GetUnsafePtr(), mVaildTags.Length());
    }

    virtual void Dispose() {
        DisposeEntry();
        mFreeStack.Dispose();
        mVaildTags.Dispose();
    }

protected:
    virtual void ResizeEntry(int32_t newCapacity) = 0;
    virtual void RemoveEntry(int32_t index) = 0;
    virtual void ClearEntry() = 0;
    virtual void DisposeEntry() = 0;

    int32_t mCapacity;
    UnsafeIntStack mFreeStack;
    NativeList<uint8_t> mVaildTags;
    Allocator mAllocator;
    // One past the highest index handed out since the last Clear; removals do not lower it.
    int32_t mSizeBounds = 0;
    int32_t mFreeCount = 0;
};

// Keys and values of any kind, as pairs in one ordinary array.
template <class TKey, class TValue>
class ManagedKeyValueEntryStore final : public ManagedEntryStoreBase<TKey, TValue> {
    using Base = ManagedEntryStoreBase<TKey, TValue>;

public:
    // Both types need a default constructor, since unused places in the array hold default
    // entries.
    struct Entry {
        TKey key{};
        TValue value{};
    };

    ManagedKeyValueEntryStore(int32_t capacity, Allocator allocator) : Base(capacity, allocator) { Base::SetCapacity(capacity); }

    int32_t Add(const TKey& key, const TValue& value) override {
        int32_t i = Base::AddEntry();
        mEntries[i] = Entry{key, value};
        return i;
    }
    int32_t GetHashCode(int32_t index) override { return Base::CheckIndex(index) ? MaskedHash(mEntries[index].key) : -1; }
    bool Equals(int32_t index, const TKey& key) override { return Base::CheckIndex(index) && mEntries[index].key == key; }
    TKey GetKey(int32_t index) override { return Base::CheckIndex(index) ? mEntries[index].key : TKey{}; }
    TValue GetValue(int32_t index) override { return Base::CheckIndex(index) ? mEntries[index].value : TValue{}; }

protected:
    void ResizeEntry(int32_t n) override { mEntries.resize(static_cast<size_t>(n)); }
    // Overwriting with a default entry releases whatever the old key and value held.
    void RemoveEntry(int32_t index) override { mEntries[index] = Entry{}; }
    void ClearEntry() override { std::fill(mEntries.begin(), mEntries.begin() + this->mSizeBounds, Entry{}); }
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    void DisposeEntry() override { std::vector<Entry>().swap(mEntries); }

private:
    std::vector<Entry> mEntries;
};

// Plain-value keys in a native list, values of any kind in an ordinary array.
template <class TKey, class TValue>
class ManagedValueEntryStore final : public ManagedEntryStoreBase<TKey, TValue> {
    using Base = ManagedEntryStoreBase<TKey, TValue>;

public:
    using Comparer = std::function<bool(const TKey&, const TKey&)>;

    // The comparer decides equality only among keys with the same hash, because the maps compare
    // stored hashes before they call Equals. Keys it treats as equal must therefore hash alike.
    ManagedValueEntryStore(int32_t capacity, Allocator allocator, Comparer comparer = {})
        : Base(capacity, allocator), mKeys(0, allocator), mComparer(std::move(comparer)) {
        if (!mComparer) mComparer = [](const TKey& a, const TKey& b) { return a == b; };
        Base::SetCapacity(capacity);
    }

    int32_t Add(const TKey& key, const TValue& value) override {
        int32_t i = Base::AddEntry();
        mKeys[i] = key;
        mValues[i] = value;
        return i;
    }
    int32_t GetHashCode(int32_t index) override { return Base::CheckIndex(index) ? MaskedHash(mKeys[index]) : -1; }
    bool Equals(int32_t index, const TKey& key) override { return Base::CheckIndex(index) && mComparer(mKeys[index], key); }
    TKey GetKey(int32_t index) override { return Base::CheckIndex(index) ? mKeys[index] : TKey{}; }
    TValue GetValue(int32_t index) override { return Base::CheckIndex(index) ? mValues[index] : TValue{}; }

protected:
    void ResizeEntry(int32_t n) override {
        mValues.resize(static_cast<size_t>(n));
        // The new places need no initial value: Add writes a key before CheckIndex lets it be
        // read.
        mKeys.Resize(n, false);
    }
    // Only the value is reset. The old key stays in the list behind the cleared tag and is
    // overwritten on reuse.
    void RemoveEntry(int32_t index) override { mValues[index] = TValue{}; }
    void ClearEntry() override {
        std::fill(mValues.begin(), mValues.begin() + this->mSizeBounds, TValue{});
        // Clears the whole capacity, not just the used part; the test skips a list that has no
        // memory.
        if (mKeys.Capacity() > 0) NativeMemory::MemClear(mKeys.GetUnsafePtr(), static_cast<int64_t>(mKeys.Capacity()) * sizeof(TKey));
    }
    void DisposeEntry() override {
        std::vector<TValue>().swap(mValues);
        mKeys.Dispose();
    }

private:
    NativeList<TKey> mKeys;
    std::vector<TValue> mValues;
    Comparer mComparer;
};

// Keys of any kind in an ordinary array, plain-value values in a native list.
template <class TKey, class TValue>
class ManagedKeyEntryStore final : public ManagedEntryStoreBase<TKey, TValue> {
    using Base = ManagedEntryStoreBase<TKey, TValue>;

public:
    // The list starts empty and gets its size from ResizeEntry, through the SetCapacity call in
    // the body.
    ManagedKeyEntryStore(int32_t capacity, Allocator allocator) : Base(capacity, allocator), mValues(0, allocator) {
        Base::SetCapacity(capacity);
    }

    int32_t Add(const TKey& key, const TValue& value) override {
        int32_t i = Base::AddEntry();
        mKeys[i] = key;
        mValues[i] = value;
        return i;
    }
    int32_t GetHashCode(int32_t index) override { return Base::CheckIndex(index) ? MaskedHash(mKeys[index]) : -1; }
    bool Equals(int32_t index, const TKey& key) override { return Base::CheckIndex(index) && mKeys[index] == key; }
    TKey GetKey(int32_t index) override { return Base::CheckIndex(index) ? mKeys[index] : TKey{}; }
    TValue GetValue(int32_t index) override { return Base::CheckIndex(index) ? mValues[index] : TValue{}; }

protected:
    void ResizeEntry(int32_t n) override {
        mKeys.resize(static_cast<size_t>(n));
        mValues.Resize(n, false);
    }
    // The key may own memory and is reset; the plain value can stay until the index is used again.
    void RemoveEntry(int32_t index) override { mKeys[index] = TKey{}; }
    void ClearEntry() override {
        std::fill(mKeys.begin(), mKeys.begin() + this->mSizeBounds, TKey{});
        if (mValues.Capacity() > 0) NativeMemory::MemClear(mValues.GetUnsafePtr(), static_cast<int64_t>(mValues.Capacity()) * sizeof(TValue));
    }
    void DisposeEntry() override {
        std::vector<TKey>().swap(mKeys);
        mValues.Dispose();
    }

private:
    std::vector<TKey> mKeys;
    NativeList<TValue> mValues;
};

// int32 keys in a native list, values of any kind in an ordinary array. A
// removed value stays referenced until its index is reused or the store cleared.
template <class TValue>
class IntKeyManagedValueEntryStore final : public ManagedEntryStoreBase<int32_t, TValue> {
    using Base = ManagedEntryStoreBase<int32_t, TValue>;

public:
    IntKeyManagedValueEntryStore(int32_t capacity, Allocator allocator) : Base(capacity, allocator), mKeys(0, allocator) {
        Base::SetCapacity(capacity);
    }

    int32_t Add(const int32_t& key, const TValue& value) override {
        int32_t i = Base::AddEntry();
        mKeys[i] = key;
        mValues[i] = value;
        return i;
    }
    void Remove(int32_t index) override { Base::Remove(index); }
    // Masks the key itself: -5 gives 2147483643.
    int32_t GetHashCode(int32_t index) override { return Base::CheckIndex(index) ? (mKeys[index] & 0x7FFFFFFF) : -1; }
    bool Equals(int32_t index, const int32_t& key) override { return Base::CheckIndex(index) && mKeys[index] == key; }
    int32_t GetKey(int32_t index) override { return Base::CheckIndex(index) ? mKeys[index] : 0; }
    TValue GetValue(int32_t index) override { return Base::CheckIndex(index) ? mValues[index] : TValue{}; }

protected:
    void ResizeEntry(int32_t n) override {
        mValues.resize(static_cast<size_t>(n));
        mKeys.Resize(n, false);
    }
    // Lookups need nothing more, as Remove has already cleared the tag and GetValue then returns a
    // default.
    void RemoveEntry(int32_t) override {}
    void ClearEntry() override {
        std::fill(mValues.begin(), mValues.begin() + this->mSizeBounds, TValue{});
        if (mKeys.Capacity() > 0) NativeMemory::MemClear(mKeys.GetUnsafePtr(), static_cast<int64_t>(mKeys.Capacity()) * 4);
    }
    void DisposeEntry() override {
        std::vector<TValue>().swap(mValues);
        mKeys.Dispose();
    }

private:
    NativeList<int32_t> mKeys;
    std::vector<TValue> mValues;
};

}  // namespace NativeUtility
