/*
 * Provides containers over NativeMemory blocks and the default key hash for the map. UnsafeList
 * holds its element pointer and length directly, and NativeList puts such a header in native
 * memory and forwards to it. NativeArray carries pointer and length by value. NativeHashMap also
 * keeps its header in native memory and goes from a key's hash to a bucket and along a chain of
 * entry indices. None of them has a destructor, so storage they own stays allocated until Dispose
 * is called, and other copies must not be used after that.
 */
#pragma once
// The engine-style native containers the data layer builds on: a growable
// list (as a bare header and as a shared handle), a fixed array and a hash map,
// all in labelled native memory. They are small values: copies share one
// storage and exactly one of them disposes it. Elements are plain values.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/native_memory.h"

namespace NativeUtility {

using engine::Allocator;
using engine::NativeMemory;

// The hash code of a key as the map types use it (before the sign bit is
// cleared): an integer of up to 32 bits is its own hash, wider integers fold
// their halves, anything else goes through std::hash. Specialise for own types.
template <class K, class = void>
struct KeyHash {
    int32_t operator()(const K& key) const {
        size_t h = std::hash<K>{}(key);
        // The cast keeps only the low 32 bits, so the high half is mixed in first or it would have
        // no effect.
        return static_cast<int32_t>(static_cast<uint64_t>(h) ^ (static_cast<uint64_t>(h) >> 32));
    }
};
template <class K>
struct KeyHash<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>> {
    int32_t operator()(const K& key) const {
        if constexpr (std::is_same_v<K, bool>) {
            return key ? 1 : 0;
        } else if constexpr (sizeof(K) <= 4) {
            // Negative keys give negative codes. With the sign bit cleared, -1 lands in the same
            // bucket as 0x7FFFFFFF, and the key comparison tells them apart.
            return static_cast<int32_t>(key);
        } else {
            uint64_t v = static_cast<uint64_t>(key);
            // For example, 0x0000000100000002 folds to 1 ^ 2 = 3, and a 64-bit -1 folds to 0.
            return static_cast<int32_t>(static_cast<uint32_t>(v ^ (v >> 32)));
        }
    }
};

// A growable list header: element pointer, count, capacity and label.
template <class T>
struct UnsafeList {
    // Elements are moved with MemCpy and dropped without a destructor call, which is only valid
    // for such types.
    static_assert(std::is_trivially_copyable_v<T>, "native lists hold plain values");

    T* Ptr = nullptr;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
    Allocator m_allocator = Allocator::Invalid;

    UnsafeList() = default;
    explicit UnsafeList(Allocator label) : m_allocator(label) {}
    UnsafeList(int32_t initialCapacity, Allocator label) : m_allocator(label) { SetCapacity(initialCapacity); }

    bool IsCreated() const { return Ptr != nullptr; }
    int32_t Length() const { return m_length; }
    int32_t Capacity() const { return m_capacity; }
    T* GetUnsafePtr() const { return Ptr; }
    T& operator[](int32_t i) const { return Ptr[i]; }

    // Reallocates to exactly `capacity` elements, keeping the first
    // min(Length, capacity); 0 frees the storage.
    void SetCapacity(int32_t capacity) {
        if (capacity < 0) throw std::invalid_argument("UnsafeList: negative capacity");
        // An equal capacity keeps the block, so a borrowed list stays borrowed.
        if (capacity == m_capacity) return;
        // Borrowed storage is never freed here; the list moves into storage of its own.
        const Allocator label = m_allocator == Allocator::None ? Allocator::Persistent : m_allocator;
        // The new block is allocated and filled before the old one is freed, so an exception from
        // Malloc leaves the list unchanged.
        T* fresh = nullptr;
        if (capacity > 0) {
            fresh = static_cast<T*>(NativeMemory::Malloc(static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(T)),
                                                         static_cast<int32_t>(alignof(T)), label));
            int32_t keep = std::min(m_length, capacity);
            if (keep > 0) NativeMemory::MemCpy(fresh, Ptr, static_cast<int64_t>(keep) * static_cast<int64_t>(sizeof(T)));
        }
        // The test uses the old m_allocator and not `label`: for borrowed storage `label` is
        // already Persistent, and going by it would free memory that the list does not own.
        if (Ptr != nullptr && m_allocator != Allocator::None) NativeMemory::Free(Ptr, m_allocator);
        Ptr = fresh;
        m_capacity = capacity;
        m_length = std::min(m_length, capacity);
        m_allocator = label;
    }

