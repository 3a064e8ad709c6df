/*
 * Keeps the player data of one block, split into three sub-blocks, and moves each sub-block
 * through three separate state tracks: cache read, server request and upload. Records enter
 * through SetData, which also sets the held version. That version decides whether the server is
 * asked for a newer copy and whether a block's edits need saving. A save goes from
 * AutoSaveBlockData to the parser, comes back as SetData followed by SetSyncBytes, and then waits
 * for the manager to upload it. Listeners are told when a sub-block's state changes to Finish, and
 * their list is emptied once the whole track is done.
 */
#include "home/remote/remote_block_data_handle.h"

#include <algorithm>

#include "home/remote/remote_block_manager.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/wall_block.h"
#include "home/world_data/block_data.h"
#include "runtime/logging/debug.h"

namespace home {

namespace {

// Keeps registration order and enters a listener once, so registering twice does not lead to two
// calls per event.
template <class L>
void AddListener(std::vector<L*>& set, L* listener) {
    if (std::find(set.begin(), set.end(), listener) == set.end()) set.push_back(listener);
}
template <class L>
void RemoveListener(std::vector<L*>& set, L* listener) {
    // A listener that was not registered, or was already dropped, leaves the list unchanged.
    set.erase(std::remove(set.begin(), set.end(), listener), set.end());
}
}  // namespace

// The version comes from the block's memory, so the record can later be compared with the version
// held by the handle. Terrain and wall blocks add a clone of their extend data when they have
// some; other blocks give a record with objects alone.
std::unique_ptr<PersistentData> SnapshotSubBlock(const ObjectBlock& block, int32_t worldId) {
    auto data = std::make_unique<PersistentData>();
    const auto& memory = block.MemoryBlockObject();
    data->Init(worldId, block.Type(), block.BlockId(), memory.Version());
    data->SetObjects(memory.GetObjectDatas(), engine::Allocator::Persistent);
    if (const auto* terrain = dynamic_cast<const TerrainBlock*>(&block); terrain && terrain->TerrainExtendData())
        data->SetExtendDatas(terrain->TerrainExtendData()->Clone());
    else if (const auto* wall = dynamic_cast<const WallBlock*>(&block); wall && wall->WallExtendData())
        data->SetExtendDatas(wall->WallExtendData()->Clone());
    return data;
}

// Has to run before any load, because the manager set here supplies the world id and carries out
// the requests.
void RemoteBlockDataHandle::Init(uint64_t blockId, RemoteBlockManager* manager) {
    _blockId = blockId;
    _remoteBlockManager = manager;
}

// Shared by the destructor, Reset and OnRecycle. It may run several times in a row: disposed slots
// are emptied, so a later call finds nothing left to dispose. Listeners are dropped without being
// called.
void RemoteBlockDataHandle::ReleaseAll() {
    for (auto* slots : {&_results, &_saving})
        for (auto& r : *slots)
            if (r) {
                // The record's own Dispose has to run before the pointer is reset.
                r->Dispose();
                r.reset();
            }
    for (auto& b : _syncBytes) b.reset();
    _localDataState.fill(LocalDataState::Nil);
    _remoteDataState.fill(RemoteDataState::Nil);
    _syncServerStates.fill(SyncDataState::Nil);
    _batchIds.fill(0);
    _versions.fill(0);
    _uploadStarted.fill(0);
    _remoteListeners.clear();
    _localListeners.clear();
    _referenceCount = 0;
    _remoteBlockManager = nullptr;
    _blockId = 0;
}

void RemoteBlockDataHandle::LoadLocalBlockData() {
    for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
        // Set before the manager is called, so that a Finish reported during the load is not
        // overwritten by Loading.
        SetLocalDataState(type, LocalDataState::Loading);
        if (_remoteBlockManager) _remoteBlockManager->LoadLocalBlockData(*this, type);
    }
}

// Asks for every sub-block whose server version is above the held one, for example server 7
// against held 5. Equal or lower versions ask for nothing, and neither does a request already
// under way. Returns true if at least one new request was queued.
bool RemoteBlockDataHandle::CheckRemoteVersion() {
    if (!_remoteBlockManager) return false;
    bool requested = false;
    for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
        const uint32_t server = _remoteBlockManager->GetRemoteVersion(GetPersistentBlockId(type));
        // The call stands left of the "or" on purpose: with the operands swapped, the first
        // success would short-circuit and the remaining sub-blocks would not be requested.
        if (server > _versions[Index(type)] && GetRemoteDataState(type) != RemoteDataState::Requesting)
            requested = _remoteBlockManager->RequestRemoteBlockData(*this, type) || requested;
    }
    return requested;
}

// Sub-blocks that are already finished are reported at once, inside this call and without asking
// Valid. The listener is stored only if something is still to come. With Terrain and Wall finished
// it gets two calls now and is kept for Build.
void RemoteBlockDataHandle::RegisterLocalListener(ILocalDataHandleListener* listener) {
    if (!listener) return;
    bool pending = false;
    for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
        if (GetLocalDataState(type) == LocalDataState::Finish)
            listener->OnLocalDataFinish(*this, type);
        else
            pending = true;
    }
    if (pending) AddListener(_localListeners, listener);
}

