#pragma once
// Logs the outcome of haptic playback while the QA test game drives the game.

#include <atomic>
#include <cstdint>

#include "engine/component.h"

namespace Core {

// Set by the QA test-game scene while it drives the game.
struct TestGameFlag {
    static inline std::atomic<bool> isAvailable{false};
};

class VibrationManager : public engine::Component {
public:
    VibrationManager();
    // At most once a second (engine real time), in test mode only.
    void OnHapticsStopped();
    void OnHapticsError();
    void OnHapticsReset() {}

    int64_t lastTicks = 0;  // 100 ns ticks of the engine's real time
};

}  // namespace Core
