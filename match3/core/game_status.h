#pragma once
// Process-wide timing status: the length of one logic frame, and the host's
// fixed step length (written by the main thread, read by the logic thread).

#include <atomic>

namespace Core {

class GameStatus {
public:
    // max(LogicFrameRate, 1) x 0.016666668 s, fixed when first asked.
    static float EveryFrameTime();
    static inline std::atomic<float> deltaTime{0.0f};
};

}  // namespace Core
