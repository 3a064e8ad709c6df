/*
 * Gives the network timers two clocks: engine time scaled to whole milliseconds, and Unix time
 * from a replaceable function guarded by one mutex.
 */
#include "net/net_clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/time.h"

namespace QuorNetwork {
namespace {
std::mutex g_netClockMutex;
std::function<int64_t()> g_unix;
}  // namespace

int64_t NetClock::MonotonicMs() { return std::llround(engine::Time::realtimeSinceStartupAsDouble() * 1000.0); }

int64_t NetClock::UnixMs() {
    {
        // The replacement runs under the lock, so it must not call UnixMs or SetUnixClock itself:
        // the mutex is not recursive.
        std::lock_guard<std::mutex> lock(g_netClockMutex);
        if (g_unix) return g_unix();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void NetClock::SetUnixClock(std::function<int64_t()> clock) {
    std::lock_guard<std::mutex> lock(g_netClockMutex);
    g_unix = std::move(clock);
}

}  // namespace QuorNetwork
