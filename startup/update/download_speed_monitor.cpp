/*
 * Latches a stall once samples have stayed below the limit long enough; a sample at or above the
 * limit clears both the start time and the latch.
 */
#include "startup/update/download_speed_monitor.h"

#include "runtime/core/frame_clock.h"

bool DownloadSpeedMonitor::UpdateSpeed(int64_t currentSpeed) {
    if (currentSpeed >= minLimit) {
        Reset();
    } else if (!isMinLimitTriggered) {
        const float now = static_cast<float>(Global::FrameClock::Current().realtimeSinceStartup());
        // The first slow sample only sets the start: with a 6 s duration, a run begun at t = 0
        // triggers at t = 6.
        if (_minLimitStartTime < 0)
            _minLimitStartTime = now;
        else if (now - _minLimitStartTime >= minLimitDuration)
            isMinLimitTriggered = true;
    }
    return isMinLimitTriggered;
}
