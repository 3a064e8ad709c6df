#pragma once
// The clocks of the network timers: a monotonic 64-bit millisecond clock
// (the engine's real time since start-up) and the device's Unix clock.
#include <cstdint>
#include <functional>

namespace QuorNetwork {

struct NetClock {
    static int64_t MonotonicMs();
    static int64_t UnixMs();
    // Replaces the Unix clock (tests); empty restores the device clock.
    static void SetUnixClock(std::function<int64_t()> clock);
};

}  // namespace QuorNetwork
