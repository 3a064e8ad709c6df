#pragma once
// The host's clocks, in seconds. Without an installed source the real time
// is a steady clock counted from the first call, the frame and fixed-step
// times read 0 and the time scale reads 1 (writes are dropped).

#include <functional>

namespace Core {

class TimeBridge {
public:
    static float realtimeSinceStartup();
    static void SetRealtimeSource(std::function<float()> source);

    static float time();
    static float fixedTime();
    static float timeScale();
    static void setTimeScale(float value);
    static void SetTimeSource(std::function<float()> source);
    static void SetFixedTimeSource(std::function<float()> source);
    static void SetTimeScaleAccess(std::function<float()> get, std::function<void(float)> set);
};

}  // namespace Core
