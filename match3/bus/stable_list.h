#pragma once
// A list that grows and shrinks at its end only and never moves an entry:
// entries live in segments of 64, 64, 128, 256, ... (the first inside the
// list itself, the others allocated once and kept). One thread (the producer) changes the list; another may read
// entries and the size at the same time, as long as what it reads was
// published to it by the channel's hand-over. Growth allocates only when a
// new segment is first needed.

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace Core {

// Fields that one thread writes often and another reads sit on lines of their own.
inline constexpr std::size_t kCacheLine = 64;

template <class T>
class StableList {
public:
    static constexpr int32_t FirstSegment = 64;
    static constexpr int32_t Segments = 24;

    int32_t size() const { return size_.load(std::memory_order_acquire); }
    bool empty() const { return size() == 0; }

    // The entry at i; i must be below size().
    T& operator[](int32_t i) { return slot(i); }
    const T& operator[](int32_t i) const { return const_cast<StableList*>(this)->slot(i); }
    // The entry at i, or fail(i) (which must not return) when i is not below size().
    template <class Fail>
    const T& At(int32_t i, Fail fail) const {
        if (static_cast<uint32_t>(i) < static_cast<uint32_t>(first_size_.load(std::memory_order_relaxed))) [[likely]]
            return first_[i];
        if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(size_.load(std::memory_order_relaxed))) [[unlikely]]
            fail(i);
        return Unchecked(i);
    }
    // The same for an index the caller has already checked against size().
    const T& Unchecked(int32_t i) const {
        if (i < FirstSegment) return first_[i];
        const auto [seg, off] = locate(i);
        return segments_[seg][off];
    }

    void push_back(T value) {
        const int32_t n = size_.load(std::memory_order_relaxed);
        if (n < FirstSegment) {
            first_[n] = std::move(value);
        } else {
            const auto [seg, off] = locate(n);
            if (seg >= Segments) throw std::length_error("StableList: full");
            if (!segments_[seg]) segments_[seg] = std::make_unique<T[]>(static_cast<std::size_t>(segmentLength(seg)));
            segments_[seg][off] = std::move(value);
        }
        if (n < FirstSegment) first_size_.store(n + 1, std::memory_order_release);
        size_.store(n + 1, std::memory_order_release);
    }

    // Drops the last entry (its slot is reset; the segment stays).
    void pop_back() {
        const int32_t n = size_.load(std::memory_order_relaxed);
        if (n == 0) return;
        slot(n - 1) = T();
        if (n <= FirstSegment) first_size_.store(n - 1, std::memory_order_release);
        size_.store(n - 1, std::memory_order_release);
    }

    void clear() {
        while (!empty()) pop_back();
    }

private:
    static constexpr int32_t segmentLength(int32_t seg) { return seg == 0 ? FirstSegment : FirstSegment << (seg - 1); }
    // Segment k > 0 holds the indexes from 64 * 2^(k-1) on.
    static std::pair<int32_t, int32_t> locate(int32_t i) {
        const uint32_t q = static_cast<uint32_t>(i) / FirstSegment;
        if (q == 0) return {0, i};
        const int32_t seg = static_cast<int32_t>(std::bit_width(q));
        return {seg, i - (FirstSegment << (seg - 1))};
    }
    T& slot(int32_t i) {
        // The entries a reader may use were published to it before it reads
        // them; the size only bounds the index. Most lists stay within the
        // first segment: one compare answers for those.
        if (static_cast<uint32_t>(i) < static_cast<uint32_t>(first_size_.load(std::memory_order_relaxed))) [[likely]]
            return first_[i];
        return slotBeyond(i);
    }
    T& slotBeyond(int32_t i) {
        if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(size_.load(std::memory_order_relaxed))) [[unlikely]]
            outOfRange(i);
        if (i < FirstSegment) return first_[i];
        const auto [seg, off] = locate(i);
        return segments_[seg][off];
    }
    [[noreturn, gnu::noinline, gnu::cold]] static void outOfRange(int32_t i) {
        throw std::out_of_range("index " + std::to_string(i) + " outside the list");
    }

    std::array<T, FirstSegment> first_{};
    // Segment 0 is first_.
    std::array<std::unique_ptr<T[]>, Segments> segments_{};
    std::atomic<int32_t> size_{0};
    // The size within the first segment: min(size, FirstSegment).
    std::atomic<int32_t> first_size_{0};
};

}  // namespace Core
