#pragma once
// The messages of one record type on one channel, in a list of chunks. A new
// message goes to the first chunk with a free slot (a new chunk when all are
// full), so messages gather at the front; the release sweep, run once per
// hand-over, gives back chunks at the end of the list that held no message
// through more than ReleaseMinTime sweeps.
//
// The producer thread stores, frees and sweeps; the consumer thread reads.
// Chunks never move and the chunk list keeps its entries in place while it
// grows, so a read may run while a store adds a chunk.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "match3/bus/message_chunk.h"
#include "match3/bus/message_location.h"
#include "match3/bus/record_type.h"
#include "match3/bus/stable_list.h"

namespace Core {

class IAutoRelease {
public:
    virtual ~IAutoRelease() = default;
    virtual void AutoReleaseUpdate() = 0;
};

class IFreeMessage {
public:
    virtual ~IFreeMessage() = default;
    virtual void Free(const MessageLocation& location) = 0;
    // Frees count locations of this pool, in order (a recycled frame's run of one type).
    virtual void FreeRun(const MessageLocation* locations, int32_t count) {
        for (int32_t i = 0; i < count; ++i) Free(locations[i]);
    }
    // Frees the leading locations of this pool's record type, in order, and
    // answers how many (a recycled frame's locations, one run at a time).
    virtual int32_t FreeLeading(const MessageLocation* locations, int32_t count) = 0;
    // The same for locations that end with a marker of no record type.
    virtual int32_t FreeMarked(const MessageLocation* locations) = 0;
};

// What a handle reaches without knowing the record type.
class IMessagePool : public IAutoRelease, public IFreeMessage {
public:
    virtual void Dispose() = 0;
    virtual RecordType PoolType() const = 0;
    virtual int32_t ChunkCount() const = 0;
    // One release sweep; false once the pool holds no chunk.
    virtual bool Sweep() {
        AutoReleaseUpdate();
        return ChunkCount() > 0;
    }

    // On its channel's sweep list.
    bool Listed() const { return _listed; }
    void SetListed(bool listed) { _listed = listed; }

    // A chunk that stays empty through more than this many sweeps is released.
    static constexpr int32_t ReleaseMinTime = 10;
    // The sweep's usual answers without a call into the pool: the last chunk
    // holds a message, or it is the only one, empty and not due yet (it ages
    // a sweep). False for the rest, which take the pool's own sweep.
    bool SweptAtOnce() {
        ChunkCounts* const last = _lastCounts;
        if (last == nullptr) return false;
        if (!last->Empty()) return true;
        if (!_loneChunk || last->releaseTime >= ReleaseMinTime) return false;
        ++last->releaseTime;
        return true;
    }

protected:
    // The pool's last chunk changed (null without one).
    void SetLastChunk(ChunkCounts* counts, bool lone) {
        _lastCounts = counts;
        _loneChunk = lone;
    }

private:
    ChunkCounts* _lastCounts = nullptr;
    bool _loneChunk = false;
    bool _listed = false;
};

// The pools of a channel that hold chunks: the release sweep visits only
// these, since a pool without chunks has nothing to sweep. A pool joins when
// it adds a chunk; the sweep drops the pools left without any.
using SweepList = std::vector<IMessagePool*>;

// Where the producer's next store of one record type goes: the pool of the
// record type with this tag and the pool's current chunk. The pool keeps the
// chunk up to date whenever its current chunk changes, so a store reaches its
// chunk in one step from whoever holds the cursor; a pool that goes empties it.
struct StoreCursor {
    const void* tag = nullptr;
    IMessagePool* pool = nullptr;
    void* chunk = nullptr;
};

template <class T>
class MessagePoolObject final : public IMessagePool {
public:
    // The cursor the channel's stores go through, when there is one, is
    // found at *cursor (its holder may change).
    explicit MessagePoolObject(int32_t archetypeIndex, SweepList* sweepList = nullptr,
                               StoreCursor* const* cursor = nullptr)
        : _archetypeIndex(archetypeIndex), _sweepList(sweepList), _cursor(cursor) {}
    ~MessagePoolObject() override {
        Dispose();
        if (StoreCursor* cursor = cursorOfThis()) *cursor = StoreCursor{};
    }

