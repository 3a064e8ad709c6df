#pragma once
// The area operator of a server-backed world: loads the area file like the
// shipped-data kind, binds each started block's server handle (holding one
// reference until the operator is recycled) and fills each sub-block from
// the player's data in the handle when there is any, from the area file
// otherwise. Main thread only.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "home/remote/remote_block_data_handle.h"
#include "home/world_data/area_data_manager.h"

namespace home {

class RemoteBlockManager;

class RemoteAreaDataOperator final : public AreaDataOperator,
                                     public ILocalDataHandleListener,
                                     public IRemoteDataHandleListener {
public:
    bool Init(home::WorldData* worldData, uint32_t areaId, AreaDataManager* manager,
              const std::string& assetPath) override;
    bool IsRemoteBlockDataProcessed(BlockData& block) override;
    void StartBlockDataProcess(BlockData& block) override;
    void StartRefreshRemoteDataVersion(BlockData& block) override;
    void ResetRemoteData(BlockData& block) override;
    RemoteBlockDataHandle* GetRemoteBlockDataHandle(const BlockData& block) const;
    void Reset() override { _blockDataHandles.clear(); }
    void OnRecycle() override;
    void RecycleBlockDataOperator(IBlockDataOperator* op) override;

    void OnLocalDataFinish(RemoteBlockDataHandle& handle, ObjectBlockType type) override {
        OnRemoteDataProcess(handle, type);
    }
    void OnRemoteDataFinish(RemoteBlockDataHandle& handle, ObjectBlockType type) override {
        OnRemoteDataProcess(handle, type);
    }
    bool Valid() const override { return _valid; }

    size_t HeldHandles() const { return _blockDataHandles.size(); }

private:
    void OnRemoteDataProcess(RemoteBlockDataHandle& handle, ObjectBlockType type);
    void StartRemoteBlockDataProcess(RemoteBlockDataHandle& handle, BlockData& block, ObjectBlockType type);
    void StartConfigBlockDataProcess(BlockData& block, ObjectBlockType type);

    bool _valid = false;
    RemoteBlockManager* _remoteBlockManager = nullptr;
    BlockData* _tempBlockData = nullptr;
    std::unordered_map<uint64_t, RemoteBlockDataHandle*> _blockDataHandles;
};

}  // namespace home