// Nil counts as pending here, although RemoteFinish treats it as done. A listener registered
// before any request is therefore kept and hears the first one that ends.
void RemoteBlockDataHandle::RegisterRemoteListener(IRemoteDataHandleListener* listener) {
    if (!listener) return;
    bool pending = false;
    for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
        if (GetRemoteDataState(type) == RemoteDataState::Finish)
            listener->OnRemoteDataFinish(*this, type);
        else
            pending = true;
    }
    if (pending) AddListener(_remoteListeners, listener);
}

void RemoteBlockDataHandle::UnregisterLocalListener(ILocalDataHandleListener* listener) { RemoveListener(_localListeners, listener); }
void RemoteBlockDataHandle::UnregisterRemoteListener(IRemoteDataHandleListener* listener) { RemoveListener(_remoteListeners, listener); }

// Setting the same state again does nothing, so listeners hear a change to Finish and not a
// repetition of it.
void RemoteBlockDataHandle::SetLocalDataState(ObjectBlockType type, LocalDataState state) {
    auto& slot = _localDataState[Index(type)];
    if (slot == state) return;
    slot = state;
    if (state != LocalDataState::Finish) return;
    const auto listeners = _localListeners;  // a listener may unregister while called
    // Walks the copy but checks the live list before each call, so a listener that an earlier one
    // unregistered during this round is not called.
    for (auto* l : listeners)
        if (std::find(_localListeners.begin(), _localListeners.end(), l) != _localListeners.end() && l->Valid())
            l->OnLocalDataFinish(*this, type);
    // With all three sub-blocks finished there is nothing left to wait for. A sub-block that is
    // loaded again later does not reach the listeners dropped here.
    if (LocalFinish()) _localListeners.clear();
}

void RemoteBlockDataHandle::SetRemoteDataState(ObjectBlockType type, RemoteDataState state) {
    auto& slot = _remoteDataState[Index(type)];
    if (slot == state) return;
    slot = state;
    if (state != RemoteDataState::Finish) return;
    const auto listeners = _remoteListeners;
    for (auto* l : listeners)
        if (std::find(_remoteListeners.begin(), _remoteListeners.end(), l) != _remoteListeners.end() && l->Valid())
            l->OnRemoteDataFinish(*this, type);
    // Dropped as soon as no request is running, even if some sub-blocks were never requested and
    // are still Nil.
    if (RemoteFinish()) _remoteListeners.clear();
}

// Replaces the stored record and takes over its version, whether higher or lower than before. Null
// is ignored.
void RemoteBlockDataHandle::SetData(std::unique_ptr<PersistentData> data) {
    if (!data) return;
    const size_t i = Index(data->ObjectBlockType());
    if (_results[i]) _results[i]->Dispose();
    _versions[i] = data->Version();
    _results[i] = std::move(data);
    // The save's snapshot is needed until the stored record catches up. With a snapshot of version
    // 5, storing version 3 keeps it and storing version 5 drops it. The type is read from the slot
    // because data has been moved from.
    if (_saving[i] && _saving[i]->Version() <= _versions[i]) DropSaving(_results[i]->ObjectBlockType());
}

void RemoteBlockDataHandle::DropSaving(ObjectBlockType type) {
    auto& saving = _saving[Index(type)];
    if (!saving) return;
    saving->Dispose();
    saving.reset();
}

// Packs block id, world and type into one id. Without a manager the world counts as 0.
uint64_t RemoteBlockDataHandle::GetPersistentBlockId(ObjectBlockType type) const {
    const int32_t world = _remoteBlockManager ? _remoteBlockManager->WorldId() : 0;
    return Utility::GetPersistentBlockId(_blockId, world, type);
}

// Fails when the handle holds a newer version than the block, for example held 5 against 4. A
// block ahead of the handle passes, since that is the normal state of edits not yet saved. It goes
// through all sub-blocks so that each mismatch is logged.
bool RemoteBlockDataHandle::CheckBlockPersistentValidity(const BlockData& blockData) const {
    bool ok = true;
    for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
        const ObjectBlock* block = blockData.GetBlock(type);
        if (!block) continue;
        const uint32_t held = _versions[Index(type)];
        if (held != block->PersistentVersion() && held > block->PersistentVersion()) {
            Debug::LogError("CheckBlockPersistentValidity local " + std::to_string(block->BlockId()) + "," +
                            std::to_string(block->PersistentVersion()) + " server " + std::to_string(_blockId) + "," +
                            std::to_string(held));
            ok = false;
        }
    }
    return ok;
}

