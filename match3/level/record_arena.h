#pragma once
// Room for the lists of one level record. A load reads a few hundred small
// lists; taking them from a few large chunks the record owns, instead of one
// heap block each, makes both the load and the record's release cheaper.
//
// A load opens a RecordArena::Scope on its thread: every ArenaVector made on
// that thread while it is open takes its room from the arena, and keeps the
// arena when it is moved. Lists made anywhere else use the heap, and so do
// copies made outside a load. Once the load is done the arena is sealed: a
// list that grows later (on any thread) grows on the heap, so the arena is
// written only by the loading thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class RecordArena;

namespace record_arena_detail {
// Read by every list a record makes, so kept inline.
inline thread_local RecordArena* current = nullptr;
}  // namespace record_arena_detail

class RecordArena {
public:
    // `firstChunk` bytes are taken at once; later chunks double.
    explicit RecordArena(size_t firstChunk);
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    void* Allocate(size_t bytes, size_t align);
    void Deallocate(void* p, size_t bytes, size_t align) noexcept;
    // From now on every allocation goes to the heap; the chunks stay until the arena goes.
    void Seal() { sealed_ = true; }
    // Bytes handed out of the chunks so far.
    size_t Used() const { return used_; }

    // The arena of the load running on this thread, or null.
    static RecordArena* Current() { return record_arena_detail::current; }

    class Scope {
    public:
        explicit Scope(RecordArena* arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RecordArena* previous_;
    };

    static void* HeapAllocate(size_t bytes, size_t align);
    static void HeapDeallocate(void* p, size_t bytes, size_t align) noexcept;

private:
    bool Owns(const void* p) const;
    bool NewChunk(size_t atLeast);

    static constexpr size_t kMaxChunks = 8;
    struct Chunk {
        std::byte* begin = nullptr;
        size_t size = 0;
    };
    Chunk chunks_[kMaxChunks];
    size_t chunkCount_ = 0;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    size_t nextChunkSize_;
    size_t used_ = 0;
    bool sealed_ = false;
};

// The allocator of the record's lists: the arena of the load that made the
// list, or the heap.
template <class T>
class RecordAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    RecordAllocator() noexcept : arena_(RecordArena::Current()) {}
    template <class U>
    RecordAllocator(const RecordAllocator<U>& other) noexcept : arena_(other.arena()) {}

    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        void* p = arena_ != nullptr ? arena_->Allocate(bytes, alignof(T)) : RecordArena::HeapAllocate(bytes, alignof(T));
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (arena_ != nullptr) {
            arena_->Deallocate(p, n * sizeof(T), alignof(T));
        } else {
            RecordArena::HeapDeallocate(p, n * sizeof(T), alignof(T));
        }
    }
    // Made here rather than through allocator_traits: clang 14 takes a record
    // nested in a class with member initialisers for not constructible while
    // that class is incomplete, keeps that answer, and makes no aggregate
    // from parentheses; such a record is made from braces.
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (std::is_constructible_v<U, Args...>) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        } else {
            ::new (static_cast<void*>(p)) U{std::forward<Args>(args)...};
        }
    }
    // A copy belongs to the load that makes it, or to the heap.
    RecordAllocator select_on_container_copy_construction() const { return RecordAllocator(); }

    RecordArena* arena() const { return arena_; }
    template <class U>
    bool operator==(const RecordAllocator<U>& other) const {
        return arena_ == other.arena();
    }

private:
    RecordArena* arena_;
};

// A list of a level record. It reads and copies as a std::vector does, and
// takes a plain list's values, so records can also be built by hand.
template <class T>
class ArenaVector : public std::vector<T, RecordAllocator<T>> {
    using Base = std::vector<T, RecordAllocator<T>>;

public:
    using Base::Base;
    using Base::operator=;
    ArenaVector() = default;
    ArenaVector(const ArenaVector&) = default;
    ArenaVector(ArenaVector&&) noexcept = default;
    ArenaVector& operator=(const ArenaVector&) = default;
    ArenaVector& operator=(ArenaVector&&) noexcept = default;
    ~ArenaVector() = default;

    ArenaVector(const std::vector<T>& values) : Base(values.begin(), values.end()) {}
    ArenaVector& operator=(const std::vector<T>& values) {
        this->assign(values.begin(), values.end());
        return *this;
    }
};

// A record's list holds the same values as a plain list.
template <class T>
bool operator==(const ArenaVector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
