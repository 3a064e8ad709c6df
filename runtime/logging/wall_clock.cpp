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
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * 1000;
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
