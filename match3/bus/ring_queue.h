/*
 * The elements start at head_ and run on for count_ cells, wrapping at the end of buf_; push
 * writes behind them and pop takes from head_.
 */
#pragma once
// A FIFO over a growable ring buffer: steady use allocates nothing.

#include <cstddef>
#include <utility>
#include <vector>

namespace Core {

template <class T>
class RingQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void push(T v) {
        if (count_ == buf_.size()) {
            // Growing unrolls the ring: with 16 cells full and head_ at 5, old cell 5 moves to 0
            // and old cell 4 to 15.
            std::vector<T> bigger(buf_.empty() ? 16 : buf_.size() * 2);
            for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(buf_[(head_ + i) % buf_.size()]);
            buf_.swap(bigger);
            head_ = 0;
        }
        buf_[(head_ + count_) % buf_.size()] = std::move(v);
        ++count_;
    }
    // The queue must not be empty; callers check empty() first.
    T pop() {
        T v = std::move(buf_[head_]);
        buf_[head_] = T{};
        head_ = (head_ + 1) % buf_.size();
        --count_;
        return v;
    }

private:
    std::vector<T> buf_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace Core
