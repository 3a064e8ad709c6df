#include "home/world/dynamic_world_data.h"

namespace home {

void DynamicWorldData::InitInternal(int64_t userId, int64_t friendUserId) {
    _remoteBlockManager = std::make_unique<home::RemoteBlockManager>();
    _remoteInit.emplace(_remoteBlockManager->Init(this, WorldID(), userId, friendUserId, _dataManager));
}

void DynamicWorldData::Update() {
    // Blocks started before the cache opens would never finish their read.
    if (!RemoteReady()) return;
    WorldData::Update();
}

void DynamicWorldData::LateUpdate() {
    if (!Inited() || !_remoteBlockManager) return;
    _tmpBatchBytes.clear();
    _remoteBlockManager->LateUpdate(&_tmpBatchBytes);
}

void DynamicWorldData::Dispose() {
    // The area operators give their handles back before the manager goes.
    WorldData::Dispose();
    if (_remoteBlockManager) _remoteBlockManager->Dispose();
    _remoteInit.reset();
    _remoteBlockManager.reset();
}

}  // namespace home
