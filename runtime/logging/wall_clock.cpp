#include "runtime/logging/wall_clock.h"

#include <chrono>
#include <ctime>

namespace Global {
namespace {
SystemWallClock g_system;
std::atomic<IWallClock*> g_current{nullptr};
}  // namespace

int64_t SystemWallClock::UtcNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemWallClock::LocalOffsetMs(int64_t utcMs) {
    std::time_t t = static_cast<std::time_t>(utcMs / 1000);
    // Log lines ask many times a second: the last second's answer is kept
    // (per thread), as the offset of one second does not change.
    thread_local std::time_t lastSecond = 0;
    thread_local int64_t lastOffset = 0;
    thread_local bool known = false;
    if (known && t == lastSecond) return lastOffset;
    std::tm local{};
    const int64_t offset = localtime_r(&t, &local) ? static_cast<int64_t>(local.tm_gmtoff) * 1000 : 0;
    lastSecond = t;
    lastOffset = offset;
    known = true;
    return offset;
}

int64_t SystemWallClock::MonotonicNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

IWallClock& WallClock::Current() {
    IWallClock* c = g_current.load(std::memory_order_acquire);
    return c ? *c : g_system;
}

void WallClock::Set(IWallClock* clock) { g_current.store(clock, std::memory_order_release); }

}  // namespace Global
