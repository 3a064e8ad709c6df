/*
 * Converts between seconds, milliseconds and frames; some conversions round to nearest, others cut
 * the fraction off.
 */
#include "match3/core/logic_time.h"

#include <algorithm>
#include <cmath>

namespace Core {

int32_t LogicTime::TimeToMsTime(float seconds) {
    float ms = seconds * 1000.0f;
    return static_cast<int32_t>(std::nearbyint(ms));
}

// Snaps to whole frames of 16 ms: 0.1 s is about 6.001 frames, so 6, giving 96 ms rather than 100.
int32_t LogicTime::TimeToFallMsTime(float seconds) {
    float n = std::nearbyint(seconds / 0.016663f);
    float ms = n * 0.016f * 1000.0f;
    return static_cast<int32_t>(std::nearbyint(ms));
}

float LogicTime::FrameToTime(int32_t frames) {
    return static_cast<float>(frames * std::max(LogicFrameRate, 1)) / 60.0f;
}

int32_t LogicTime::TimeToFrame(float seconds) {
    return static_cast<int32_t>(60.0f * seconds / static_cast<float>(std::max(LogicFrameRate, 1)));
}

int32_t LogicTime::AniTimeToFrame(float seconds) { return Core::AniFrame::AniTimeToFrame(seconds); }

// Truncates: 1 frame is 16.67 ms and gives 16.
int32_t LogicTime::OriFrameToMsTime(int32_t frames) {
    return static_cast<int32_t>(static_cast<float>(frames) / 60.0f * 1000.0f);
}

}  // namespace Core