    // A full list over `length` elements at `data`, owned elsewhere (label
    // None): disposing it frees nothing, and growing it moves it into a
    // Persistent block of its own.
    static UnsafeList Borrow(T* data, int32_t length) {
        UnsafeList l(Allocator::None);
        l.Ptr = data;
        // With length equal to capacity, the first Add has to go through Reserve and never writes
        // past the end of `data`.
        l.m_length = l.m_capacity = length;
        return l;
    }
    bool IsBorrowed() const { return m_allocator == Allocator::None && Ptr != nullptr; }

    // Grows to twice the capacity, to `needed`, or to 64 bytes' worth of elements, whichever is
    // largest. With 4-byte elements the first Add gives 16 places and the seventeenth gives 32.
    // Elements larger than 64 bytes make the division 0, hence the inner minimum of 1.
    void Reserve(int32_t needed) {
        if (needed <= m_capacity) return;
        int64_t grown = std::max<int64_t>(static_cast<int64_t>(m_capacity) * 2, needed);
        grown = std::max<int64_t>(grown, std::max<int64_t>(1, 64 / static_cast<int64_t>(sizeof(T))));
        // The doubling is done in 64 bits. From a capacity of 1,500,000,000 it would give
        // 3,000,000,000, which does not fit in int32_t, so just `needed` is taken.
        if (grown > INT32_MAX) grown = needed;
        SetCapacity(static_cast<int32_t>(grown));
    }

    void Add(const T& value) {
        if (m_length == m_capacity) {
            T copy = value;  // value may live in the old storage
            Reserve(m_length + 1);
            Ptr[m_length++] = copy;
            return;
        }
        Ptr[m_length++] = value;
    }

    // `values` must lie outside this list's own storage, because Reserve may free the old block
    // before the copy reads from it.
    void AddRange(const T* values, int32_t count) {
        if (count <= 0) return;
        Reserve(m_length + count);
        NativeMemory::MemCpy(Ptr + m_length, values, static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(T)));
        m_length += count;
    }

    // New elements are zeroed when `clear`, left as they are otherwise.
    void Resize(int32_t length, bool clear) {
        if (length < 0) throw std::invalid_argument("UnsafeList: negative length");
        Reserve(length);
        if (clear && length > m_length)
            NativeMemory::MemClear(Ptr + m_length, static_cast<int64_t>(length - m_length) * static_cast<int64_t>(sizeof(T)));
        // A shorter length only lowers the count; the block and its capacity stay.
        m_length = length;
    }
    void ResizeUninitialized(int32_t length) { Resize(length, false); }

    // Fills the gap with the last element, so no others move but the order changes: removing index
    // 1 from 10, 20, 30, 40 leaves 10, 40, 30. The index must be within 0 to Length - 1, as
    // nothing checks it.
    void RemoveAtSwapBack(int32_t index) {
        Ptr[index] = Ptr[m_length - 1];
        --m_length;
    }
    void Clear() { m_length = 0; }

    // The label is kept, so the list can grow again under it after being disposed.
    void Dispose() {
        if (Ptr != nullptr && m_allocator != Allocator::None) NativeMemory::Free(Ptr, m_allocator);
        Ptr = nullptr;
        m_length = 0;
        m_capacity = 0;
    }

    // A header of its own in native memory.
    static UnsafeList* Create(int32_t initialCapacity, Allocator label) {
        auto* p = static_cast<UnsafeList*>(NativeMemory::Malloc(sizeof(UnsafeList), alignof(UnsafeList), label));
        // Malloc returns raw memory, so the header has to be constructed before SetCapacity reads
        // its fields.
        new (p) UnsafeList(label);
        try {
            p->SetCapacity(initialCapacity);
        } catch (...) {
            // No handle to the header exists yet, so it must be freed here or it would be lost.
            NativeMemory::Free(p, label);
            throw;
        }
        return p;
    }
    static void Destroy(UnsafeList* list) {
        if (list == nullptr) return;
        // Read before the header is freed, since the label is stored inside it. The elements go
        // first because their pointer is in the header too.
        Allocator label = list->m_allocator;
        list->Dispose();
        NativeMemory::Free(list, label);
    }
};

// A growable list whose header lives in native memory, so copies of the
// handle see one another's growth.
template <class T>
class NativeList {
public:
    NativeList() = default;
    explicit NativeList(Allocator label) : NativeList(0, label) {}
    NativeList(int32_t initialCapacity, Allocator label) : m_ListData(UnsafeList<T>::Create(initialCapacity, label)) {}

