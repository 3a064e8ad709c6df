#pragma once
// The pause points of a cut-scene that stops at the end of its pausing
// dialog clips: the armed point is reached within 0.1 s of its end time,
// never in the cut-scene's first second. Shared by the story's cut-scene
// player and the editor's hand-stepped one.

#include <cstdint>
#include <cstddef>
#include <vector>

namespace engine {

struct TimelinePausePoint {
    static bool TimeEqual(float currentTime, float timeBlock) {
        return timeBlock - 0.1f < currentTime && currentTime < timeBlock + 0.1f;
    }
    // Whether a cut-scene at time has reached the armed point index of
    // endTimes; reaching it disarms it (index -1).
    static bool Reached(double time, int32_t& index, const std::vector<float>& endTimes) {
        const float t = static_cast<float>(time);
        if (t <= 1.0f || endTimes.empty() || index < 0 || index >= static_cast<int32_t>(endTimes.size())) return false;
        if (!TimeEqual(t, endTimes[static_cast<size_t>(index)])) return false;
        index = -1;
        return true;
    }
};

}  // namespace engine
