#include "runtime/platform/vibration_manager.h"

#include "engine/time.h"
#include "runtime/logging/zb_debug.h"

namespace Core {

namespace {
int64_t NowTicks() { return static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 10000000.0); }
}  // namespace

VibrationManager::VibrationManager() : lastTicks(NowTicks()) {}

void VibrationManager::OnHapticsStopped() {
    if (!TestGameFlag::isAvailable.load()) return;
    int64_t now = NowTicks();
    if (now - lastTicks < 10000000) return;
    lastTicks = now;
    ZBDebug::LogError("震动成功 ---- ");
}

void VibrationManager::OnHapticsError() {
    if (TestGameFlag::isAvailable.load()) ZBDebug::LogError("震动抛错 ---- ");
}

}  // namespace Core
