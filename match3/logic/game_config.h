#pragma once
// Timing values of the match-3 configuration that the board's actions read.
// The level engine fills them from the configuration tables.

#include <array>

namespace Core {

class GameConfig {
public:
    // Seconds of each one-cell fall step; a falling piece speeds up along the
    // table and keeps its last entry.
    static inline std::array<float, 9> FallActionFramesArray = {0.1f,    0.085f,  0.075f,  0.065f, 0.06f,
                                                                0.055f,  0.05f,   0.05f,   0.05f};
    // Seconds a reshuffled piece takes to glide to its new cell.
    static inline float RefreshItemDuration = 0.3f;
};

// The length in seconds of the view's current frame, set every fixed step.
class GameStatus {
public:
    static inline float deltaTime = 0.0f;
};

}  // namespace Core
