#pragma once
// A list whose first N entries live in the object itself. Most per-item,
// per-key and per-store lists hold one to four entries and are made fresh each
// level: inline, they never reach the heap. Past N the entries move to one heap
// block that doubles, as a vector's would. Cleared, a list keeps its storage.

#include <cstddef>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace Core {

template <class E, std::size_t N>
class SmallVector {
    static_assert(N > 0);

public:
    // Written out so that a const holder may be default-built; the in-place
    // storage stays raw until an entry goes there.
    SmallVector() noexcept : data_(local()) {}
    SmallVector(const SmallVector& other) : data_(local()) { append(other); }
    SmallVector& operator=(const SmallVector& other) {
        if (this != &other) {
            clear();
            append(other);
        }
        return *this;
    }
    SmallVector(SmallVector&& other) noexcept : data_(local()) { take(other); }
    SmallVector& operator=(SmallVector&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~SmallVector() { release(); }

    E* data() { return data_; }
    const E* data() const { return data_; }
    E* begin() { return data_; }
    E* end() { return data_ + size_; }
    const E* begin() const { return data_; }
    const E* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    E& operator[](std::size_t i) { return data_[i]; }
    const E& operator[](std::size_t i) const { return data_[i]; }
    E& back() { return data_[size_ - 1]; }
    const E& back() const { return data_[size_ - 1]; }
    operator std::span<const E>() const { return {data_, size_}; }

    void reserve(std::size_t n) {
        if (n > cap_) grow(n);
    }
    void push_back(const E& e) {
        if (size_ == cap_) [[unlikely]] {
            E copy(e);  // e may be one of the entries about to move
            grow(cap_ * 2);
            ::new (static_cast<void*>(data_ + size_)) E(std::move(copy));
        } else {
            ::new (static_cast<void*>(data_ + size_)) E(e);
        }
        ++size_;
    }
    template <class... A>
    E& emplace_back(A&&... args) {
        if (size_ == cap_) grow(cap_ * 2);
        E* e = ::new (static_cast<void*>(data_ + size_)) E(std::forward<A>(args)...);
        ++size_;
        return *e;
    }
    void pop_back() {
        --size_;
        data_[size_].~E();
    }
    void clear() {
        destroyAll();
        size_ = 0;
    }
    // The entries of other that keep(e) accepts, in order, in place of this
    // list's: one pass, the room made first. Plain entries only, which need
    // no destroying.
    template <class Keep>
    void assignKept(const SmallVector& other, Keep keep) {
        static_assert(std::is_trivially_destructible_v<E>);
        size_ = 0;
        if (other.size_ > cap_) grow(other.size_);
        E* to = data_;
        for (const E *e = other.data_, *last = other.data_ + other.size_; e != last; ++e)
            if (keep(*e)) ::new (static_cast<void*>(to++)) E(*e);
        size_ = static_cast<std::size_t>(to - data_);
    }

private:
    E* local() { return std::launder(reinterpret_cast<E*>(local_)); }
    const E* local() const { return std::launder(reinterpret_cast<const E*>(local_)); }
    bool onHeap() const { return data_ != local(); }

    // Other's entries after this list's; other is not this list.
    void append(const SmallVector& other) {
        reserve(size_ + other.size_);
        for (const E& e : other) ::new (static_cast<void*>(data_ + size_++)) E(e);
    }
    void grow(std::size_t n) {
        E* to = static_cast<E*>(::operator new(n * sizeof(E)));
        E* from = data_;
        for (std::size_t i = 0; i < size_; ++i) {
            ::new (static_cast<void*>(to + i)) E(std::move(from[i]));
            from[i].~E();
        }
        freeHeap();
        data_ = to;
        cap_ = n;
    }
    void destroyAll() {
        if constexpr (!std::is_trivially_destructible_v<E>) {
            E* d = data_;
            for (std::size_t i = 0; i < size_; ++i) d[i].~E();
        }
    }
    void freeHeap() {
        if (onHeap()) ::operator delete(data_);
        data_ = local();
        cap_ = N;
    }
    void release() {
        destroyAll();
        freeHeap();
        size_ = 0;
    }
    // A heap list is taken over; inline entries are moved one by one. This
    // list is empty and inline.
    void take(SmallVector& other) noexcept {
        if (other.onHeap()) {
            data_ = other.data_;
            cap_ = other.cap_;
            size_ = other.size_;
            other.data_ = other.local();
            other.cap_ = N;
            other.size_ = 0;
            return;
        }
        E* from = other.data_;
        for (std::size_t i = 0; i < other.size_; ++i) {
            ::new (static_cast<void*>(data_ + i)) E(std::move(from[i]));
            from[i].~E();
        }
        size_ = other.size_;
        other.size_ = 0;
    }

    // The entries: the in-place storage until they outgrow it, then the heap.
    E* data_;
    std::size_t cap_ = N;
    std::size_t size_ = 0;
    alignas(E) unsigned char local_[N * sizeof(E)];
};

}  // namespace Core