    MessageLocation Set(const T& msg) {
        // The chunk of the last store while it has room: every store of a
        // steady frame ends here.
        MessageLocation location;
        Set(msg, location);
        return location;
    }
    // The same, writing the location over out.
    void Set(const T& msg, MessageLocation& out) {
        MessageChunk<T>* chunk = _current;
        if (!chunk->HasRoom()) [[unlikely]]
            chunk = chunkWithRoom();
        chunk->SetWithRoom(msg, out);
    }

    T Get(const MessageLocation& location) const { return chunkAt(location.ChunkIndex).Get(location); }
    void Read(const MessageLocation& location, T& out) const { chunkAt(location.ChunkIndex).Read(location, out); }

    void Free(const MessageLocation& location) override {
        MessageChunk<T>& chunk = chunkAt(location.ChunkIndex);
        chunk.Free(location);
        if (location.ChunkIndex < _firstFree) {
            _firstFree = location.ChunkIndex;
            setCurrent(&chunk);
        }
    }

    // Runs of one chunk are freed together.
    void FreeRun(const MessageLocation* locations, int32_t count) override {
        int32_t start = 0;
        while (start < count) {
            const int32_t chunkIndex = locations[start].ChunkIndex;
            int32_t end = start + 1;
            while (end < count && locations[end].ChunkIndex == chunkIndex) ++end;
            MessageChunk<T>& chunk = chunkAt(chunkIndex);
            // Marked first: a chunk before _firstFree must be full, never the other way.
            if (chunkIndex < _firstFree) {
                _firstFree = chunkIndex;
                setCurrent(&chunk);
            }
            chunk.FreeRun(locations + start, end - start);
            start = end;
        }
    }

    int32_t FreeLeading(const MessageLocation* locations, int32_t count) override {
        return freeLeading<false>(locations, count);
    }
    int32_t FreeMarked(const MessageLocation* locations) override { return freeLeading<true>(locations, 0); }

    void AutoReleaseUpdate() override {
        for (int32_t i = _chunks.size() - 1; i >= 0; --i) {
            MessageChunk<T>& chunk = *_chunks[i];
            if (chunk.FreeLength() < chunk.Capacity()) return;
            chunk.AddReleaseTime();
            // Only the last chunk goes, so chunk indexes stay equal to positions.
            if (chunk.ReleaseTime() > ReleaseMinTime && i == _chunks.size() - 1) {
                chunk.Dispose();
                // One released chunk is kept for the next one the pool needs, so a
                // record type used now and then does not allocate a chunk each time.
                if (_spare == nullptr) _spare = std::move(_chunks[i]);
                _chunks.pop_back();
                syncLastChunk();
                if (_firstFree >= _chunks.size()) {
                    _firstFree = _chunks.size();
                    setCurrent(noChunk());
                }
            }
        }
    }

    // Most sweeps find the last chunk holding a message, or age a lone empty
    // chunk that is not due yet; only the rest take the whole sweep.
    bool Sweep() override {
        const int32_t n = _chunks.size();
        if (n == 0) return false;
        MessageChunk<T>& last = *_chunks.Unchecked(n - 1);
        if (last.FreeLength() < last.Capacity()) return true;
        if (n == 1 && last.ReleaseTime() < ReleaseMinTime) {
            last.AddReleaseTime();
            return true;
        }
        AutoReleaseUpdate();
        return _chunks.size() > 0;
    }

    void Dispose() override {
        for (int32_t i = _chunks.size() - 1; i >= 0; --i) _chunks[i]->Dispose();
        _chunks.clear();
        syncLastChunk();
        _spare.reset();
        _firstFree = 0;
        setCurrent(noChunk());
    }

    // The first chunk with a free slot, from the front (a new one when all are full).
    MessageChunk<T>* GetChunk() {
        // Every chunk before _firstFree is full; _current is the chunk there.
        if (_current->HasRoom()) {
            _current->ResetReleaseTime();
            return _current;
        }
        const int32_t n = _chunks.size();
        for (int32_t i = _firstFree; i < n; ++i) {
            MessageChunk<T>* chunk = _chunks[i].get();
            if (chunk->HasRoom()) {
                _firstFree = i;
                setCurrent(chunk);
                chunk->ResetReleaseTime();
                return chunk;
            }
        }
        _firstFree = n;
        setCurrent(addChunk());
        return _current;
    }

