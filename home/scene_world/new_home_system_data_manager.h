#pragma once
// The native holder of the script side's home data manager: the Lua table
// the scripts publish as the global "NewHomeSystemDataManager", reached
// through its getters and functions. A missing sub-table or function is an
// error naming it. Saved sub-blocks go to the table's
// ModifySceneDataCallback; the scripts acknowledge each through
// SetBlockSyncFinishState, which reaches the world's block manager. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "home/remote/i_new_home_system_data_manager.h"
#include "services/lua/binding/lua_env.h"

namespace home {

class RemoteBlockManager;
class DynamicWorldData;

enum class NewHomeSystemActionType : int32_t { EndExtend = 103, GM = 200, ConfirmUnlock = 704, SceneOperation = 1000000 };

class NewHomeSystemDataManager final : public INewHomeSystemDataManager {
public:
    static NewHomeSystemDataManager& Instance();
    // Offers CS.NewHomeSystemDataManager and CS.HomeSaveDataStruct to the machine.
    static void InstallBindings(Lua::Env& env);

    // Reads the global table; false (logged) when the scripts published none.
    bool Init(const Lua::Env& env);
    const Lua::LuaTable& Data() const { return _data; }
    void SetRemoteBlockManager(RemoteBlockManager* manager) { _remoteBlockManager = manager; }
    // The world the scripts' edit batches go to; without one set, the scene
    // world manager's current world (none: they are refused).
    void SetWorldData(DynamicWorldData* world) { _worldData = world; }

    // From the scripts: opens an edit batch whose end reaches
    // ModifySceneDataCallback; false when the id is refused.
    bool BeginModifyDataBatch(uint32_t batchId);
    // Closes the open batch and asks for its save at the frame's end.
    void EndModifyDataBatch();

    uint32_t GetVersionByTpId(bool friendAccess, int32_t tp, uint64_t persistentBlockId) override;
    std::optional<std::vector<uint8_t>> GetBlockBytesByTpId(bool friendAccess, int32_t tp, uint64_t persistentBlockId) override;
    std::string GetCommonVersion() override;
    int64_t GetCurFriendUserId() override;
    // Bracketed as one scene operation, then finished through the world
    // data as the empty batch it waits on; with no such batch (or no world)
    // handed to the scripts as the records of batch 0, so that none is lost.
    void AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>& records) override;
    void AddTraceMsg(const std::string& text) override;
    // The table's buildObjectDetailManager (the other user's under
    // friendAccess), reached at each call.
    IOwnedBuildDataManager* GetOwnedBuildDataManager(bool friendAccess) override;

    void ModifySceneDataCallback(uint64_t batchId, bool success, const std::vector<HomeSaveDataStruct>& records);
    uint32_t OperationBegin(NewHomeSystemActionType action, bool modifySceneData);
    void OperationEnd(NewHomeSystemActionType action);
    // From the scripts: the end of an upload.
    void SetBlockSyncFinishState(uint64_t persistentBlockId, uint32_t version, bool success);

    // The server's block versions of one home-data type (world id + 10000),
    // by block id; none when the scripts list no table for it.
    std::optional<std::vector<std::pair<uint64_t, uint32_t>>> GetBlockIdVersionMapByTp(int32_t tp) const;
    // A block's bytes as the server holds them, from the scripts'
    // world1SceneBlockDataManager (manager 1) or world2SceneBlockDataManager
    // (any other); none when they have none.
    std::optional<std::vector<uint8_t>> GetBlockBytes(int32_t manager, uint64_t persistentBlockId) const;

    // The scripts' hooks: whether the archive is loaded, whether the client is
    // too old, the text id that keeps the player out of the new home (0: may
    // enter), and whether that text is shown.
    std::function<bool()> _isArchiveLoaded;
    std::function<bool()> _isVersionLow;
    std::function<int64_t()> _CheckNewHomeValid;
    std::function<bool()> _NeedShowNewHomeTip;
    // For the world switcher: the hooks' answers; unset (or failing, logged):
    // may enter, and the text is shown.
    int32_t CheckNewHomeValid() const;
    bool NeedShowNewHomeTip() const;

private:
    // The set world, else the current world of the scene world manager.
    DynamicWorldData* CurrentWorldData() const;
    Lua::LuaTable Table(const Lua::LuaTable& from, std::string_view path, std::string_view name) const;
    Lua::LuaTable _data;
    std::unique_ptr<IOwnedBuildDataManager> _ownedBuildData[2];
    RemoteBlockManager* _remoteBlockManager = nullptr;
    DynamicWorldData* _worldData = nullptr;
};

}  // namespace home
