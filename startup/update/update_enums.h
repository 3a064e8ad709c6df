#pragma once
// The enumerations of an update run, shared by the update manager, the flows
// and the older update logic (one definition for all of them).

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

constexpr bool HasFlag(UpdateOperation value, UpdateOperation flag) {
    return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) != 0;
}
constexpr UpdateOperation operator|(UpdateOperation a, UpdateOperation b) {
    return static_cast<UpdateOperation>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