    bool IsCreated() const { return m_ListData != nullptr; }
    int32_t Length() const { return m_ListData ? m_ListData->Length() : 0; }
    int32_t Capacity() const { return m_ListData ? m_ListData->Capacity() : 0; }
    T* GetUnsafePtr() const { return m_ListData ? m_ListData->Ptr : nullptr; }
    T& operator[](int32_t i) const { return m_ListData->Ptr[i]; }
    Allocator Label() const { return m_ListData ? m_ListData->m_allocator : Allocator::Invalid; }
    UnsafeList<T>* GetUnsafeList() const { return m_ListData; }

    // The modifying calls forward without a null test and need a created list, unlike Length and
    // Capacity, which answer 0 for a null handle.
    void SetCapacity(int32_t capacity) { m_ListData->SetCapacity(capacity); }
    void Add(const T& v) { m_ListData->Add(v); }
    void AddRange(const T* v, int32_t n) { m_ListData->AddRange(v, n); }
    void Resize(int32_t length, bool clear) { m_ListData->Resize(length, clear); }
    void ResizeUninitialized(int32_t length) { m_ListData->ResizeUninitialized(length); }
    void RemoveAtSwapBack(int32_t i) { m_ListData->RemoveAtSwapBack(i); }
    void Clear() { m_ListData->Clear(); }

    // Only this handle is reset. Other copies still hold the old header address and report
    // IsCreated. Destroy accepts null, so repeating the call on this handle does nothing.
    void Dispose() {
        UnsafeList<T>::Destroy(m_ListData);
        m_ListData = nullptr;
    }

private:
    UnsafeList<T>* m_ListData = nullptr;
};

// A fixed-length array.
template <class T>
class NativeArray {
    static_assert(std::is_trivially_copyable_v<T>, "native arrays hold plain values");

public:
    NativeArray() = default;
    NativeArray(int32_t length, Allocator label, bool clearMemory = true) : m_Length(length), m_Allocator(label) {
        if (length < 0) throw std::invalid_argument("NativeArray: negative length");
        m_Buffer = static_cast<T*>(NativeMemory::Malloc(static_cast<int64_t>(length) * static_cast<int64_t>(sizeof(T)),
                                                        static_cast<int32_t>(alignof(T)), label));
        // Without the clear, the elements hold whatever Malloc returned, so the caller must write
        // them before reading.
        if (clearMemory) NativeMemory::MemClear(m_Buffer, static_cast<int64_t>(length) * static_cast<int64_t>(sizeof(T)));
    }
    // A view over memory owned elsewhere; disposing it frees nothing.
    static NativeArray View(T* data, int32_t length) {
        NativeArray a;
        a.m_Buffer = data;
        a.m_Length = length;
        a.m_Allocator = Allocator::None;
        return a;
    }

    bool IsCreated() const { return m_Buffer != nullptr; }
    int32_t Length() const { return m_Length; }
    T* GetUnsafePtr() const { return m_Buffer; }
    T& operator[](int32_t i) const { return m_Buffer[i]; }

    void Dispose() {
        if (m_Buffer != nullptr && m_Allocator != Allocator::None) NativeMemory::Free(m_Buffer, m_Allocator);
        m_Buffer = nullptr;
        m_Length = 0;
    }

private:
    T* m_Buffer = nullptr;
    int32_t m_Length = 0;
    Allocator m_Allocator = Allocator::Invalid;
};

// A hash map of plain keys and values in one native block: values, keys,
// chain links and buckets, as the engine's native hash map lays them out.
template <class K, class V, class Hash = KeyHash<K>>
class NativeHashMap {
    static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>, "native maps hold plain values");

    // `values`, `keys` and `next` are parallel arrays indexed by entry number, while `buckets`
    // holds the first entry number of each chain, or -1 for an empty one.
    struct Header {
        uint8_t* block;
        V* values;
        K* keys;
        // Links an entry to the next in its chain or, once it has been removed, to the next free
        // entry; -1 ends both lists.
        int32_t* next;
        int32_t* buckets;
        int32_t capacity;
        int32_t bucketCapacity;
        int32_t count;
        int32_t firstFree;
        // Entries from here up are unused. `count` equals this number minus the length of the free
        // list.
        int32_t allocated;
        Allocator label;
        // 2^64 / bucketCapacity, rounded up: the bucket's remainder by one
        // multiply instead of a divide, exact for every 32-bit hash.
        uint64_t bucketReciprocal;
    };

