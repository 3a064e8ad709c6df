/*
 * Keeps the host's error callback and clock source behind one mutex, so one thread can set them
 * while another logs or asks for a seed.
 */
#include "match3/scene/match3_log_bridge.h"

#include <chrono>

namespace Core {
namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
Match3LogBridge::Callback& Slot() {
    static Match3LogBridge::Callback cb;
    return cb;
}
std::function<uint32_t()>& ClockSource() {
    static std::function<uint32_t()> source;
    return source;
}
}  // namespace

uint32_t GameLogicBridge::ClockSeed() {
    {
        std::lock_guard<std::mutex> g(Lock());
        // The source runs while the lock is held, so it must not call LogError or either setter.
        if (ClockSource()) return ClockSource()();
    }
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void GameLogicBridge::SetClockSeedSource(std::function<uint32_t()> source) {
    std::lock_guard<std::mutex> g(Lock());
    ClockSource() = std::move(source);
}

void Match3LogBridge::SetLogErrorCallback(Callback cb) {
    std::lock_guard<std::mutex> g(Lock());
    Slot() = std::move(cb);
}

void Match3LogBridge::LogError(std::string_view message) {
    // The copy is called after unlocking, so a callback may itself log or be replaced.
    Callback cb;
    {
        std::lock_guard<std::mutex> g(Lock());
        cb = Slot();
    }
    if (cb) cb(message);
}

}  // namespace Core
