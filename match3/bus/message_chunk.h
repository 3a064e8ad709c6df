#pragma once
// One fixed block of 4096 bytes of messages of one record type, with a stack
// of its free slot numbers. A fresh chunk fills from slot 0 upward; freed
// slots are reused last in, first out. The stack holds only freed slots: the
// slots never handed out sit below it, taken in order once it is empty, so a
// chunk starts (and starts again) without writing a slot number. Records are copied in and out as
// bytes, so a record type must be trivially copyable.
//
// The producer thread stores and frees; the consumer thread reads slots that
// the channel's hand-over gave it. The slot array never moves while the chunk
// lives, so one slot can be read while another is written.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "match3/bus/message_location.h"
#include "match3/bus/stable_list.h"

namespace Core {

inline constexpr int32_t kChunkSize = 4096;

// A chunk's producer-side counters, the same for every record type: the
// channel's release sweep reads a pool's last chunk through them without
// knowing its type.
struct ChunkCounts {
    // The sweeps the chunk has stayed empty through.
    int32_t releaseTime = 0;
    // Freed slots on the stack, and the first slot never handed out
    // (the capacity once disposed, with the mark kept in written).
    uint32_t stacked = 0;
    uint32_t fresh = 0;
    uint32_t written = 0;
    // No slot holds a message: every slot handed out is back on the stack.
    bool Empty() const { return stacked == fresh; }
};

template <class T>
class MessageChunk {
    static_assert(std::is_trivially_copyable_v<T>, "message records are copied as bytes");
    static_assert(sizeof(T) <= kChunkSize, "a message record must fit a chunk");

public:
    static constexpr int32_t kCapacity = static_cast<int32_t>(kChunkSize / sizeof(T));

    MessageChunk(int32_t archetypeIndex, int32_t chunkIndex)
        : _archetypeIndex(archetypeIndex),
          _chunkIndex(chunkIndex),
          _owner(ownerKey(archetypeIndex, chunkIndex)) {}
    virtual ~MessageChunk() = default;
    MessageChunk(const MessageChunk&) = delete;
    MessageChunk& operator=(const MessageChunk&) = delete;

    // Copies the record into a free slot. A full (or disposed) chunk stores
    // nothing and answers the invalid location.
    MessageLocation Set(const T& msg) {
        MessageLocation location;
        if (!TrySet(msg, location)) return MessageLocation{};
        return location;
    }
    // The same, writing the location over out; false (out untouched) when
    // the chunk is full or disposed. The producer's store path: one counter
    // read and written per store.
    bool TrySet(const T& msg, MessageLocation& out) {
        const uint32_t stacked = _counts.stacked;
        std::size_t index;
        if (stacked != 0) {
            index = _free[stacked - 1];
            _counts.stacked = stacked - 1;
        } else {
            index = _counts.fresh;
            // A disposed chunk sits at its capacity.
            if (index >= static_cast<std::size_t>(kCapacity)) [[unlikely]]
                return false;
            _counts.fresh = static_cast<uint32_t>(index) + 1;
        }
        store(index, msg, out);
        return true;
    }
    // The same for a chunk known to have a free slot.
    MessageLocation SetWithRoom(const T& msg) {
        MessageLocation location;
        SetWithRoom(msg, location);
        return location;
    }
    // The same, writing the location over out.
    void SetWithRoom(const T& msg, MessageLocation& out) { store(takeIndex(), msg, out); }

    // A copy of the slot's record, live or not: a freed slot still reads as
    // the freed record until it is handed out again.
    T Get(const MessageLocation& location) const {
        T out{};
        Read(location, out);
        return out;
    }
    // The same copy written over out (left as it was when the slot is refused).
    void Read(const MessageLocation& location, T& out) const {
        checkIndex(location.Index);
        // Copied as a T, not as bytes: the caller's record then can live in
        // registers, and its fields are read straight from the slot.
        if constexpr (!std::is_empty_v<T>) out = *std::launder(reinterpret_cast<const T*>(slot(location.Index)));
    }

    // Gives the slot back; a slot outside the chunk or already free is refused.
    void Free(const MessageLocation& location) {
        if (static_cast<uint32_t>(location.Index) >= static_cast<uint32_t>(kCapacity) || _disposed) [[unlikely]]
            outOfRange(location.Index, "outside the chunk");
        if (!_inUse[location.Index]) [[unlikely]]
            outOfRange(location.Index, "is already free");
        _inUse[location.Index] = 0;
        Recover(location.Index);
        _counts.releaseTime = 0;
    }

