#pragma once
// The host's real time since start-up, in seconds. Without an installed
// source it is a steady clock counted from the first call.

#include <functional>

namespace Core {

class TimeBridge {
public:
    static float realtimeSinceStartup();
    static void SetRealtimeSource(std::function<float()> source);
};

}  // namespace Core
