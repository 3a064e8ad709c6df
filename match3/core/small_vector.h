#pragma once
// A list of plain values whose first N live in the object itself. Most
// per-item and per-key lists hold one to four entries and are made fresh each
// level: inline, they never reach the heap. Past N the values move to one
// heap block that doubles, as a vector's would.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace Core {

template <typename T, std::size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && N > 0, "plain values only");

public:
    SmallVector() = default;
    SmallVector(const SmallVector& o) { append(o.data(), o.size_); }
    SmallVector(SmallVector&& o) noexcept { take(o); }
    SmallVector& operator=(const SmallVector& o) {
        if (this != &o) {
            size_ = 0;
            append(o.data(), o.size_);
        }
        return *this;
    }
    SmallVector& operator=(SmallVector&& o) noexcept {
        if (this != &o) {
            delete[] heap_;
            heap_ = nullptr;
            capacity_ = N;
            take(o);
        }
        return *this;
    }
    ~SmallVector() { delete[] heap_; }

    T* data() { return heap_ != nullptr ? heap_ : inline_; }
    const T* data() const { return heap_ != nullptr ? heap_ : inline_; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& back() { return data()[size_ - 1]; }
    operator std::span<const T>() const { return {data(), size_}; }

    void push_back(const T& v) {
        if (size_ == capacity_) [[unlikely]] {
            const T copy = v;  // v may live in the old block
            grow(capacity_ * 2);
            data()[size_++] = copy;
            return;
        }
        data()[size_++] = v;
    }
    void pop_back() { --size_; }
    // Keeps the heap block, if any.
    void clear() { size_ = 0; }

private:
    void append(const T* from, uint32_t n) {
        if (size_ + n > capacity_) grow(size_ + n);
        if (n != 0) std::memcpy(data() + size_, from, n * sizeof(T));
        size_ += n;
    }
    void grow(uint32_t capacity) {
        T* block = new T[capacity];
        std::memcpy(block, data(), size_ * sizeof(T));
        delete[] heap_;
        heap_ = block;
        capacity_ = capacity;
    }
    // Leaves o empty and inline.
    void take(SmallVector& o) {
        size_ = o.size_;
        if (o.heap_ != nullptr) {
            heap_ = o.heap_;
            capacity_ = o.capacity_;
            o.heap_ = nullptr;
            o.capacity_ = N;
        } else if (size_ != 0) {
            std::memcpy(inline_, o.inline_, size_ * sizeof(T));
        }
        o.size_ = 0;
    }

    T* heap_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = N;
    T inline_[N]{};
};

}  // namespace Core
