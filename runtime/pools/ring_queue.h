#pragma once
// A first-in first-out queue in one growable ring buffer: pushing and popping
// allocate nothing once the buffer is large enough.

#include <cstddef>
#include <utility>
#include <vector>

namespace Core::detail {

template <class T>
class RingQueue {
public:
    RingQueue() = default;
    // Room for capacity elements before the first growth.
    explicit RingQueue(size_t capacity) : buf_(capacity) {}

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }

    // Straight into the slot: no temporary to move through and destroy.
    void push_back(const T& v) {
        if (size_ == buf_.size()) Grow();
        buf_[Wrap(head_ + size_)] = v;
        ++size_;
    }
    void push_back(T&& v) {
        if (size_ == buf_.size()) Grow();
        buf_[Wrap(head_ + size_)] = std::move(v);
        ++size_;
    }
    T pop_front() {
        T v = std::move(buf_[head_]);
        buf_[head_] = T();
        head_ = Wrap(head_ + 1);
        --size_;
        return v;
    }
    // i-th element from the front.
    const T& operator[](size_t i) const { return buf_[Wrap(head_ + i)]; }
    T& operator[](size_t i) { return buf_[Wrap(head_ + i)]; }

    void clear() {
        for (size_t i = 0; i < size_; ++i) (*this)[i] = T();
        head_ = 0;
        size_ = 0;
    }

private:
    // Indexes passed here are below twice the capacity: one subtraction
    // replaces a division on every push and pop.
    size_t Wrap(size_t i) const { return i >= buf_.size() ? i - buf_.size() : i; }
    // Out of line: the pushes stay small enough to go in line.
    [[gnu::noinline]] void Grow() {
        std::vector<T> next(buf_.empty() ? 8 : buf_.size() * 2);
        for (size_t i = 0; i < size_; ++i) next[i] = std::move((*this)[i]);
        buf_ = std::move(next);
        head_ = 0;
    }
    std::vector<T> buf_;
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace Core::detail
