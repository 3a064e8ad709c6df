#include "startup/repair/repair_controller.h"

#include "runtime/platform/prefs.h"

void RepairController::SetRepairCode(int32_t code, bool on) {
    int32_t current = Core::Prefs::GetInt(RepairCodeKey, 0);
    Core::Prefs::SetInt(RepairCodeKey, on ? (current | code) : (current & ~code));
    Core::Prefs::Save();
}

int32_t RepairController::GetRepairCode() { return Core::Prefs::GetInt(RepairCodeKey, 0); }
