#pragma once
// One callable slot of a host bridge: written by the host when it wires a
// level, read from any thread. A copy is taken under the lock, so a call never
// runs while the lock is held.

#include <functional>
#include <mutex>
#include <utility>

namespace Core {

template <class F>
class BridgeSlot {
public:
    void Set(std::function<F> f) {
        std::lock_guard<std::mutex> lock(mutex_);
        f_ = std::move(f);
    }
    std::function<F> Get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return f_;
    }
    // The slot's answer, or the fallback when it is empty.
    template <class R, class... A>
    R CallOr(R fallback, A&&... args) const {
        auto f = Get();
        return f ? f(std::forward<A>(args)...) : fallback;
    }
    template <class... A>
    void Call(A&&... args) const {
        auto f = Get();
        if (f) f(std::forward<A>(args)...);
    }

private:
    mutable std::mutex mutex_;
    std::function<F> f_;
};

}  // namespace Core
