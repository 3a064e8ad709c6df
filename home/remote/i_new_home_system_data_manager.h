#pragma once
// What the server-backed home needs of the script side's home data manager:
// the server's block versions, the common version text, the friend being
// visited, the queue that sends saved blocks, and the trace log. The Lua
// data manager implements it; tests give recording ones.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "home/remote/i_owned_build_data_manager.h"

namespace home {

// One sub-block to save: its home-data type, persistent block id and bytes.
struct HomeSaveDataStruct {
    int32_t tp = 0;
    int64_t id = 0;
    std::vector<uint8_t> data;
    bool del = false;
    uint32_t version = 0;
    bool add = false;
};

class INewHomeSystemDataManager {
public:
    virtual ~INewHomeSystemDataManager() = default;
    // The server's version of a sub-block (0: the server holds none), of the
    // visited user's home under friendAccess.
    virtual uint32_t GetVersionByTpId(bool friendAccess, int32_t tp, uint64_t persistentBlockId) = 0;
    virtual std::string GetCommonVersion() = 0;
    // 0 in the own home.
    virtual int64_t GetCurFriendUserId() = 0;
    // Saved sub-blocks that belong to no batch; the script side sends them
    // and acknowledges each through SetBlockSyncFinishState.
    virtual void AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>& records) = 0;
    virtual void AddTraceMsg(const std::string& text) = 0;
    // The owned-building data of the home shown: the visited user's under
    // friendAccess. None: the world tracks no owned buildings.
    virtual IOwnedBuildDataManager* GetOwnedBuildDataManager(bool /*friendAccess*/) { return nullptr; }
    // The bytes the script side holds of a sub-block, at its server version;
    // none when it holds none. Asked only by a home with no server behind it.
    virtual std::optional<std::vector<uint8_t>> GetBlockBytesByTpId(bool /*friendAccess*/, int32_t /*tp*/,
                                                                    uint64_t /*persistentBlockId*/) {
        return std::nullopt;
    }
};

}  // namespace home