public:
    NativeHashMap() = default;
    NativeHashMap(int32_t capacity, Allocator label) {
        if (capacity < 0) throw std::invalid_argument("NativeHashMap: negative capacity");
        h_ = static_cast<Header*>(NativeMemory::Malloc(sizeof(Header), alignof(Header), label));
        *h_ = Header{nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, -1, 0, label, 0};
        try {
            // At least one entry is needed: growth doubles the capacity, which would leave 0 at 0,
            // and the reciprocal divides by the bucket count.
            Reallocate(std::max(capacity, 1));
        } catch (...) {
            NativeMemory::Free(h_, label);
            h_ = nullptr;
            throw;
        }
    }

    bool IsCreated() const { return h_ != nullptr; }
    int32_t Count() const { return h_ ? h_->count : 0; }
    int32_t Capacity() const { return h_ ? h_->capacity : 0; }

    void SetCapacity(int32_t capacity) {
        if (capacity < h_->count) throw std::invalid_argument("NativeHashMap: capacity below count");
        // The map never shrinks: with capacity 16 and 3 entries, asking for 8 changes nothing and
        // asking for 2 throws.
        if (capacity > h_->capacity) Reallocate(capacity);
    }

    bool TryAdd(const K& key, const V& value) {
        // Insert does not look for duplicates, so the search has to come first. On a map that was
        // not created, Find answers -1 and Insert then throws.
        if (Find(key) >= 0) return false;
        Insert(key, value);
        return true;
    }
    // Adds or replaces.
    void Set(const K& key, const V& value) {
        int32_t i = Find(key);
        if (i >= 0) {
            h_->values[i] = value;
            return;
        }
        Insert(key, value);
    }
    bool TryGetValue(const K& key, V& out) const {
        int32_t i = Find(key);
        if (i < 0) return false;
        out = h_->values[i];
        return true;
    }
    bool ContainsKey(const K& key) const { return Find(key) >= 0; }
    // Returns a copy of the value, and throws for an absent key as well as for a map that was not
    // created.
    V operator[](const K& key) const {
        int32_t i = Find(key);
        if (i < 0) throw std::invalid_argument("NativeHashMap: key not present");
        return h_->values[i];
    }
    bool Remove(const K& key) {
        V unused;
        return TryRemove(key, unused);
    }
    // Removes the key and hands back its value, in one walk of its chain.
    bool TryRemove(const K& key, V& out) {
        if (!h_ || h_->count == 0) return false;
        int32_t b = Bucket(key);
        int32_t prev = -1;
        // `prev` trails one entry behind, because the links run one way and unlinking has to
        // change the predecessor.
        for (int32_t i = h_->buckets[b]; i >= 0; prev = i, i = h_->next[i]) {
            if (h_->keys[i] == key) {
                out = h_->values[i];
                if (prev < 0)
                    h_->buckets[b] = h_->next[i];
                else
                    h_->next[prev] = h_->next[i];
                // The entry must be out of its chain before its link is reused for the free list.
                // In a chain of entries 5, 3, 1, removing 3 first sets next[5] to 1, and only then
                // does next[3] take the old free head.
                h_->next[i] = h_->firstFree;
                h_->firstFree = i;
                h_->count--;
                return true;
            }
        }
        return false;
    }
    // Keeps the block and its capacity. Old keys and values stay in memory, but with every bucket
    // at -1 no walk reaches them.
    void Clear() {
        if (!h_) return;
        std::fill(h_->buckets, h_->buckets + h_->bucketCapacity, -1);
        std::fill(h_->next, h_->next + h_->capacity, -1);
        h_->count = 0;
        h_->firstFree = -1;
        h_->allocated = 0;
    }
    // Calls f(key, value) for every entry.
    template <class F>
    void ForEach(F&& f) const {
        if (!h_) return;
        // `f` must not add to or remove from this map: the walk reads next[i] after the call, a
        // removal redirects that link and growth frees the block. It receives references into the
        // storage, so a changed key would sit in the wrong bucket.
        for (int32_t b = 0; b < h_->bucketCapacity; ++b)
            for (int32_t i = h_->buckets[b]; i >= 0; i = h_->next[i]) f(h_->keys[i], h_->values[i]);
    }

    void Dispose() {
        if (!h_) return;
        Allocator label = h_->label;
        // The block goes first because its address is stored in the header.
        NativeMemory::Free(h_->block, label);
        NativeMemory::Free(h_, label);
        h_ = nullptr;
    }

