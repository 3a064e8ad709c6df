#pragma once
// The codes shared by the boot steps and the older update logic: the
// outcome and the offered update come from the update run's enumerations
// (one definition for both); the stored repair request lives here.

#include <cstdint>

#include "startup/update/update_enums.h"

// Bits of the stored repair request (preference "RepairCode").
enum class UpdateRepairCode : int32_t {
    None = 0,
    FirstPackBasic = 1,
    Whole = 2,
    AssetInit = 4,
    LoginManual = 8,
    GameManual = 16,
};
