/*
 * Finds, adds and removes keys by walking chains of slots that start in a bucket array. A lookup
 * goes from hash to bucket to slot, compares the stored hash, and asks the entry store to compare
 * the key only when the hashes agree. The static functions hold the algorithm and work on an index
 * and a store passed in; IndexHashMap owns one of each, and the final classes choose the store
 * type. After Dispose, operations that need the index throw.
 */
#pragma once
// Hash maps whose index (buckets, chains, stored hashes) lives in one native
// block while keys and values live in an entry store. The map's slots and the
// store's entry indices are two independent index spaces; each slot records
// the entry index it stands for. The index grows by doubling, the store by the
// prime table; neither shrinks. Maps are single-threaded: nothing locks.

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/native/hash_entry_store.h"
#include "data/native/unsafe_index_hash_map_data.h"

namespace NativeUtility {

// The index operations, over any entry store of the key and value types.
template <class TKey, class TValue>
struct UnsafeIndexHashMapBase {
    using Store = IHashEntryStore<TKey, TValue>;
    // hash % capacity (hash is never negative), a mask when the capacity is a
    // power of two, as it is after growing from 0 or 1.
    static int32_t BucketOf(int32_t hash, int32_t capacity) {
        // Hash 13 lands in bucket 13 & 7 = 5 at capacity 8, and in 13 % 6 = 1 at capacity 6.
        // Capacity 0 would pass the mask test and return the hash itself, so callers rule it out
        // beforehand.
        return (capacity & (capacity - 1)) == 0 ? (hash & (capacity - 1)) : hash % capacity;
    }

    // The store's own type where the caller has it, so its calls inline.

    static void Clear(UnsafeIndexHashMapData* data) {
        // Stored hashes and entry indices may stay, since slots are reached only through buckets
        // and next. The store is not touched here; the map clears it separately.
        std::fill(data->buckets, data->buckets + data->keyCapacity, -1);
        std::fill(data->next, data->next + data->keyCapacity, -1);
        data->firstFreeTLS = -1;
        data->allocatedIndexLength = 0;
    }

    template <class S>
    static bool TryAdd(UnsafeIndexHashMapData* data, S* entryStore, const TKey& key, const TValue& item, Allocator allocation) {
        // An existing key keeps its value; nothing is overwritten.
        if (TryGetFirstValueIndex(data, entryStore, key) != -1) return false;
        int32_t s = entryStore->Add(key, item);
        if (s < 0) return false;
        // Grows only when every slot has been used and none is free. With 4 slots used and one of
        // them removed, the freed slot is taken instead.
        if (data->allocatedIndexLength >= data->keyCapacity && data->firstFreeTLS == -1) {
            UnsafeIndexHashMapData::ReallocateHashMap(data, entryStore, UnsafeIndexHashMapData::GrowCapacity(data->keyCapacity), allocation);
        }
        int32_t slot;
        if (data->firstFreeTLS >= 0 && data->firstFreeTLS < data->keyCapacity) {
            // Free slots form a list through the same next array as the chains, so taking one
            // makes its successor the new head.
            slot = data->firstFreeTLS;
            data->firstFreeTLS = data->next[slot];
        } else {
            slot = data->allocatedIndexLength++;
        }
        // Stops before writing outside the arrays if no usable slot was obtained.
        if (slot < 0 || slot >= data->keyCapacity) throw std::logic_error("Internal HashMap error");
        int32_t hash = MaskedHash(key);
        // Computed after the possible growth, because the capacity decides the bucket: hash 5
        // belongs in bucket 1 of 4 but bucket 5 of 8.
        int32_t bucket = BucketOf(hash, data->keyCapacity);
        data->entryIndex[slot] = s;
        // The old head is linked behind the new slot before the bucket is changed; the other way
        // round the rest of the chain would be lost. A new key thus comes first in its chain.
        data->next[slot] = data->buckets[bucket];
        data->buckets[bucket] = slot;
        data->hashCodes[slot] = hash;
        return true;
    }

    template <class S>
    static bool Remove(UnsafeIndexHashMapData* data, S* entryStore, const TKey& key) {
        return RemoveEx(data, entryStore, key) > 0;
    }

