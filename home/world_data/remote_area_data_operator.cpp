/*
 * Connects blocks to their server handles and routes finished data into the sub-blocks. Starting a
 * block binds its handle and registers this operator as listener; listener calls and direct
 * refills all meet in OnRemoteDataProcess, which finds the block and picks the player's data or
 * the area file. The chosen path takes a data operator from the group, or makes and stores one,
 * and lets it fill the sub-block. OnRecycle undoes the bindings, giving back the one reference
 * held per handle.
 */
#include "home/world_data/remote_area_data_operator.h"

#include "engine/log_console.h"
#include "home/remote/remote_block_manager.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/world_data/block_data.h"
#include "home/world_data/config_block_data_operator.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/remote_block_data_operator.h"

namespace home {

// Returns true only when the world is a DynamicWorldData, its block manager exists and the asset
// has loaded.
bool RemoteAreaDataOperator::Init(home::WorldData* worldData, uint32_t areaId, AreaDataManager* manager,
                                  const std::string& assetPath) {
    _valid = true;
    AreaDataOperator::Init(worldData, areaId, manager, assetPath);
    auto* dynamic = dynamic_cast<DynamicWorldData*>(worldData);
    if (dynamic == nullptr) {
        engine::LogConsole::Write(engine::LogType::Error, "LoadAsset RemoteAreaDataOperator is not dynamicWorldData");
        return false;
    }
    // A server-backed world whose block manager is not in place yet (a room
    // world streaming before its start made one): the area is tried again in
    // the manager's next pass, which is no fault.
    if (dynamic->RemoteBlockManager() == nullptr) return false;
    _remoteBlockManager = dynamic->RemoteBlockManager();
    if (!LoadAsset(assetPath, "text")) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "LoadAsset AreaDataOperator " + std::to_string(areaId) + " " + assetPath);
        return false;
    }
    return true;
}

// True as soon as a handle is bound, even if none of its data has arrived yet.
bool RemoteAreaDataOperator::IsRemoteBlockDataProcessed(BlockData& block) {
    return _blockDataHandles.count(block.BlockId()) != 0;
}

void RemoteAreaDataOperator::StartBlockDataProcess(BlockData& block) {
    if (_remoteBlockManager == nullptr) return;
    // Listener calls made during this method use this block directly, so they do not depend on the
    // world's cache already holding it.
    _tempBlockData = &block;
    auto it = _blockDataHandles.find(block.BlockId());
    if (it == _blockDataHandles.end()) {
        RemoteBlockDataHandle* handle = _remoteBlockManager->RequestOrGetBlockData(block.BlockId());
        handle->AddReferenceCount();
        // Held before the listeners, whose first calls may come at once.
        _blockDataHandles.emplace(block.BlockId(), handle);
        handle->RegisterLocalListener(this);
        handle->RegisterRemoteListener(this);
    } else {
        // A repeated start reuses the bound handle and adds no second reference, which matches the
        // single release in OnRecycle.
        RemoteBlockDataHandle* handle = it->second;
        if (handle->CheckRemoteVersion()) {
            handle->RegisterRemoteListener(this);
        } else {
            // With no remote listener registered on this path, sub-blocks whose local data has
            // finished are filled at once from what the handle holds.
            for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes)
                if (handle->GetLocalDataState(type) == LocalDataState::Finish) OnRemoteDataProcess(*handle, type);
        }
    }
    // Later callbacks must look the block up in the world, since this pointer is only good for the
    // length of the call.
    _tempBlockData = nullptr;
}

// Does nothing for a block that was never started; it binds no handle of its own.
void RemoteAreaDataOperator::StartRefreshRemoteDataVersion(BlockData& block) {
    auto it = _blockDataHandles.find(block.BlockId());
    if (it != _blockDataHandles.end() && it->second->CheckRemoteVersion()) it->second->RegisterRemoteListener(this);
}

void RemoteAreaDataOperator::ResetRemoteData(BlockData& block) {
    IsoWorldRecorder::Log("ResetRemoteData Block  " + std::to_string(block.BlockId()));
    auto it = _blockDataHandles.find(block.BlockId());
    if (it == _blockDataHandles.end()) return;
    RemoteBlockDataHandle* handle = it->second;
    for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
        ObjectBlock* sub = block.GetBlock(type);
        if (sub == nullptr || handle->GetLocalDataState(type) != LocalDataState::Finish) continue;
        // Only sub-blocks that differ from the handle are refilled: version 4 against a latest of
        // 5 is filled again, 5 against 5 is left alone. The test is for inequality, so a sub-block
        // with a higher number, for instance after local edits, is refilled as well.
        if (sub->Version() != handle->LatestVersion(type)) OnRemoteDataProcess(*handle, type);
    }
}

