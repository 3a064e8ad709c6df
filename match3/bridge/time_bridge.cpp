#include "match3/bridge/time_bridge.h"

#include <chrono>
#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
std::function<float()> g_source;
}  // namespace

float TimeBridge::realtimeSinceStartup() {
    std::function<float()> source;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        source = g_source;
    }
    if (source) return source();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void TimeBridge::SetRealtimeSource(std::function<float()> source) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = std::move(source);
}

}  // namespace Core