    // 0 when absent; otherwise the 1-based position the key had in its chain.
    template <class S>
    static int32_t RemoveEx(UnsafeIndexHashMapData* data, S* entryStore, const TKey& key) {
        if (data->keyCapacity <= 0) return 0;
        int32_t hash = MaskedHash(key);
        int32_t bucket = BucketOf(hash, data->keyCapacity);
        int32_t slot = data->buckets[bucket];
        int32_t prev = -1;
        int32_t position = 1;
        while (slot >= 0 && slot < data->keyCapacity) {
            if (data->hashCodes[slot] == hash && entryStore->Equals(data->entryIndex[slot], key)) {
                // Without a predecessor the slot is the head of its chain, so the bucket itself
                // must be moved on.
                if (prev < 0)
                    data->buckets[bucket] = data->next[slot];
                else
                    data->next[prev] = data->next[slot];
                // Only now may next be reused for the free list, as the unlinking above still
                // needed the old link. entryIndex keeps its value, so the store can still be told
                // which entry to drop.
                data->next[slot] = data->firstFreeTLS;
                data->firstFreeTLS = slot;
                entryStore->Remove(data->entryIndex[slot]);
                return position;
            }
            prev = slot;
            slot = data->next[slot];
            // If a bucket leads to slot 6 and then slot 2, removing the key in slot 2 returns 2.
            ++position;
        }
        return 0;
    }

    template <class S>
    static int32_t TryGetFirstValueIndex(UnsafeIndexHashMapData* data, S* entryStore, const TKey& key) {
        // Before the first add there is no chain to walk, and capacity 0 has no buckets.
        if (data->allocatedIndexLength < 1 || data->keyCapacity <= 0) return -1;
        int32_t hash = MaskedHash(key);
        for (int32_t slot = data->buckets[BucketOf(hash, data->keyCapacity)]; slot >= 0 && slot < data->keyCapacity; slot = data->next[slot]) {
            // Returns the store's entry index, not the slot.
            if (data->hashCodes[slot] == hash && entryStore->Equals(data->entryIndex[slot], key)) return data->entryIndex[slot];
        }
        return -1;
    }

    // Neither atomic nor locked, whatever the name says.
    template <class S>
    static bool TryGetFirstValueAtomic(UnsafeIndexHashMapData* data, S* entryStore, const TKey& key, TValue& item) {
        int32_t e = TryGetFirstValueIndex(data, entryStore, key);
        if (e < 0) {
            // A miss also overwrites item, so a value the caller put there beforehand is lost.
            item = TValue{};
            return false;
        }
        item = entryStore->GetValue(e);
        return true;
    }

    template <class S>
    static bool TryGetNextValueAtomic(UnsafeIndexHashMapData* data, S* entryStore, int32_t entryIndex, int32_t hashCode,
                                      const TKey& key, TValue& item) {
        // entryIndex is used here as a slot. The walk tests that slot too, so to continue after a
        // match the caller passes the slot's next link.
        for (int32_t slot = entryIndex; slot >= 0 && slot < data->keyCapacity; slot = data->next[slot]) {
            if (data->hashCodes[slot] == hashCode && entryStore->Equals(data->entryIndex[slot], key)) {
                item = entryStore->GetValue(data->entryIndex[slot]);
                return true;
            }
        }
        item = TValue{};
        return false;
    }
};

// Owns the native index and the store and keeps them in step.
template <class TKey, class TValue, class TStore>
class IndexHashMap {
public:
    // A copy would share m_Buffer and free it a second time.
    IndexHashMap(const IndexHashMap&) = delete;
    IndexHashMap& operator=(const IndexHashMap&) = delete;
    // A map dropped without Dispose still frees its native index.
    virtual ~IndexHashMap() { OnDispose(false); }

    // Counts live entries in the store; slots are not consulted.
    int32_t Length() const { return mEntryStore ? mEntryStore->Count() : 0; }
    int32_t Capacity() const { return m_Buffer ? m_Buffer->keyCapacity : 0; }
    void SetCapacity(int32_t value) {
        // Index and store have separate capacities, so each is resized on its own.
        UnsafeIndexHashMapData::ReallocateHashMap(Buf(), mEntryStore.get(), value, m_AllocatorLabel);
        mEntryStore->SetCapacity(value);
    }

    void Clear() {
        Base::Clear(Buf());
        mEntryStore->Clear();
    }
    bool TryAdd(const TKey& key, const TValue& item) { return Base::TryAdd(Buf(), mEntryStore.get(), key, item, m_AllocatorLabel); }
    bool TryGetValue(const TKey& key, TValue& item) { return Base::TryGetFirstValueAtomic(Buf(), mEntryStore.get(), key, item); }
    // Returns a copy, so assigning to the result does not change the map.
    TValue operator[](const TKey& key) {
        TValue v{};
        if (!TryGetValue(key, v)) throw std::invalid_argument("Key: " + FormatKey(key) + " is not present in the NativeHashMap.");
        return v;
    }
    bool IsCreated() const { return m_Buffer != nullptr; }
    void Dispose() { OnDispose(true); }

