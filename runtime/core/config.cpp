#include "runtime/core/config.h"

#include <atomic>
#include <mutex>

namespace {
// -1: not written; 0 / 1: written.
std::atomic<int> g_written{-1};
std::mutex g_sourceMutex;
std::function<bool()> g_source;
std::atomic<bool> g_hasSource{false};
}  // namespace

bool Config::IsLogOpen() {
    int w = g_written.load(std::memory_order_relaxed);
    if (w >= 0) return w == 1;
    if (!g_hasSource.load(std::memory_order_acquire)) return true;
    std::function<bool()> source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_source;
    }
    return source ? source() : true;
}

void Config::IsLogOpen(bool open) { g_written.store(open ? 1 : 0); }

void Config::SetIsLogOpenSource(std::function<bool()> source) {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(source);
    g_hasSource.store(static_cast<bool>(g_source), std::memory_order_release);
}

void Config::ResetIsLogOpen() {
    g_written.store(-1);
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = nullptr;
    g_hasSource.store(false);
}
