#pragma once
// The enumerations of an update run, shared by the update manager, the flows,
// the boot steps and the older update logic (one definition for all of them;
// the repair code bits are UpdateRepairCode of startup/repair).

#include <cstdint>

// A flow's place in the order of an update run.
enum class UpdateFlow : int32_t {
    ResourceCheckSum = 0,
    GetAppVersion = 1,
    CheckAppVersion = 2,
    UpdateResourcesVersion = 3,
    UpdateDLCDepList = 4,
    DownLoadCSPatch = 5,
    DownloadPatches = 6,
    NextVersionUpdate = 7,
    CheckAndRepair = 8,
    CheckUselessResources = 9,
};
// The kind of update (bit flags).
enum class UpdateTime : int32_t { UpdateConfig = 1, UpdatePatches = 2, UpdateNextVersionRes = 4 };
enum class UpdateOperation : int32_t { None = 0, HotFix = 2, Repair = 4, FromServer = 8 };
enum class RequestState : int32_t {
    UNUNITED = 0,
    CONNECTING = 1,
    CONNECTION_FAIL = 2,
    CONNECTION_SUCCESSFUL = 3,
    RECONNECTION = 4,
};
enum class ResourceCheckResult : int32_t { ApkUpdate = 0, ResourceUpdate = 1, ResourceFull = 2 };

// Outcome of an update or repair step; above 0 counts as success.
enum class UpdateReturnCode : int32_t { None = 0, Success = 1, SuccessNotRun = 2, Cancel = -1, Failed = -2 };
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
constexpr UpdateDetails operator|(UpdateDetails a, UpdateDetails b) {
    return static_cast<UpdateDetails>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
// "{0:G}" of a return code.
constexpr const char* UpdateReturnCodeName(UpdateReturnCode code) {
    switch (code) {
        case UpdateReturnCode::None: return "None";
        case UpdateReturnCode::Success: return "Success";
        case UpdateReturnCode::SuccessNotRun: return "SuccessNotRun";
        case UpdateReturnCode::Cancel: return "Cancel";
        case UpdateReturnCode::Failed: return "Failed";
    }
    return "";
}

constexpr bool HasFlag(UpdateOperation value, UpdateOperation flag) {
    return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) != 0;
}
constexpr UpdateOperation operator|(UpdateOperation a, UpdateOperation b) {
    return static_cast<UpdateOperation>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
