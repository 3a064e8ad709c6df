/*
 * Passes A/B test questions on to callbacks that the host installs as one set. Each call copies
 * the set under a mutex and runs the callback after the lock is released, so a callback may itself
 * call Install without deadlock. An empty callback yields an empty string, or drops the value for
 * SetAB.
 */
#include "match3/bridge/ab_test_logic_bridge.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_abTestLogicBridgeMutex;
ABTestLogicBridge::Callbacks g_abTestLogicBridgeCallbacks;

// Returned by value, so a call already under way keeps its callback alive while another thread
// installs a new set.
ABTestLogicBridge::Callbacks snapshot() {
    std::lock_guard<std::mutex> lock(g_abTestLogicBridgeMutex);
    return g_abTestLogicBridgeCallbacks;
}
}  // namespace

void ABTestLogicBridge::Install(Callbacks callbacks) {
    std::lock_guard<std::mutex> lock(g_abTestLogicBridgeMutex);
    g_abTestLogicBridgeCallbacks = std::move(callbacks);
}

std::string ABTestLogicBridge::GetTestContentDataType(int32_t index) {
    auto cb = snapshot().getTestContentDataType;
    return cb ? cb(index) : std::string();
}

std::string ABTestLogicBridge::GetTestContentGroupPrefix(int32_t index) {
    auto cb = snapshot().getTestContentGroupPrefix;
    return cb ? cb(index) : std::string();
}

std::string ABTestLogicBridge::GetLevelDataGroupPrefix() {
    auto cb = snapshot().getLevelDataGroupPrefix;
    return cb ? cb() : std::string();
}

void ABTestLogicBridge::SetAB(int32_t index, const std::string& value) {
    auto cb = snapshot().setTestContentData;
    if (cb) cb(index, value);
}

}  // namespace Core
