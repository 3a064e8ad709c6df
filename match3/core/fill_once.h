#pragma once
// Runs a fill once for all threads. The done flag is stored after the fill
// returns, so a reader that sees it set sees every filled value; once filled,
// a check costs one acquire load.

#include <atomic>
#include <mutex>

namespace Core {

class FillOnce {
public:
    template <class F>
    void ensure(F&& fill) const {
        if (!_done.load(std::memory_order_acquire)) [[unlikely]]
            slow(fill);
    }

private:
    template <class F>
    [[gnu::noinline]] void slow(F& fill) const {
        std::call_once(_flag, [&] {
            fill();
            _done.store(true, std::memory_order_release);
        });
    }
    mutable std::once_flag _flag;
    mutable std::atomic<bool> _done{false};
};

}  // namespace Core