    // Gives back count slots of this chunk in order, as Free one by one would.
    void FreeRun(const MessageLocation* locations, int32_t count) {
        if (count <= 0) return;
        // A disposed chunk refuses the whole run; each slot is still range-checked.
        if (_disposed) [[unlikely]]
            outOfRange(locations[0].Index, "outside the chunk");
        const int32_t stacked = static_cast<int32_t>(_counts.stacked);
        int32_t length = stacked;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t index = locations[i].Index;
            if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kCapacity)) [[unlikely]] {
                recovered(length - stacked);
                outOfRange(index, "outside the chunk");
            }
            if (!_inUse[index]) [[unlikely]] {
                recovered(length - stacked);
                outOfRange(index, "is already free");
            }
            _inUse[index] = 0;
            _free[length++] = static_cast<uint32_t>(index);
        }
        recovered(length - stacked);
    }

    // Gives back the leading locations that belong to this chunk (its record
    // type and chunk index), in order, as Free one by one would; answers how
    // many it freed.
    int32_t FreeLeading(const MessageLocation* locations, int32_t count) {
        if (_disposed) [[unlikely]]
            outOfRange(count > 0 ? locations[0].Index : -1, "outside the chunk");
        return freeWhileOwn<false>(locations, locations + (count > 0 ? count : 0));
    }
    // The same for locations followed by one of another owner (a frame's end
    // marker): the run's own end is the only test per location.
    int32_t FreeMarked(const MessageLocation* locations) {
        if (_disposed) [[unlikely]]
            outOfRange(locations[0].Index, "outside the chunk");
        return freeWhileOwn<true>(locations, nullptr);
    }

    // The last freed slot, else the first slot never handed out; the chunk must have room.
    int32_t GetFreeIndex() { return static_cast<int32_t>(takeIndex()); }
    void Recover(int32_t index) { _free[_counts.stacked++] = static_cast<uint32_t>(index); }

    int32_t Capacity() const { return kCapacity; }
    // The freed slots plus the ones never handed out.
    int32_t FreeLength() const { return static_cast<int32_t>(_counts.stacked + (kCapacity - _counts.fresh)); }
    bool HasRoom() const { return _counts.stacked != 0 || _counts.fresh < static_cast<uint32_t>(kCapacity); }
    // The sweeps this chunk has stayed empty through. Every free starts the
    // count again rather than every store: a slot stored since the last
    // sweep must be freed before the chunk is empty again, and while any slot
    // is live the sweep leaves the count alone, so the count the sweep reads
    // is the same, without a write on the store path.
    int32_t ReleaseTime() const { return _counts.releaseTime; }
    ChunkCounts& Counts() { return _counts; }
    void AddReleaseTime() { ++_counts.releaseTime; }
    // Written only when it changes.
    void ResetReleaseTime() {
        if (_counts.releaseTime != 0) _counts.releaseTime = 0;
    }

    // The storage goes with the chunk object; a disposed chunk refuses every
    // slot and has no room (nothing on its stack, nothing left unused).
    virtual void Dispose() {
        if (_disposed) return;
        _disposed = true;
        _readLimit = 0;
        _counts.written = _counts.fresh;
        _counts.stacked = 0;
        _counts.fresh = static_cast<uint32_t>(kCapacity);
    }
    // A disposed chunk made new again as the pool's chunk at this index, in
    // its own storage: slots handed out in the order of a new chunk.
    void Renew(int32_t chunkIndex) {
        // Only slots below the fresh mark were ever written or marked in use.
        const uint32_t written = _disposed ? _counts.written : _counts.fresh;
        std::memset(_objects, 0, static_cast<std::size_t>(written) * sizeof(T));
        std::fill(_inUse, _inUse + written, 0u);
        _chunkIndex = chunkIndex;
        _owner = ownerKey(_archetypeIndex, chunkIndex);
        _disposed = false;
        _readLimit = kCapacity;
        _counts.releaseTime = 0;
        _counts.stacked = 0;
        _counts.fresh = 0;
    }