// Starts a save for each sub-block whose version is above the held one. With held 3 and local 5, a
// snapshot goes to the parser and the sub-block becomes Converting. Equal versions are skipped,
// and a held version above the local one is logged without saving. The held version does not move
// here; it rises when SetData receives the converted record.
void RemoteBlockDataHandle::AutoSaveBlockData(uint32_t batchId, const BlockData& blockData) {
    for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
        const ObjectBlock* block = blockData.GetBlock(type);
        if (!block) continue;
        const size_t i = Index(type);
        const uint32_t local = block->PersistentVersion();
        if (_versions[i] == local) continue;
        const std::string values = std::to_string(batchId) + " :" + std::to_string(_blockId) + "," + std::to_string(_versions[i]);
        if (_versions[i] < local) {
            auto cmd = std::make_shared<ParseObject>();
            cmd->cmdType = ParseType::PersistentDataToByte;
            cmd->batchId = batchId;
            const int32_t world = _remoteBlockManager ? _remoteBlockManager->WorldId() : 0;
            cmd->datas = SnapshotSubBlock(*block, world);
            // The parser owns its copy; this one answers resets until the conversion is back.
            DropSaving(type);
            _saving[i] = SnapshotSubBlock(*block, world);
            cmd->persistentBlockIds = std::vector<uint64_t>{GetPersistentBlockId(type)};
            // Converting makes NeedSyncServer true, which stops the manager from removing this
            // handle while the parser works.
            _syncServerStates[i] = SyncDataState::Converting;
            if (_remoteBlockManager) _remoteBlockManager->GetRemoteBlockParser().AddParseCmd(std::move(cmd));
            if (batchId != 0) Trace("AutoSaveBlockData " + values);
            IsoWorldRecorder::Log("AutoSaveBlockData  " + values);
        } else {
            const std::string text = "AutoSaveBlockData failed: batch " + std::to_string(batchId) + " block " +
                                     std::to_string(_blockId) + " held version " + std::to_string(_versions[i]) +
                                     " above local " + std::to_string(local);
            IsoWorldRecorder::Log(text);
            Debug::LogError(text);
        }
    }
}

// Marks the sub-block ready for upload. Batch id 0 means the save belongs to no batch, and it is
// not traced.
void RemoteBlockDataHandle::SetSyncBytes(ObjectBlockType type, std::vector<uint8_t> bytes, uint32_t batchId) {
    const size_t i = Index(type);
    _syncBytes[i] = std::move(bytes);
    _syncServerStates[i] = SyncDataState::Waiting;
    _batchIds[i] = batchId;
    if (batchId != 0) Trace("SetSyncBytes " + std::to_string(batchId) + " :" + std::to_string(_blockId));
}

void RemoteBlockDataHandle::ResetBatchId(ObjectBlockType type) {
    auto& id = _batchIds[Index(type)];
    if (id != 0) Trace("ResetBatchId " + std::to_string(id) + " :" + std::to_string(_blockId));
    id = 0;
}

void RemoteBlockDataHandle::StartSyncRequest(ObjectBlockType type, double now) {
    _syncServerStates[Index(type)] = SyncDataState::UpLoading;
    // The manager measures the upload time-out from this moment.
    _uploadStarted[Index(type)] = now;
}

// Success frees the bytes. Failure keeps them and returns to Waiting, so the manager's next round
// can send them again.
void RemoteBlockDataHandle::SyncFinish(ObjectBlockType type, bool success) {
    const size_t i = Index(type);
    if (success) {
        _syncBytes[i].reset();
        _syncServerStates[i] = SyncDataState::Finish;
    } else {
        _syncServerStates[i] = SyncDataState::Waiting;
    }
}

// Uploads under way are not counted: Converting, Waiting and UpLoading together give (1, 1).
std::pair<int32_t, int32_t> RemoteBlockDataHandle::CalSyncServerStateCount() const {
    std::pair<int32_t, int32_t> n{0, 0};
    for (auto s : _syncServerStates) {
        if (s == SyncDataState::Converting) ++n.first;
        if (s == SyncDataState::Waiting) ++n.second;
    }
    return n;
}

bool RemoteBlockDataHandle::LocalFinish() const {
    return std::all_of(_localDataState.begin(), _localDataState.end(), [](auto s) { return s == LocalDataState::Finish; });
}
// Nil passes, because a sub-block that was never requested has no answer to wait for. One
// Requesting is enough to fail.
bool RemoteBlockDataHandle::RemoteFinish() const {
    return std::none_of(_remoteDataState.begin(), _remoteDataState.end(),
                        [](auto s) { return s == RemoteDataState::Requesting; });
}
// UpLoading counts too, so the handle and its bytes stay until the upload is acknowledged.
bool RemoteBlockDataHandle::NeedSyncServer() const {
    return std::any_of(_syncServerStates.begin(), _syncServerStates.end(), [](auto s) {
        return s == SyncDataState::Converting || s == SyncDataState::Waiting || s == SyncDataState::UpLoading;
    });
}

void RemoteBlockDataHandle::Trace(const std::string& text) const {
    if (_remoteBlockManager) _remoteBlockManager->AddTraceMsg(text);
}

}  // namespace home
