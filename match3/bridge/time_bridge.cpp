/*
 * Answers each clock query from a host callback held in a file-level slot, or from a fallback
 * while that slot is empty; the setters only fill the slots.
 */
#include "match3/bridge/time_bridge.h"

#include <chrono>

#include "match3/bridge/bridge_slot.h"

namespace Core {

namespace {
BridgeSlot<float()> g_realtime;
BridgeSlot<float()> g_time;
BridgeSlot<float()> g_fixedTime;
BridgeSlot<float()> g_getTimeScale;
BridgeSlot<void(float)> g_setTimeScale;
}  // namespace

float TimeBridge::realtimeSinceStartup() {
    // Fetched once into a local, so the test and the call use the same callable.
    if (auto source = g_realtime.Get()) return source();
    // Set by the first call that finds no source, which therefore returns about 0; later
    // sourceless calls keep counting from that same instant.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void TimeBridge::SetRealtimeSource(std::function<float()> source) { g_realtime.Set(std::move(source)); }

float TimeBridge::time() { return g_time.CallOr(0.0f); }
float TimeBridge::fixedTime() { return g_fixedTime.CallOr(0.0f); }
float TimeBridge::timeScale() { return g_getTimeScale.CallOr(1.0f); }
void TimeBridge::setTimeScale(float value) { g_setTimeScale.Call(value); }
void TimeBridge::SetTimeSource(std::function<float()> source) { g_time.Set(std::move(source)); }
void TimeBridge::SetFixedTimeSource(std::function<float()> source) { g_fixedTime.Set(std::move(source)); }
void TimeBridge::SetTimeScaleAccess(std::function<float()> get, std::function<void(float)> set) {
    g_getTimeScale.Set(std::move(get));
    g_setTimeScale.Set(std::move(set));
}

}  // namespace Core
