#pragma once
// Frame rate of frame-counted view animation, shared by the match-3 view and
// the Bezier helpers. The match-3 logic's TimeToFrameRate reads and writes
// this value so both sides convert durations alike.

#include <atomic>

namespace Core {

struct AniFrame {
    static inline std::atomic<int> TimeToFrameRate{60};
    // Seconds times the frame rate, truncated toward zero.
    static int AniTimeToFrame(float seconds) {
        return static_cast<int>(seconds * static_cast<float>(TimeToFrameRate.load(std::memory_order_relaxed)));
    }
};

}  // namespace Core