    // The chunk the next store goes to while it has room.
    MessageChunk<T>* CurrentChunk() const { return _current; }
    // The current chunk, moved on to the first with room when it is full.
    // Takes no record: the caller's record then is built only at its store,
    // its fields going from registers straight to the slot.
    [[gnu::noinline]] MessageChunk<T>* chunkWithRoom() {
        MessageChunk<T>* chunk = GetChunk();
        // GetChunk only picks a chunk with room; never write past one.
        if (!chunk->HasRoom()) chunk = addChunk();
        return chunk;
    }

    RecordType PoolType() const override { return RecordType::Of<T>(); }
    int32_t ArchetypeIndex() const { return _archetypeIndex; }
    int32_t ChunkCount() const override { return _chunks.size(); }
    const MessageChunk<T>& Chunk(int32_t i) const { return chunkAt(i); }

private:
    template <bool Marked>
    int32_t freeLeading(const MessageLocation* locations, int32_t count) {
        int32_t done = 0;
        while ((Marked || done < count) && locations[done].ArchetypeIndex == _archetypeIndex) {
            const int32_t chunkIndex = locations[done].ChunkIndex;
            MessageChunk<T>& chunk = chunkAt(chunkIndex);
            // Marked first: a chunk before _firstFree must be full, never the other way.
            if (chunkIndex < _firstFree) {
                _firstFree = chunkIndex;
                setCurrent(&chunk);
            }
            const int32_t freed = Marked ? chunk.FreeMarked(locations + done)
                                         : chunk.FreeLeading(locations + done, count - done);
            // A chunk answers for its own locations only; anything else would never end.
            if (freed == 0) [[unlikely]]
                outOfRange(chunkIndex);
            done += freed;
        }
        return done;
    }
    void setCurrent(MessageChunk<T>* chunk) {
        _current = chunk;
        if (StoreCursor* cursor = cursorOfThis()) cursor->chunk = chunk;
    }
    // The store cursor while it points at this pool.
    StoreCursor* cursorOfThis() const {
        if (_cursor == nullptr) return nullptr;
        StoreCursor* cursor = *_cursor;
        return cursor != nullptr && cursor->pool == this ? cursor : nullptr;
    }
    MessageChunk<T>* addChunk() {
        if (_sweepList != nullptr && !Listed()) {
            _sweepList->push_back(this);
            SetListed(true);
        }
        if (_spare != nullptr) {
            _spare->Renew(_chunks.size());
            _chunks.push_back(std::move(_spare));
        } else {
            _chunks.push_back(std::make_unique<MessageChunk<T>>(_archetypeIndex, _chunks.size()));
        }
        syncLastChunk();
        return _chunks[_chunks.size() - 1].get();
    }
    void syncLastChunk() {
        const int32_t n = _chunks.size();
        SetLastChunk(n > 0 ? &_chunks[n - 1]->Counts() : nullptr, n == 1);
    }
    // The one chunk of the record type that stands for none: disposed, so it
    // has no room and no slot, and never written; the store path then tests
    // only for room. Never destroyed, so a pool may go at any time.
    static MessageChunk<T>* noChunk() {
        alignas(MessageChunk<T>) static std::byte storage[sizeof(MessageChunk<T>)];
        static MessageChunk<T>* const none = [] {
            auto* chunk = ::new (static_cast<void*>(storage)) MessageChunk<T>(-1, -1);
            chunk->Dispose();
            return chunk;
        }();
        return none;
    }
    MessageChunk<T>& chunkAt(int32_t index) const { return *_chunks.At(index, [](int32_t i) { outOfRange(i); }); }
    [[noreturn, gnu::noinline, gnu::cold]] static void outOfRange(int32_t index) {
        throw std::out_of_range("chunk " + std::to_string(index) + " outside the pool");
    }

    int32_t _archetypeIndex;
    SweepList* _sweepList;
    StoreCursor* const* _cursor;
    StableList<std::unique_ptr<MessageChunk<T>>> _chunks;
    std::unique_ptr<MessageChunk<T>> _spare;
    // The producer's own; kept off the line the consumer reads the chunks from.
    alignas(kCacheLine) int32_t _firstFree = 0;
    // Never null: without a chunk of its own the pool points at one without room.
    MessageChunk<T>* _current = noChunk();
};

}  // namespace Core
