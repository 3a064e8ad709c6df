#pragma once
// A short list kept inside its owner until it outgrows N, then on the heap.
// A cell's registry is built for every cell of every level: most cells hold
// a few items and so never allocate for it. Elements are released front to
// back, as std::vector releases them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace Core {

template <class T, std::size_t N>
class InlineList {
public:
    InlineList() = default;
    InlineList(const InlineList&) = default;
    InlineList& operator=(const InlineList&) = default;
    InlineList(InlineList&&) = default;
    InlineList& operator=(InlineList&&) = default;
    ~InlineList() { releaseInline(); }

    std::size_t size() const { return onHeap_ ? heap_.size() : size_; }
    bool empty() const { return size() == 0; }
    T* begin() { return onHeap_ ? heap_.data() : inline_.data(); }
    T* end() { return begin() + size(); }
    const T* begin() const { return onHeap_ ? heap_.data() : inline_.data(); }
    const T* end() const { return begin() + size(); }
    T& operator[](std::size_t i) { return begin()[i]; }
    const T& operator[](std::size_t i) const { return begin()[i]; }
    T& back() { return end()[-1]; }

    void insert(std::size_t index, T value) {
        if (!onHeap_ && size_ == N) spill();
        if (onHeap_) {
            heap_.insert(heap_.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
            return;
        }
        // Swapped along rather than moved by the library: the list is short.
        for (std::size_t i = index; i < size_; ++i) std::swap(value, inline_[i]);
        inline_[size_++] = std::move(value);
    }
    void push_back(T value) {
        if (!onHeap_ && size_ < N) {
            inline_[size_++] = std::move(value);
            return;
        }
        insert(size(), std::move(value));
    }

    void erase(std::size_t index) {
        if (onHeap_) {
            heap_.erase(heap_.begin() + static_cast<std::ptrdiff_t>(index));
            return;
        }
        for (std::size_t i = index; i + 1 < size_; ++i) std::swap(inline_[i], inline_[i + 1]);
        inline_[--size_] = T{};
    }
    void pop_back() { erase(size() - 1); }

private:
    void spill() {
        heap_.reserve(2 * N);
        for (std::size_t i = 0; i < size_; ++i) heap_.push_back(std::move(inline_[i]));
        releaseInline();
        onHeap_ = true;
    }
    void releaseInline() {
        for (std::size_t i = 0; i < size_; ++i) inline_[i] = T{};
        size_ = 0;
    }

    std::array<T, N> inline_{};
    std::size_t size_ = 0;  // used while the elements are inline
    bool onHeap_ = false;
    std::vector<T> heap_;
};

}  // namespace Core