private:
    // Rounds `v` up to a multiple of `a`: AlignUp(10, 8) is 17 / 8 * 8 = 16, and 16 stays 16.
    static int64_t AlignUp(int64_t v, int64_t a) { return (v + a - 1) / a * a; }

    int32_t Bucket(const K& key) const {
        const uint32_t hash = static_cast<uint32_t>(Hash{}(key)) & 0x7FFFFFFFu;
        // The product wraps at 2^64 on purpose: what remains is the fractional part of hash /
        // bucketCapacity, scaled by 2^64.
        const uint64_t low = h_->bucketReciprocal * hash;
        // Multiplying the fraction by the bucket count and keeping the upper 64 bits gives the
        // remainder. With 4 buckets the reciprocal is 2^62; hash 7 leaves 3 * 2^62, and times 4,
        // shifted by 64, that is 3 = 7 % 4.
        return static_cast<int32_t>((static_cast<unsigned __int128>(low) * static_cast<uint32_t>(h_->bucketCapacity)) >> 64);
    }

    int32_t Find(const K& key) const {
        // Lookups on a map that was not created end here, before anything reads the header.
        if (!h_ || h_->count == 0) return -1;
        for (int32_t i = h_->buckets[Bucket(key)]; i >= 0; i = h_->next[i])
            if (h_->keys[i] == key) return i;
        return -1;
    }

    void Insert(const K& key, const V& value) {
        if (!h_) throw std::logic_error("NativeHashMap: not created");
        // Growth happens only when there is neither a freed nor an unused entry. It must precede
        // the choice of entry and bucket, since both depend on the new layout.
        if (h_->firstFree < 0 && h_->allocated >= h_->capacity) Reallocate(h_->capacity * 2);
        int32_t i;
        if (h_->firstFree >= 0) {
            i = h_->firstFree;
            h_->firstFree = h_->next[i];
        } else {
            i = h_->allocated++;
        }
        h_->keys[i] = key;
        h_->values[i] = value;
        int32_t b = Bucket(key);
        // The new entry becomes the head of its chain. Its link is overwritten only now, after the
        // free list has read it above.
        h_->next[i] = h_->buckets[b];
        h_->buckets[b] = i;
        h_->count++;
    }

    // Moves the map into a new block by inserting the live entries again. `capacity` must be at
    // least the current count, or the inserts below would themselves reallocate.
    void Reallocate(int32_t capacity) {
        int32_t bucketCapacity = capacity * 2;
        int64_t valuesOff = 0;
        // With 4-byte values, 8-byte keys and capacity 3, values take bytes 0 to 11, keys start at
        // 16, links at 40 and the 6 buckets at 52, 76 bytes in all. The buckets need no rounding
        // because they follow an aligned int32_t array.
        int64_t keysOff = AlignUp(valuesOff + static_cast<int64_t>(sizeof(V)) * capacity, alignof(K));
        int64_t nextOff = AlignUp(keysOff + static_cast<int64_t>(sizeof(K)) * capacity, alignof(int32_t));
        int64_t bucketsOff = nextOff + 4LL * capacity;
        int64_t total = bucketsOff + 4LL * bucketCapacity;
        int32_t align = static_cast<int32_t>(std::max({alignof(K), alignof(V), alignof(int32_t)}));
        // Allocated before any header field changes, so an exception here leaves the map as it
        // was.
        auto* block = static_cast<uint8_t*>(NativeMemory::Malloc(total, align, h_->label));
        Header old = *h_;
        h_->block = block;
        h_->values = reinterpret_cast<V*>(block + valuesOff);
        h_->keys = reinterpret_cast<K*>(block + keysOff);
        h_->next = reinterpret_cast<int32_t*>(block + nextOff);
        h_->buckets = reinterpret_cast<int32_t*>(block + bucketsOff);
        h_->capacity = capacity;
        h_->bucketCapacity = bucketCapacity;
        // 2^64 itself does not fit in 64 bits, so the division starts from UINT64_MAX and adds 1.
        // For 4 buckets that is 2^62 - 1 + 1, exactly 2^62.
        h_->bucketReciprocal = UINT64_MAX / static_cast<uint32_t>(bucketCapacity) + 1;
        // Reset because Insert counts the entries again as it carries them over.
        h_->count = 0;
        h_->firstFree = -1;
        h_->allocated = 0;
        std::fill(h_->buckets, h_->buckets + bucketCapacity, -1);
        std::fill(h_->next, h_->next + capacity, -1);
        if (old.block != nullptr) {
            // Walking the chains skips freed entries, so the survivors are numbered from 0 without
            // gaps and entry numbers do not survive a reallocation.
            for (int32_t b = 0; b < old.bucketCapacity; ++b)
                for (int32_t i = old.buckets[b]; i >= 0; i = old.next[i]) Insert(old.keys[i], old.values[i]);
            NativeMemory::Free(old.block, h_->label);
        }
    }

    Header* h_ = nullptr;
};

}  // namespace NativeUtility
