#pragma once
// Decides that a transfer has stalled: samples below minLimit bytes for at
// least minLimitDuration seconds of real (virtual-clock) time.

#include <cstdint>

class DownloadSpeedMonitor {
public:
    explicit DownloadSpeedMonitor(int64_t minLimit = 4096, float minLimitDuration = 6.f)
        : minLimit(minLimit), minLimitDuration(minLimitDuration) {}
    virtual ~DownloadSpeedMonitor() = default;

    // One sample (bytes since the last one); true while stalled.
    bool UpdateSpeed(int64_t currentSpeed);
    void Reset() {
        _minLimitStartTime = -1;
        isMinLimitTriggered = false;
    }
    virtual void Dispose() {}

    int64_t minLimit;
    float minLimitDuration;
    bool isMinLimitTriggered = false;

private:
    float _minLimitStartTime = -1;
};
