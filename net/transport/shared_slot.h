#pragma once
// A shared_ptr that threads read and replace, behind a small lock.
// std::atomic<std::shared_ptr> of GCC 12's library releases its internal lock
// after a load with relaxed order, so the read of the pointer is not ordered
// before a later replacement on another thread (a race on weakly ordered
// CPUs, and what the thread sanitizer reports).
#include <memory>
#include <mutex>
#include <utility>

namespace QuorNetwork {

template <class T>
class SharedSlot {
public:
    using Ptr = std::shared_ptr<T>;

    SharedSlot() = default;
    explicit SharedSlot(Ptr p) : ptr_(std::move(p)) {}
    SharedSlot(const SharedSlot&) = delete;
    SharedSlot& operator=(const SharedSlot&) = delete;

    Ptr load() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ptr_;
    }
    // The replaced pointer is released outside the lock: its destructor may
    // call back into code that reads the slot.
    void store(Ptr p) { exchange(std::move(p)); }
    Ptr exchange(Ptr p) {
        std::lock_guard<std::mutex> lock(mutex_);
        ptr_.swap(p);
        return p;
    }
    // Replaces the pointer when it still is `expected`; otherwise `expected`
    // becomes the current one.
    bool compare_exchange_strong(Ptr& expected, Ptr desired) {
        Ptr released;
        std::lock_guard<std::mutex> lock(mutex_);
        if (Same(ptr_, expected)) {
            released = std::move(ptr_);
            ptr_ = std::move(desired);
            return true;
        }
        released = std::move(expected);
        expected = ptr_;
        return false;
    }
    bool compare_exchange_weak(Ptr& expected, Ptr desired) {
        return compare_exchange_strong(expected, std::move(desired));
    }

private:
    static bool Same(const Ptr& a, const Ptr& b) {
        return a.get() == b.get() && !a.owner_before(b) && !b.owner_before(a);
    }
    mutable std::mutex mutex_;
    Ptr ptr_;
};

}  // namespace QuorNetwork
