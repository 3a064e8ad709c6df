#pragma once
// A value one thread publishes now and then and others read very often (the
// fall curve, asked twice per falling piece per frame). Each reading thread
// keeps a reference to the copy it last saw and takes the lock only after a
// new publish; that reference keeps a replaced copy alive until the thread's
// next read.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace Core {

namespace detail {
// Unique over every cached value of the process, so a thread's copy of one
// value can never pass for another's (nor for one made later at its address).
inline uint64_t NextPublishGeneration() {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace detail

template <class T>
class ThreadCachedValue {
public:
    // Nothing published: generation 0, which every thread's fresh copy (null)
    // already matches. Constant-initialised, so usable during static start-up.
    constexpr ThreadCachedValue() noexcept = default;
    explicit ThreadCachedValue(std::shared_ptr<const T> initial)
        : value_(std::move(initial)), generation_(detail::NextPublishGeneration()) {}
    ThreadCachedValue(const ThreadCachedValue&) = delete;
    ThreadCachedValue& operator=(const ThreadCachedValue&) = delete;

    void Publish(std::shared_ptr<const T> value) {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = std::move(value);
        generation_.store(detail::NextPublishGeneration(), std::memory_order_release);
    }

    // The last published copy as the calling thread sees it; null when none.
    // Valid until the thread's next Get of a value of the same type.
    const T* Get() const {
        thread_local Seen seen;
        if (seen.generation != generation_.load(std::memory_order_acquire)) [[unlikely]]
            Refresh(seen);
        return seen.value.get();
    }

    // The current copy, read under the lock (for rare readers).
    std::shared_ptr<const T> Current() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }

private:
    struct Seen {
        uint64_t generation = 0;
        std::shared_ptr<const T> value;
    };

    // Out of line so the common read keeps no registers to save.
    [[gnu::noinline]] void Refresh(Seen& seen) const {
        std::lock_guard<std::mutex> lock(mutex_);
        seen.value = value_;
        seen.generation = generation_.load(std::memory_order_relaxed);
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const T> value_;  // guarded by mutex_
    std::atomic<uint64_t> generation_{0};
};

}  // namespace Core
