/*
 * Writes haptic outcomes to the log while the installed check reports test mode; stop reports are
 * throttled through lastTicks, errors are not.
 */
#include "runtime/platform/vibration_manager.h"

#include <atomic>

#include "engine/time.h"
#include "runtime/logging/zb_debug.h"

namespace Core {

namespace {
int64_t NowTicks() { return static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 10000000.0); }
std::atomic<bool (*)()> g_isTestGame{nullptr};
}  // namespace

void VibrationManager::SetTestGameCheck(bool (*isTestGame)()) { g_isTestGame.store(isTestGame); }

bool VibrationManager::IsTestGame() {
    // Read once into a local, so another thread clearing the check cannot make it null between
    // test and call.
    bool (*check)() = g_isTestGame.load();
    return check != nullptr && check();
}

// Starting from now keeps stops in the first second unlogged.
VibrationManager::VibrationManager() : lastTicks(NowTicks()) {}

void VibrationManager::OnHapticsStopped() {
    if (!IsTestGame()) return;
    int64_t now = NowTicks();
    if (now - lastTicks < 10000000) return;
    lastTicks = now;
    ZBDebug::LogError("震动成功 ---- ");
}

void VibrationManager::OnHapticsError() {
    if (IsTestGame()) ZBDebug::LogError("震动抛错 ---- ");
}

}  // namespace Core