    UnsafeIndexHashMapData* GetIndex() const { return m_Buffer; }
    // Entries added directly to the store get no slot, and lookups by key will not find them.
    TStore& EntryStore() const { return *mEntryStore; }

protected:
    using Base = UnsafeIndexHashMapBase<TKey, TValue>;

    template <class... StoreArgs>
    IndexHashMap(int32_t capacity, Allocator label, StoreArgs&&... storeArgs) : m_AllocatorLabel(label) {
        UnsafeIndexHashMapData::AllocateHashMap(capacity, label, &m_Buffer);
        // Sets the buckets and links to -1, the end of chain mark that lookups depend on.
        Base::Clear(m_Buffer);
        try {
            mEntryStore = std::make_unique<TStore>(capacity, label, std::forward<StoreArgs>(storeArgs)...);
        } catch (...) {
            // The destructor does not run when a constructor throws, so the index has to be freed
            // here.
            UnsafeIndexHashMapData::DeallocateHashMap(m_Buffer, label);
            m_Buffer = nullptr;
            throw;
        }
    }

    UnsafeIndexHashMapData* Buf() const {
        if (m_Buffer == nullptr) throw std::logic_error("The hash map has been disposed.");
        return m_Buffer;
    }

    void OnDispose(bool disposing) {
        (void)disposing;
        // Dispose followed by the destructor releases everything once.
        if (mDisposed) return;
        UnsafeIndexHashMapData::DeallocateHashMap(m_Buffer, m_AllocatorLabel);
        if (mEntryStore) mEntryStore->Dispose();
        m_Buffer = nullptr;
        mDisposed = true;
    }

    static std::string FormatKey(const TKey& key) {
        // Chosen at compile time, so key types without a stream operator still compile and appear
        // as a question mark in the error text.
        if constexpr (requires(std::ostream& os) { os << key; }) {
            std::ostringstream os;
            os << key;
            return os.str();
        } else {
            return "?";
        }
    }

    std::unique_ptr<TStore> mEntryStore;
    UnsafeIndexHashMapData* m_Buffer = nullptr;
    Allocator m_AllocatorLabel;
    bool mDisposed = false;
};

// Keys and values of any kind.
template <class TKey, class TValue>
class ManagedHashMap final : public IndexHashMap<TKey, TValue, ManagedKeyValueEntryStore<TKey, TValue>> {
    using Map = IndexHashMap<TKey, TValue, ManagedKeyValueEntryStore<TKey, TValue>>;

public:
    ManagedHashMap(int32_t capacity, Allocator label) : Map(capacity, label) {}
    bool Remove(const TKey& key) { return Map::Base::Remove(this->Buf(), this->mEntryStore.get(), key); }
};

// Plain-value keys, values of any kind.
template <class TKey, class TValue>
class ManagedValueHashMap final : public IndexHashMap<TKey, TValue, ManagedValueEntryStore<TKey, TValue>> {
    using Map = IndexHashMap<TKey, TValue, ManagedValueEntryStore<TKey, TValue>>;

public:
    // No comparer is passed on, so keys are compared with ==.
    ManagedValueHashMap(int32_t capacity, Allocator label) : Map(capacity, label) {}
    bool Remove(const TKey& key) { return Map::Base::Remove(this->Buf(), this->mEntryStore.get(), key); }
    // Also tells how deep in its chain the key was: 1 for the head, 0 if absent.
    int32_t RemoveEx(const TKey& key) { return Map::Base::RemoveEx(this->Buf(), this->mEntryStore.get(), key); }
};

// Keys of any kind, plain-value values.
template <class TKey, class TValue>
class ManagedKeyHashMap final : public IndexHashMap<TKey, TValue, ManagedKeyEntryStore<TKey, TValue>> {
    using Map = IndexHashMap<TKey, TValue, ManagedKeyEntryStore<TKey, TValue>>;

public:
    ManagedKeyHashMap(int32_t capacity, Allocator label) : Map(capacity, label) {}
    bool Remove(const TKey& key) { return Map::Base::Remove(this->Buf(), this->mEntryStore.get(), key); }
};

// int32 keys, values of any kind.
template <class TValue>
class IntKeyManagedValueHashMap final : public IndexHashMap<int32_t, TValue, IntKeyManagedValueEntryStore<TValue>> {
    using Map = IndexHashMap<int32_t, TValue, IntKeyManagedValueEntryStore<TValue>>;

public:
    IntKeyManagedValueHashMap(int32_t capacity, Allocator label) : Map(capacity, label) {}
    bool Remove(int32_t key) { return Map::Base::RemoveEx(this->Buf(), this->mEntryStore.get(), key) > 0; }
};

}  // namespace NativeUtility
