#pragma once
// The pool registry of one channel: one pool per record type, made on the
// type's first message and numbered in that order (the archetype index), and
// one handle per pool. A handle is the type-free face of its pool: code that
// holds only a location finds the handle by the location's archetype index,
// learns the record type from it and reads the record under the type it
// expects; a handle asked for another type answers false.
//
// The producer thread stores (and may add a type), frees and sweeps; the
// consumer thread looks handles up by location and reads. Handles never move
// once added, so a look-up may run while a new type is added.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "match3/bus/message_location.h"
#include "match3/bus/message_pool_object.h"
#include "match3/bus/record_type.h"
#include "match3/bus/stable_list.h"

namespace Core {

// The all-zero record of a type (not its default values).
template <class T>
T ZeroRecord() {
    T out;
    std::memset(static_cast<void*>(&out), 0, sizeof(T));
    return out;
}

class MessagePoolObjectHandle {
public:
    static constexpr MessageLocation InvalidLocation{-1, -1, -1};

    MessagePoolObjectHandle() = default;
    virtual ~MessagePoolObjectHandle() = default;
    MessagePoolObjectHandle(const MessagePoolObjectHandle&) = delete;
    MessagePoolObjectHandle& operator=(const MessagePoolObjectHandle&) = delete;

    template <class T>
    void Init(std::unique_ptr<MessagePoolObject<T>> pool) {
        _poolObject = std::move(pool);
        _type = RecordType::Of<T>();
        _tag = _poolObject ? RecordTagOf<T>() : nullptr;
    }

    RecordType MessageType() const { return _type; }

    template <class T>
    bool Set(const T& msg, MessageLocation& location) {
        location = InvalidLocation;
        MessagePoolObject<T>* pool = poolOf<T>();
        if (pool == nullptr) return false;
        location = pool->Set(msg);
        return true;
    }

    template <class T>
    bool Get(const MessageLocation& location, T& msg) const {
        // The tag is set only together with a pool.
        if (_tag != RecordTagOf<T>()) [[unlikely]] {
            msg = ZeroRecord<T>();
            return false;
        }
        static_cast<const MessagePoolObject<T>*>(_poolObject.get())->Read(location, msg);
        return true;
    }

    template <class T>
    bool TryGet(const MessageLocation& location, T& msg) const {
        return Get(location, msg);
    }

    bool Free(const MessageLocation& location) {
        if (!_poolObject) return false;
        _poolObject->Free(location);
        return true;
    }
    // Locations of this handle's pool, in order.
    bool FreeRun(const MessageLocation* locations, int32_t count) {
        if (!_poolObject) return false;
        _poolObject->FreeRun(locations, count);
        return true;
    }
    // Frees the leading locations of this handle's record type and answers
    // how many it passed (without a pool they are passed over).
    int32_t FreeLeading(const MessageLocation* locations, int32_t count) {
        if (_poolObject) return _poolObject->FreeLeading(locations, count);
        int32_t n = 1;
        while (n < count && locations[n].ArchetypeIndex == locations[0].ArchetypeIndex) ++n;
        return n;
    }
    // The same for locations that end with a marker of no record type.
    int32_t FreeMarked(const MessageLocation* locations) {
        if (_poolObject) return _poolObject->FreeMarked(locations);
        int32_t n = 1;
        while (locations[n].ArchetypeIndex == locations[0].ArchetypeIndex) ++n;
        return n;
    }
    void AutoReleaseUpdate() {
        if (_poolObject) _poolObject->AutoReleaseUpdate();
    }
    virtual void Dispose() {
        if (_poolObject) _poolObject->Dispose();
    }

    // The pool as its own type, or null when it pools another type.
    template <class T>
    MessagePoolObject<T>* poolOf() const {
        if (_tag != RecordTagOf<T>()) return nullptr;
        return static_cast<MessagePoolObject<T>*>(_poolObject.get());
    }

private:
    std::unique_ptr<IMessagePool> _poolObject;
    // The pool's record type by its tag; null without a pool.
    const void* _tag = nullptr;
    RecordType _type;
};

class MessagePoolManager {
public:
    MessagePoolManager() = default;
    virtual ~MessagePoolManager() { Dispose(); }
    MessagePoolManager(const MessagePoolManager&) = delete;
    MessagePoolManager& operator=(const MessagePoolManager&) = delete;

    template <class T>
    MessagePoolObjectHandle* GetHandle() {
        const uint32_t key = RecordType::Of<T>().id();
        if (key < _type2IndexMap.size() && _type2IndexMap[key].handle != nullptr) return _type2IndexMap[key].handle;
        const int32_t index = _handles.size();
        auto handle = std::make_unique<MessagePoolObjectHandle>();
        handle->Init<T>(std::make_unique<MessagePoolObject<T>>(index, &_sweepList, &_cursor));
        MessagePoolObjectHandle* raw = handle.get();
        _handles.push_back(std::move(handle));
        if (key >= _type2IndexMap.size()) _type2IndexMap.resize(key + 1);
        _type2IndexMap[key] = {raw, raw->poolOf<T>()};
        return raw;
    }

    // The handle at the location's archetype index; out_of_range outside the registry.
    MessagePoolObjectHandle* GetHandle(const MessageLocation& location) const {
        return _handles[location.ArchetypeIndex].get();
    }