private:
    template <bool Marked>
    int32_t freeWhileOwn(const MessageLocation* locations, const MessageLocation* end) {
        // Type and chunk compared as one word.
        const uint64_t own = _owner;
        uint32_t* const inUse = _inUse;
        uint32_t* const free = _free;
        uint32_t* const base = free + _counts.stacked;
        uint32_t* top = base;
        const MessageLocation* at = locations;
        for (; (Marked || at != end) && ownerKey(*at) == own; ++at) {
            // Widened once, so the flag and the stack take it as it is.
            const std::size_t index = static_cast<uint32_t>(at->Index);
            if (index >= static_cast<std::size_t>(kCapacity)) [[unlikely]] {
                recovered(static_cast<int32_t>(top - base));
                outOfRange(at->Index, "outside the chunk");
            }
            // Written above the stack before the flag is checked (the top
            // moves only after), so the index needs no copy of its own.
            *top = static_cast<uint32_t>(index);
            if (inUse[index] != 1) [[unlikely]] {
                recovered(static_cast<int32_t>(top - base));
                outOfRange(at->Index, "is already free");
            }
            inUse[index] = 0;
            ++top;
        }
        recovered(static_cast<int32_t>(top - base));
        return static_cast<int32_t>(at - locations);
    }
    // The slots a read may name: none once the chunk is disposed.
    void checkIndex(int32_t index) const {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_readLimit)) [[unlikely]]
            outOfRange(index, "outside the chunk");
    }
    // Slots pushed on the stack by a free.
    void recovered(int32_t pushed) {
        _counts.stacked += static_cast<uint32_t>(pushed);
        if (pushed > 0) _counts.releaseTime = 0;
    }
    // The last freed slot, else the first one never handed out; the chunk
    // must have room. Slot numbers are never negative, so the index comes
    // widened for free and the flag and the slot take it as it is.
    std::size_t takeIndex() {
        const uint32_t stacked = _counts.stacked;
        if (stacked != 0) {
            _counts.stacked = stacked - 1;
            return _free[stacked - 1];
        }
        const uint32_t fresh = _counts.fresh;
        _counts.fresh = fresh + 1;
        return fresh;
    }
    void store(std::size_t index, const T& msg, MessageLocation& out) {
        _inUse[index] = 1;
        // Read before the record's own stores, which may alias the chunk's fields.
        const uint64_t owner = _owner;
        // A record without fields carries only its kind.
        if constexpr (!std::is_empty_v<T>) copyIn(slot(index), msg);
        std::memcpy(static_cast<void*>(&out), &owner, sizeof owner);
        out.Index = static_cast<int32_t>(index);
    }
    [[noreturn, gnu::noinline, gnu::cold]] static void outOfRange(int32_t index, const char* what) {
        throw std::out_of_range("slot " + std::to_string(index) + " " + what);
    }
    // A location's record type and chunk index as one word.
    static uint64_t ownerKey(const MessageLocation& at) {
        static_assert(offsetof(MessageLocation, ArchetypeIndex) == 0 && offsetof(MessageLocation, ChunkIndex) == 4);
        uint64_t key;
        std::memcpy(&key, &at, sizeof key);
        return key;
    }
    static uint64_t ownerKey(int32_t archetypeIndex, int32_t chunkIndex) {
        return ownerKey(MessageLocation{archetypeIndex, chunkIndex, 0});
    }
    // Copied a word at a time: a record just built sits in the store buffer
    // as separate field stores, and one wide load across them would wait
    // until they all reach the cache. The slot address is hidden from the
    // optimiser at each word, so the stores are not gathered into a vector
    // (which costs a shuffle per field) and a field known in a register or
    // as a constant goes straight to the slot.
    static void copyIn(std::byte* to, const T& msg) {
        if constexpr (sizeof(T) % 4 == 0 && alignof(T) >= 4) {
            const std::byte* from = reinterpret_cast<const std::byte*>(&msg);
#pragma GCC unroll 64
            for (std::size_t k = 0; k < sizeof(T); k += 4) {
                uint32_t word;
                std::memcpy(&word, from + k, 4);
                asm("" : "+r"(to));
                std::memcpy(to + k, &word, 4);
            }
        } else {
            ::new (static_cast<void*>(to)) T(msg);
        }
    }
    std::byte* slot(int32_t index) { return _objects + static_cast<std::size_t>(index) * sizeof(T); }
    const std::byte* slot(int32_t index) const { return _objects + static_cast<std::size_t>(index) * sizeof(T); }

    // The slots first, in the chunk object itself: a read goes from the chunk
    // straight to its record. Zero until first written.
    alignas(kCacheLine) std::byte _objects[static_cast<std::size_t>(kCapacity) * sizeof(T)]{};
    // Read by both sides, written once.
    alignas(kCacheLine) int32_t _archetypeIndex;
    int32_t _chunkIndex;
    // Both as a location's first word.
    uint64_t _owner;
    bool _disposed = false;
    // The slots a location may name: the capacity, none once disposed.
    int32_t _readLimit = kCapacity;
    // The producer's own, on lines apart from the slots and the fields the consumer reads.
    alignas(kCacheLine) ChunkCounts _counts;
    // One place more than the slots: a free writes there before it finds a slot already free.
    uint32_t _free[kCapacity + 1];
    // A word each, not a byte: a free clears one slot's flag and reads the
    // next slot's, mostly its neighbour's, and a load from the word a byte
    // was just stored to waits for that store.
    uint32_t _inUse[kCapacity]{};
};

}  // namespace Core
