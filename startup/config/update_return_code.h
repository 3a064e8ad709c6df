#pragma once
// The outcome and request codes shared by the boot steps and the older update
// logic: one definition for both.

#include <cstdint>

// Outcome of an update or repair step; above 0 counts as success.
enum class UpdateReturnCode : int32_t {
    None = 0,
    Success = 1,
    SuccessNotRun = 2,  // nothing had to be done
    Cancel = -1,
    Failed = -2,
};

inline const char* UpdateReturnCodeName(UpdateReturnCode code) {
    switch (code) {
        case UpdateReturnCode::None: return "None";
        case UpdateReturnCode::Success: return "Success";
        case UpdateReturnCode::SuccessNotRun: return "SuccessNotRun";
        case UpdateReturnCode::Cancel: return "Cancel";
        case UpdateReturnCode::Failed: return "Failed";
    }
    return "None";
}

// Bits of the stored repair request (preference "RepairCode").
enum class UpdateRepairCode : int32_t {
    None = 0,
    FirstPackBasic = 1,
    Whole = 2,
    AssetInit = 4,
    LoginManual = 8,
    GameManual = 16,
};

// Bits of the update offered to the player.
enum class UpdateDetails : int32_t {
    None = 0,
    Connecting = 1,
    Invalid = 2,
    ConnectionFailed = 4,
    ForceStoreUpdate = 8,
    HintStoreUpdate = 16,
    StoreUpdate = 32,
    ForceHotUpdate = 64,
    HotUpdate = 128,
};