    template <class T>
    bool Set(const T& msg, MessageLocation& location) {
        StoreCursor& cursor = *_cursor;
        auto* chunk = static_cast<MessageChunk<T>*>(cursor.chunk);
        if (cursor.tag != RecordTagOf<T>() || !chunk->HasRoom()) [[unlikely]]
            chunk = StoreChunk<T>(cursor);
        chunk->SetWithRoom(msg, location);
        return true;
    }
    // Runs of one record type are common, so the stores go through a cursor
    // at the last type's pool and its current chunk, which the pools keep up
    // to date. The producer holds its own cursor (one step closer to its
    // stores) and the registry points the pools at it; whoever points
    // another cursor at a record type takes the pools' cursor over (the
    // cursor it replaces is emptied).
    //
    // Points the cursor at T's pool and its current chunk (which may be full).
    template <class T>
    [[gnu::noinline]] void PointCursor(StoreCursor& cursor) {
        if (_cursor != &cursor) {
            *_cursor = StoreCursor{};
            _cursor = &cursor;
        }
        const uint32_t key = RecordType::Of<T>().id();
        IMessagePool* pool = key < _type2IndexMap.size() ? _type2IndexMap[key].pool : nullptr;
        if (pool == nullptr) [[unlikely]]
            pool = addPool<T>();
        cursor.tag = RecordTagOf<T>();
        cursor.pool = pool;
        cursor.chunk = static_cast<MessagePoolObject<T>*>(pool)->CurrentChunk();
    }
    // The chunk of a store of T through the cursor, when the cursor is at
    // another record type or its chunk is full; moving on to a chunk with
    // room brings the cursor along. Only the cursor the pools keep is ever
    // at a record type.
    template <class T>
    MessageChunk<T>* StoreChunk(StoreCursor& cursor) {
        if (cursor.tag != RecordTagOf<T>()) PointCursor<T>(cursor);
        auto* chunk = static_cast<MessageChunk<T>*>(cursor.chunk);
        if (!chunk->HasRoom()) chunk = static_cast<MessagePoolObject<T>*>(cursor.pool)->chunkWithRoom();
        return chunk;
    }
    // The holder of a cursor lets it go: the pools' cursor is the registry's own again.
    void ReleaseCursor(StoreCursor& cursor) {
        if (_cursor != &cursor) return;
        cursor = StoreCursor{};
        _cursor = &_ownCursor;
        _ownCursor = StoreCursor{};
    }

    bool Free(const MessageLocation& location) { return GetHandle(location)->Free(location); }
    // Frees locations in order, one pool call per run of one record type.
    void FreeAll(const MessageLocation* locations, int32_t count) {
        int32_t start = 0;
        while (start < count) start += GetHandle(locations[start])->FreeLeading(locations + start, count - start);
    }
    // The same for count locations followed by EndMarker (a frame's own):
    // each run stops at the marker, so only runs test the count.
    static constexpr MessageLocation EndMarker{-1, -1, -1};
    void FreeAllMarked(const MessageLocation* locations, int32_t count) {
        const MessageLocation* at = locations;
        const MessageLocation* const end = locations + count;
        while (at < end) at += GetHandle(*at)->FreeMarked(at);
    }

    // Sweeps every pool that holds chunks (pools are swept independently, so
    // the order does not matter) and drops the ones left without any. Most
    // pools are settled by their last chunk's counters alone.
    void AutoReleaseUpdateAll() {
        size_t kept = 0;
        for (size_t i = 0; i < _sweepList.size(); ++i) {
            IMessagePool* pool = _sweepList[i];
            if (pool->SweptAtOnce() || pool->Sweep()) {
                _sweepList[kept++] = pool;
            } else {
                pool->SetListed(false);
            }
        }
        _sweepList.resize(kept);
    }

    virtual void Dispose() {
        const int32_t n = _handles.size();
        for (int32_t i = 0; i < n; ++i) _handles[i]->Dispose();
        _sweepList.clear();
        _handles.clear();
        _type2IndexMap.clear();
        *_cursor = StoreCursor{};
    }

    // Reads through the handle of T itself (the location's archetype index is not consulted).
    template <class T>
    bool Get(const MessageLocation& location, T& msg) {
        return GetHandle<T>()->Get(location, msg);
    }
    template <class T>
    void AutoReleaseUpdate() {
        GetHandle<T>()->AutoReleaseUpdate();
    }

    int32_t Count() const { return _handles.size(); }

private:
    template <class T>
    [[gnu::noinline]] IMessagePool* addPool() {
        GetHandle<T>();
        return _type2IndexMap[RecordType::Of<T>().id()].pool;
    }

    struct TypeEntry {
        MessagePoolObjectHandle* handle = nullptr;
        IMessagePool* pool = nullptr;
    };
    StableList<std::unique_ptr<MessagePoolObjectHandle>> _handles;
    // The handle (and its pool) by record type id; empty for a type without a pool here.
    std::vector<TypeEntry> _type2IndexMap;
    // Producer thread only.
    SweepList _sweepList;
    // The producer's own: the cursor of the stores made through the registry
    // itself, and the cursor the pools keep up to date.
    alignas(kCacheLine) StoreCursor _ownCursor;
    StoreCursor* _cursor = &_ownCursor;
};

}  // namespace Core
