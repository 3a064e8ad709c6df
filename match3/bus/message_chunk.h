#pragma once
// One fixed block of 4096 bytes of messages of one record type, with a stack
// of its free slot numbers. A fresh chunk fills from slot 0 upward; freed
// slots are reused last in, first out. Records are copied in and out as
// bytes, so a record type must be trivially copyable.
//
// The producer thread stores and frees; the consumer thread reads slots that
// the channel's hand-over gave it. The slot array never moves while the chunk
// lives, so one slot can be read while another is written.

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "match3/bus/message_location.h"

namespace Core {

inline constexpr int32_t kChunkSize = 4096;

template <class T>
class MessageChunk {
    static_assert(std::is_trivially_copyable_v<T>, "message records are copied as bytes");
    static_assert(sizeof(T) <= kChunkSize, "a message record must fit a chunk");

public:
    static constexpr int32_t kCapacity = static_cast<int32_t>(kChunkSize / sizeof(T));

    MessageChunk(int32_t archetypeIndex, int32_t chunkIndex)
        : _archetypeIndex(archetypeIndex),
          _chunkIndex(chunkIndex),
          _freeLength(kCapacity),
          _objects(new std::byte[static_cast<std::size_t>(kCapacity) * sizeof(T)]()),
          _free(new int32_t[kCapacity]),
          _inUse(new bool[kCapacity]()) {
        for (int32_t i = 0; i < kCapacity; ++i) _free[i] = kCapacity - 1 - i;
    }
    virtual ~MessageChunk() = default;
    MessageChunk(const MessageChunk&) = delete;
    MessageChunk& operator=(const MessageChunk&) = delete;

    // Copies the record into a free slot. A full (or disposed) chunk stores
    // nothing and answers the invalid location.
    MessageLocation Set(const T& msg) {
        if (_freeLength == 0 || !_objects) return MessageLocation{};
        const int32_t index = GetFreeIndex();
        // A record without fields carries only its kind.
        if constexpr (!std::is_empty_v<T>) std::memcpy(slot(index), &msg, sizeof(T));
        _inUse[index] = true;
        return MessageLocation{_archetypeIndex, _chunkIndex, index};
    }

    // A copy of the slot's record, live or not: a freed slot still reads as
    // the freed record until it is handed out again.
    T Get(const MessageLocation& location) const {
        checkIndex(location.Index);
        T out{};
        if constexpr (!std::is_empty_v<T>) std::memcpy(static_cast<void*>(&out), slot(location.Index), sizeof(T));
        return out;
    }

    // Gives the slot back; a slot outside the chunk or already free is refused.
    void Free(const MessageLocation& location) {
        checkIndex(location.Index);
        if (!_inUse[location.Index])
            throw std::out_of_range("slot " + std::to_string(location.Index) + " is already free");
        _inUse[location.Index] = false;
        Recover(location.Index);
    }

    int32_t GetFreeIndex() {
        --_freeLength;
        return _free[_freeLength];
    }
    void Recover(int32_t index) {
        _free[_freeLength] = index;
        ++_freeLength;
    }

    int32_t Capacity() const { return kCapacity; }
    int32_t FreeLength() const { return _freeLength; }
    int32_t ReleaseTime() const { return _releaseTime; }
    void AddReleaseTime() { ++_releaseTime; }
    void ResetReleaseTime() { _releaseTime = 0; }

    virtual void Dispose() {
        _objects.reset();
        _free.reset();
        _inUse.reset();
    }

private:
    void checkIndex(int32_t index) const {
        if (index < 0 || index >= kCapacity || !_objects)
            throw std::out_of_range("slot " + std::to_string(index) + " outside the chunk");
    }
    std::byte* slot(int32_t index) const { return _objects.get() + static_cast<std::size_t>(index) * sizeof(T); }

    int32_t _archetypeIndex;
    int32_t _chunkIndex;
    int32_t _freeLength;
    std::unique_ptr<std::byte[]> _objects;
    std::unique_ptr<int32_t[]> _free;
    std::unique_ptr<bool[]> _inUse;
    int32_t _releaseTime = 0;
};

}  // namespace Core
