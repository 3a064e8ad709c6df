#pragma once
// The world data of the player's own or a friend's home: its blocks come
// from the game server through the block server manager, whose cache must
// be open before the first block streams in. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "home/remote/remote_block_manager.h"
#include "home/world/world_data.h"
#include "runtime/core/task.h"

namespace home {

class INewHomeSystemDataManager;

class DynamicWorldData final : public WorldData {
public:
    explicit DynamicWorldData(INewHomeSystemDataManager* dataManager) : _dataManager(dataManager) {}
    ~DynamicWorldData() override { Dispose(); }

    const char* WorldBlockTag() const override { return _worldBlockTag; }
    bool IsChangedBlock(uint64_t blockId) const override { return ChangeBlockIds().count(blockId) != 0; }
    void Update() override;
    void LateUpdate() override;
    void Dispose() override;

    home::RemoteBlockManager* RemoteBlockManager() const { return _remoteBlockManager.get(); }
    // The block cache is open and the server answers are heard.
    bool RemoteReady() const { return _remoteBlockManager && _remoteBlockManager->Valid(); }

protected:
    void InitInternal(int64_t userId, int64_t friendUserId) override;

private:
    static constexpr const char* _worldBlockTag = AreaDataManager::DynamicBlockName;
    INewHomeSystemDataManager* _dataManager;
    std::unique_ptr<home::RemoteBlockManager> _remoteBlockManager;
    std::optional<Framework::Tasks::Task<void>> _remoteInit;
    BatchSaveMap _tmpBatchBytes;
};

}  // namespace home
