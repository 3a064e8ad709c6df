/*
 * Keeps the installed clock in an atomic pointer; the release store in Set pairs with the acquire
 * load in Current across threads.
 */
#include "runtime/core/frame_clock.h"

namespace Global {
namespace {
std::atomic<IFrameClock*> g_clock{nullptr};
}

ManualFrameClock& FrameClock::Default() {
    static ManualFrameClock clock;
    return clock;
}

IFrameClock& FrameClock::Current() {
    IFrameClock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : Default();
}

void FrameClock::Set(IFrameClock* clock) { g_clock.store(clock, std::memory_order_release); }

}  // namespace Global
