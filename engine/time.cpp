/*
 * Picks the clock values that depend on the fixed step, checks the adjustable settings and
 * restores the start-up state. A refused setting logs an error and leaves the former value in
 * force.
 */
#include "engine/time.h"

#include <cmath>
#include <string>

#include "engine/log_console.h"

namespace engine {

float Time::deltaTime() { return inFixedTimeStep_ ? fixedDeltaTime_ : deltaTime_; }

float Time::time() { return static_cast<float>(timeAsDouble()); }

double Time::timeAsDouble() { return inFixedTimeStep_ ? fixedTime_ : time_; }

void Time::SetTimeScale(float scale) {
    // Negated so that NaN, which fails every ordered comparison, is refused as well; 0 passes
    // here, unlike in the other two setters.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        LogConsole::Write(LogType::Error, "Time.timeScale must be a finite value of 0 or more: " + std::to_string(scale));
        return;
    }
    timeScale_ = scale;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        LogConsole::Write(LogType::Error, "Time.maximumDeltaTime must be above 0: " + std::to_string(seconds));
        return;
    }
    maximumDeltaTime_ = seconds;
}

void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        LogConsole::Write(LogType::Error, "Time.fixedDeltaTime must be above 0: " + std::to_string(seconds));
        return;
    }
    fixedDeltaTime_ = seconds;
}

// The tunable settings go back too, not only the counters; the values repeat the header's
// initialisers and have to match them.
void Time::ResetClock() {
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    timeScale_ = 1.0f;
    maximumDeltaTime_ = 1.0f / 3.0f;
    fixedDeltaTime_ = 0.02f;
    frameCount_ = 0;
    time_ = 0.0;
    unscaledTime_ = 0.0;
    fixedTime_ = 0.0;
    fixedAccumulator_ = 0.0;
    realtime_ = 0.0;
    levelLoadTime_ = 0.0;
    inFixedTimeStep_ = false;
}

}  // namespace engine
