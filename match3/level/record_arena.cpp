/*
 * Hands out memory by moving a pointer through at most eight chunks, and turns to the heap for
 * over-aligned requests, for requests after sealing and when no further chunk can be added. Chunk
 * and heap memory come back through the same Deallocate, which asks Owns to tell them apart.
 * Nothing here locks, so one thread at a time may allocate before sealing.
 */
#include "match3/level/record_arena.h"

#include <algorithm>
#include <cstdint>

// No chunk is taken yet: next_ stays null until the first Allocate.
RecordArena::RecordArena(size_t firstChunk) : nextChunkSize_(std::max<size_t>(firstChunk, 256)) {}

// Lists that use this arena must be gone first, since freeing their room calls back into it.
RecordArena::~RecordArena() {
    for (size_t i = 0; i < chunkCount_; ++i) ::operator delete(chunks_[i].begin);
}

void* RecordArena::HeapAllocate(size_t bytes, size_t align) {
    if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes, std::align_val_t(align));
    return ::operator new(bytes);
}

// The unsized deletes: clang declares the sized ones only with -fsized-deallocation.
void RecordArena::HeapDeallocate(void* p, size_t, size_t align) noexcept {
    if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        ::operator delete(p, std::align_val_t(align));
    } else {
        ::operator delete(p);
    }
}

bool RecordArena::NewChunk(size_t atLeast) {
    if (chunkCount_ == kMaxChunks) return false;
    // A request larger than the planned size gets a chunk of its own size, and doubling goes on
    // from there. The unused tail of the previous chunk is given up.
    const size_t size = std::max(nextChunkSize_, atLeast);
    auto* begin = static_cast<std::byte*>(::operator new(size));
    chunks_[chunkCount_++] = {begin, size};
    next_ = begin;
    end_ = begin + size;
    nextChunkSize_ = size * 2;
    return true;
}

void* RecordArena::Allocate(size_t bytes, size_t align) {
    if (!sealed_ && align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto at = reinterpret_cast<uintptr_t>(next_);
            // Rounds up to the alignment, a power of two: address 13 with alignment 4 gives (13 +
            // 3) & ~3 = 16.
            const uintptr_t start = (at + align - 1) & ~(uintptr_t{align} - 1);
            if (next_ != nullptr && start + bytes <= reinterpret_cast<uintptr_t>(end_)) {
                auto* p = reinterpret_cast<std::byte*>(start);
                next_ = p + bytes;
                used_ += bytes;
                return p;
            }
            // The extra align bytes cover any padding, so the second attempt fits.
            if (attempt == 0 && !NewChunk(bytes + align)) break;
        }
    }
    return HeapAllocate(bytes, align);
}

void RecordArena::Deallocate(void* p, size_t bytes, size_t align) noexcept {
    if (!Owns(p)) {
        HeapDeallocate(p, bytes, align);
        return;
    }
    // The last room handed out comes back when a list outgrows it during the
    // load; the rest stays until the arena goes.
    if (!sealed_ && static_cast<std::byte*>(p) + bytes == next_) {
        next_ = static_cast<std::byte*>(p);
        used_ -= bytes;
    }
}

bool RecordArena::Owns(const void* p) const {
    const auto* b = static_cast<const std::byte*>(p);
    for (size_t i = 0; i < chunkCount_; ++i) {
        if (b >= chunks_[i].begin && b < chunks_[i].begin + chunks_[i].size) return true;
    }
    return false;
}

// Keeping the previous arena lets scopes nest; they must close in reverse order on the thread that
// opened them.
RecordArena::Scope::Scope(RecordArena* arena) : previous_(record_arena_detail::current) {
    record_arena_detail::current = arena;
}

RecordArena::Scope::~Scope() { record_arena_detail::current = previous_; }