RemoteBlockDataHandle* RemoteAreaDataOperator::GetRemoteBlockDataHandle(const BlockData& block) const {
    auto it = _blockDataHandles.find(block.BlockId());
    return it == _blockDataHandles.end() ? nullptr : it->second;
}

void RemoteAreaDataOperator::OnRemoteDataProcess(RemoteBlockDataHandle& handle, ObjectBlockType type) {
    // A callback that arrives after OnRecycle stops here, because _valid is false by then.
    if (!_valid || _worldData == nullptr) return;
    // The block being started wins if its id matches the handle; otherwise the world's cache is
    // asked. A block that is no longer cached gives null and the data is dropped.
    BlockData* block = _tempBlockData != nullptr && _tempBlockData->BlockId() == handle.BlockId()
                           ? _tempBlockData
                           : _worldData->GetCacheBlockData(handle.BlockId());
    if (block == nullptr) return;
    // The choice is made per sub-block, so one block can have its Build part from the player's
    // data and its Terrain from the area file.
    if (handle.LatestData(type) != nullptr)
        StartRemoteBlockDataProcess(handle, *block, type);
    else
        StartConfigBlockDataProcess(*block, type);
}

void RemoteAreaDataOperator::StartRemoteBlockDataProcess(RemoteBlockDataHandle& handle, BlockData& block,
                                                         ObjectBlockType type) {
    ObjectBlock* sub = block.GetBlock(type);
    if (sub == nullptr || _dataOperatorGroup == nullptr) return;
    // The clear has to come before the lookup: an operator it drops is then not found, and a new
    // one is made from the current handle.
    _dataOperatorGroup->ClearBlockDataOperator(block.BlockId(), handle.LatestVersion(type), type);
    IBlockDataOperator* op = _dataOperatorGroup->GetBlockDataOperator(block.BlockId(), type);
    if (op == nullptr) {
        op = RemoteBlockDataOperatorFactory::CreateRemoteBlockDataOperator(block.BlockId(), type, &handle,
                                                                           sub->WorldData());
        // Nothing is stored when the factory makes no operator, so the next call tries again.
        if (op == nullptr) return;
        _dataOperatorGroup->AddBlockDataOperator(block.BlockId(), type, op);
    }
    op->OnBlockDataReady(*sub, *op);
}

void RemoteAreaDataOperator::StartConfigBlockDataProcess(BlockData& block, ObjectBlockType type) {
    ObjectBlock* sub = block.GetBlock(type);
    if (sub == nullptr || _dataOperatorGroup == nullptr) return;
    // Same steps as the remote path, but with version 0 in place of a handle version, and with the
    // operator reading from this area's data.
    _dataOperatorGroup->ClearBlockDataOperator(block.BlockId(), 0, type);
    IBlockDataOperator* op = _dataOperatorGroup->GetBlockDataOperator(block.BlockId(), type);
    if (op == nullptr) {
        op = ConfigBlockDataOperatorFactory::CreateConfigBlockDataOperator(block.BlockId(), type, AreaData(),
                                                                           sub->WorldData());
        if (op == nullptr) return;
        _dataOperatorGroup->AddBlockDataOperator(block.BlockId(), type, op);
    }
    op->OnBlockDataReady(*sub, *op);
}

// Each operator must go back to the factory family that made it. The group holds both kinds under
// the same interface, so the dynamic type decides, and whatever is not a config operator goes to
// the remote factory.
void RemoteAreaDataOperator::RecycleBlockDataOperator(IBlockDataOperator* op) {
    if (dynamic_cast<ConfigBlockDataOperator*>(op) != nullptr)
        ConfigBlockDataOperatorFactory::RecycleConfigBlockDataOperator(op);
    else
        RemoteBlockDataOperatorFactory::RecycleRemoteBlockDataOperator(op);
}

void RemoteAreaDataOperator::OnRecycle() {
    AreaDataOperator::OnRecycle();
    // Cleared before the listeners are removed, so a callback during the loop below would have no
    // effect.
    _valid = false;
    for (auto& [id, handle] : _blockDataHandles) {
        // Pairs with the AddReferenceCount made when the handle was bound. Both listener kinds are
        // removed for each handle, since this instance returns to a pool and must not be called
        // for its old blocks.
        handle->SubReferenceCount();
        handle->UnregisterLocalListener(this);
        handle->UnregisterRemoteListener(this);
    }
    _blockDataHandles.clear();
    _remoteBlockManager = nullptr;
    _tempBlockData = nullptr;
}

}  // namespace home
