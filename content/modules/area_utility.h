#pragma once
// Conversions between the names and numbers of worlds, areas and content
// modules: W2A3 and 10203, W2 and 102, RE7 and 50007, AS0012 and 90012, and
// the reduction of any longer id (a task id, a furniture id) to its area id.
// Every Try form sets its output also when it fails.

#include <cstdint>
#include <string>
#include <vector>

namespace AssetBundleMgr {

class AreaUtility {
public:
    static const std::vector<int32_t> BranchRoomWorlds;

    static bool TryGetAreaName(const std::string& text, std::string& areaName);
    static bool TryGetWorldName(const std::string& text, std::string& worldName);
    static bool TryGetWorldId(const std::string& text, int32_t& worldId);
    static bool TryGetAreaName(int32_t areaId, std::string& areaName);
    static bool TryGetAreaName(int64_t anyId, std::string& areaName);
    static bool TryGetAreaId(int64_t anyId, int32_t& areaId);
    static bool TryGetModuleId(const std::string& moduleName, int32_t& moduleId);
    static bool TryGetModuleName(int64_t anyId, std::string& moduleName);
    static bool IsBranchRoom(const std::string& moduleName);
    static bool IsBranchRoom(int32_t worldId);
};

}  // namespace AssetBundleMgr
