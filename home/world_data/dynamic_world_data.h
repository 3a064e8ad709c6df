#pragma once
// The world data of the player's own or a friend's home: its blocks come
// from the game server through the block server manager, whose cache must
// be open before the first block streams in. It owns the modify queue: the
// script side opens a batch with a finish callback, records are stamped
// with it, one batch is applied per frame, its changed blocks are saved
// through their handles, and the callback gets the batch's save records,
// or false after the blocks were rolled back to their server state. Main
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "home/remote/remote_block_manager.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/remote_system_owned_build_manager.h"
#include "home/world_data/world_data.h"
#include "runtime/core/task.h"

namespace home {

class INewHomeSystemDataManager;
class FMBuildManager;

class DynamicWorldData final : public WorldData {
public:
    using BatchFinishCallback = std::function<void(uint64_t, bool, const std::vector<HomeSaveDataStruct>&)>;

    explicit DynamicWorldData(INewHomeSystemDataManager* dataManager) : _dataManager(dataManager) {}
    ~DynamicWorldData() override { Dispose(); }

    const char* WorldBlockTag() const override { return _worldBlockTag; }
    bool IsChangedBlock(uint64_t blockId) const override { return ChangeBlockIds().count(blockId) != 0; }
    home::RemoteSystemOwnedBuildManager* RemoteSystemOwnedBuildManager() const override {
        return _remoteSystemOwnedBuildManager.get();
    }
    home::FuncDataAdapterManager* FuncDataAdapterManager() const override { return _funcDataAdapterManager.get(); }
    // The build table that tells owned buildings apart; set before Init.
    void SetBuildManager(FMBuildManager* buildManager) { _buildManager = buildManager; }
    void OnSwitchRoomEnter(int32_t roomId) override;
    void Update() override;
    void LateUpdate() override;
    void Dispose() override;

    // 0, refused and logged, for id 0 or an id already open or pending.
    uint32_t BeginModifyDataBatch(uint32_t batchId, BatchFinishCallback callback);
    // The open batch's id (0: none), stamped on the record.
    uint32_t SubmitModifyData(ModifyData record);
    void EndModifyDataBatch();
    void ApplyAutoSavePersistentChangeBlockInFrameEnd();
    // True when it finished the empty batch that waited.
    bool ResetModifyDataBatchId(bool success, const std::vector<HomeSaveDataStruct>& records);
    bool SyncDeleteInstanceId(uint64_t instanceId) override { return _deleteObjectInstanceIds.erase(instanceId) != 0; }
    void ApplyModifyData();
    void ApplyPersistentChangeBlock();
    void ResetChangeBlock();
    static uint32_t GetModifyDataBatchId() { return _batchIdCounter++; }

    uint32_t OpenBatchId() const { return _modifyDataBatchId; }
    uint32_t CurrentBatchId() const { return _curModifyDataBatchId; }
    size_t QueuedRecords() const { return _modifyDatas.size(); }
    home::RemoteBlockManager* RemoteBlockManager() const { return _remoteBlockManager.get(); }
    // The block cache is open and the server answers are heard.
    bool RemoteReady() const { return _remoteBlockManager && _remoteBlockManager->Valid(); }
    // The start finished without an open block cache: no block will stream.
    bool InitFailed() const override {
        return WorldData::InitFailed() || (_remoteInit && _remoteInit->IsCompleted() && !RemoteReady());
    }

protected:
    void InitInternal(int64_t userId, int64_t friendUserId) override;

private:
    static constexpr const char* _worldBlockTag = AreaDataManager::DynamicBlockName;
    INewHomeSystemDataManager* _dataManager;
    std::unique_ptr<home::RemoteBlockManager> _remoteBlockManager;
    std::unique_ptr<home::RemoteSystemOwnedBuildManager> _remoteSystemOwnedBuildManager;
    std::unique_ptr<home::FuncDataAdapterManager> _funcDataAdapterManager;
    FMBuildManager* _buildManager = nullptr;
    bool _saveHeldForRoom = false;
    std::optional<Framework::Tasks::Task<void>> _remoteInit;
    bool _remoteInitFailureLogged = false;
    void ResetModifyDataBatchIdInternal(bool success, const std::vector<HomeSaveDataStruct>& records);
    void CollectOwnedBuildOperation(const ModifyData& record, const BlockData& block, bool& collected);
    void Trace(const std::string& text) const;
    RemoteBlockDataHandle* HandleOf(const BlockData& block) const;

    BatchSaveMap _tmpBatchBytes;
    std::vector<ModifyData> _modifyDatas;
    std::vector<BlockData*> _dirtyBlocks;
    std::unordered_set<uint64_t> _deleteObjectInstanceIds;
    std::unordered_set<uint64_t> _tmpBlockIds;
    bool _enableAutoSavePersistent = false;
    bool _needWaitBlockLoading4Save = false;
    uint32_t _modifyDataBatchId = 0;
    uint32_t _curModifyDataBatchId = 0;
    bool _emptyModifyInBatch = false;
    std::map<uint32_t, BatchFinishCallback> _onBatchFinishMap;
    static inline uint32_t _batchIdCounter = 1;
};

}  // namespace home
