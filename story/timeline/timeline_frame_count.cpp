/*
 * Measures the frame rate over intervals: Step counts frames until more than kIntervalSeconds have
 * passed, then Record folds the rate into the minimum, maximum and average. StartRecord sets the
 * results to -1, meaning no rate yet.
 */
#include "story/timeline/timeline_frame_count.h"

#include <algorithm>

#include "engine/time.h"

namespace story {

void TimelineFrameCount::StartRecord() {
    maxFrameRate = minFrameRate = averageFrameRate = -1;
    _frameRecordCount = -1;
    _isRecording = true;
}

void TimelineFrameCount::ResetFrameInterval(float now) {
    _isGamePauseLastFrame = false;
    _intervalStartTime = now;
    _intervalFrameCount = 0;
}

void TimelineFrameCount::Update() { Step(engine::Time::unscaledDeltaTime(), engine::Time::unscaledTime()); }

void TimelineFrameCount::Step(float unscaledDeltaTime, float now) {
    // A pause or long frame discards the unfinished interval, so it cannot drag a rate down.
    if (_isGamePauseLastFrame || unscaledDeltaTime >= kLongFrameSeconds) {
        ResetFrameInterval(now);
        return;
    }
    if (!_isRecording) return;
    // The first step after StartRecord only sets the interval's start; its frame is not counted.
    if (_frameRecordCount < 0) {
        _frameRecordCount = 0;
        ResetFrameInterval(now);
        return;
    }
    ++_intervalFrameCount;
    const float span = now - _intervalStartTime;
    if (span <= kIntervalSeconds) return;
    Record(static_cast<float>(_intervalFrameCount) / span);
    ResetFrameInterval(now);
}

void TimelineFrameCount::Record(float rate) {
    const bool first = minFrameRate < 0;
    const float prevMin = first ? 1000.0f : minFrameRate;
    const float prevAvg = first ? 0.0f : averageFrameRate;
    const float prevMax = first ? 0.0f : maxFrameRate;
    maxFrameRate = std::max(prevMax, rate);
    minFrameRate = std::min(prevMin, rate);
    const int32_t n = _frameRecordCount;
    _frameRecordCount = n + 1;
    // Running mean, with n the intervals recorded before: 60 and then 30 gives 30/2 + 60*1/2 = 45.
    averageFrameRate = rate / static_cast<float>(n + 1) + prevAvg * static_cast<float>(n) / static_cast<float>(n + 1);
}

}  // namespace story
