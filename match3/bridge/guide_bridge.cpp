/*
 * Keeps two host queries and answers false for one that is not installed.
 */
#include "match3/bridge/guide_bridge.h"

#include <mutex>

#include "match3/bridge/bridge_slot.h"

namespace Core {

namespace {
std::mutex g_guideBridgeMutex;
std::function<bool()> g_query;
BridgeSlot<bool(bool, bool)> g_windowDirty;
}  // namespace

void GuideBridge::SetIsGuideIsOn(std::function<bool()> query) {
    std::lock_guard<std::mutex> lock(g_guideBridgeMutex);
    g_query = std::move(query);
}

bool GuideBridge::IsGuideIsOn() {
    // The query runs on a copy, outside the lock: it may then install another query without
    // locking the mutex twice, and a replacement from another thread cannot destroy it mid-call.
    std::function<bool()> q;
    {
        std::lock_guard<std::mutex> lock(g_guideBridgeMutex);
        q = g_query;
    }
    return q ? q() : false;
}

void GuideBridge::SetIsCurrentWindowDirty(std::function<bool(bool, bool)> query) { g_windowDirty.Set(std::move(query)); }

bool GuideBridge::IsCurrentWindowDirty(bool ignoreSession, bool ignoreImmersive) {
    return g_windowDirty.CallOr(false, ignoreSession, ignoreImmersive);
}

}  // namespace Core
