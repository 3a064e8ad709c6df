#pragma once
// Logs the outcome of haptic playback while the QA test game drives the game.

#include <cstdint>

#include "engine/component.h"

namespace Core {

class VibrationManager : public engine::Component {
public:
    // Whether the QA test-game scene drives the game: installed by that scene
    // while it lives (null: it does not). Any thread.
    static void SetTestGameCheck(bool (*isTestGame)());
    static bool IsTestGame();

    VibrationManager();
    // At most once a second (engine real time), in test mode only.
    void OnHapticsStopped();
    void OnHapticsError();
    void OnHapticsReset() {}

    int64_t lastTicks = 0;  // 100 ns ticks of the engine's real time
};

}  // namespace Core
