#pragma once
// The on-screen keyboard: the height in pixels it covers at the bottom of the
// screen (0 while closed). The platform reports it; headless a test sets it.

#include <atomic>

namespace engine {

class TouchScreenKeyboard {
public:
    static int visibleHeight() { return height_.load(); }
    static void SetVisibleHeight(int pixels) { height_.store(pixels < 0 ? 0 : pixels); }

private:
    static inline std::atomic<int> height_{0};
};

}  // namespace engine
