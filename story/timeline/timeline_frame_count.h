#pragma once
// The frame rate while a task cut-scene plays: the lowest, highest and mean
// rate of intervals of at least 0.25 s, on unscaled time. A pause of the
// application or a frame of 5 s or more restarts the interval unmeasured.

#include <cstdint>

#include "engine/component.h"

namespace story {

class TimelineFrameCount : public engine::Component {
public:
    static constexpr float kIntervalSeconds = 0.25f;
    static constexpr float kLongFrameSeconds = 5.0f;

    float maxFrameRate = -1;
    float minFrameRate = -1;
    float averageFrameRate = -1;

    void StartRecord();
    void StopRecord() { _isRecording = false; }
    bool isRecording() const { return _isRecording; }
    void ResetFrameInterval(float now);
    // One frame: its unscaled delta time and the unscaled time now.
    void Step(float unscaledDeltaTime, float now);

    void Update() override;
    void OnApplicationPause(bool paused) override {
        if (paused) _isGamePauseLastFrame = true;
    }

private:
    void Record(float rate);
    int32_t _frameRecordCount = -1;
    bool _isGamePauseLastFrame = false;
    bool _isRecording = false;
    float _intervalStartTime = 0;
    int32_t _intervalFrameCount = 0;
};

}  // namespace story
