#pragma once
// One block of a server-backed world: the decoded player data of its three
// sub-blocks with, per sub-block, the version held, the progress of the
// cache read, of the server request and of an upload. Owned by the world's
// RemoteBlockManager, listened to by the remote area operators. Main thread
// only. Pooled: a handle taken again starts with every state Nil, every
// version and batch id 0.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "home/format/persistent_data.h"
#include "home/world_data/ref_pool_manager.h"

namespace home {

class BlockData;
class ObjectBlock;
class RemoteBlockManager;
class RemoteBlockDataHandle;

enum class LocalDataState : int32_t { Nil = 0, Loading = 1, Finish = 2 };
enum class RemoteDataState : int32_t { Nil = 0, Requesting = 1, Finish = 2 };
enum class SyncDataState : int32_t { Nil = 0, Converting = 1, Waiting = 2, UpLoading = 3, Finish = 4 };

class ILocalDataHandleListener {
public:
    virtual ~ILocalDataHandleListener() = default;
    virtual bool Valid() const = 0;
    virtual void OnLocalDataFinish(RemoteBlockDataHandle& handle, ObjectBlockType type) = 0;
};
class IRemoteDataHandleListener {
public:
    virtual ~IRemoteDataHandleListener() = default;
    virtual bool Valid() const = 0;
    virtual void OnRemoteDataFinish(RemoteBlockDataHandle& handle, ObjectBlockType type) = 0;
};

// A copy of a sub-block's records and extend data as they stand now, for a save.
std::unique_ptr<PersistentData> SnapshotSubBlock(const ObjectBlock& block, int32_t worldId);

class RemoteBlockDataHandle final : public IRefPoolReset {
public:
    static constexpr int kTypes = 3;
    static constexpr ObjectBlockType kSubBlockTypes[kTypes] = {ObjectBlockType::Terrain, ObjectBlockType::Wall,
                                                               ObjectBlockType::Build};

    ~RemoteBlockDataHandle() override { ReleaseAll(); }

    void Init(uint64_t blockId, RemoteBlockManager* manager);
    void LoadLocalBlockData();
    bool CheckRemoteVersion();

    void RegisterLocalListener(ILocalDataHandleListener* listener);
    void RegisterRemoteListener(IRemoteDataHandleListener* listener);
    void UnregisterLocalListener(ILocalDataHandleListener* listener);
    void UnregisterRemoteListener(IRemoteDataHandleListener* listener);

    void SetLocalDataState(ObjectBlockType type, LocalDataState state);
    void SetRemoteDataState(ObjectBlockType type, RemoteDataState state);
    LocalDataState GetLocalDataState(ObjectBlockType type) const { return _localDataState[Index(type)]; }
    RemoteDataState GetRemoteDataState(ObjectBlockType type) const { return _remoteDataState[Index(type)]; }

    // The handle owns the record from now on; its type picks the slot.
    void SetData(std::unique_ptr<PersistentData> data);
    PersistentData* GetData(ObjectBlockType type) const { return _results[Index(type)].get(); }
    uint32_t GetVersion(ObjectBlockType type) const { return _versions[Index(type)]; }
    // The newest record of a sub-block: the one a save handed to the parser
    // while its conversion is under way, else the stored one. Blocks are set
    // up and reset from it, so a reset just after a save keeps that save.
    const PersistentData* LatestData(ObjectBlockType type) const {
        const auto& saving = _saving[Index(type)];
        return saving ? saving.get() : GetData(type);
    }
    uint32_t LatestVersion(ObjectBlockType type) const {
        const auto& saving = _saving[Index(type)];
        return saving ? saving->Version() : GetVersion(type);
    }
    // A save's conversion failed: the stored record is the newest again.
    void DropSaving(ObjectBlockType type);
    uint64_t GetPersistentBlockId(ObjectBlockType type) const;

    bool CheckBlockPersistentValidity(const BlockData& blockData) const;
    void AutoSaveBlockData(uint32_t batchId, const BlockData& blockData);

    void SetSyncBytes(ObjectBlockType type, std::vector<uint8_t> bytes, uint32_t batchId);
    const std::optional<std::vector<uint8_t>>& GetSyncBytes(ObjectBlockType type) const { return _syncBytes[Index(type)]; }
    uint32_t GetBatchId(ObjectBlockType type) const { return _batchIds[Index(type)]; }
    void ResetBatchId(ObjectBlockType type);
    // Now is the frame clock's time, for the upload time-out.
    void StartSyncRequest(ObjectBlockType type, double now = 0);
    double UploadStartedAt(ObjectBlockType type) const { return _uploadStarted[Index(type)]; }
    void SyncFinish(ObjectBlockType type, bool success);
    SyncDataState GetSyncDataState(ObjectBlockType type) const { return _syncServerStates[Index(type)]; }
    // (number Converting, number Waiting)
    std::pair<int32_t, int32_t> CalSyncServerStateCount() const;

    void AddReferenceCount() { ++_referenceCount; }
    void SubReferenceCount() {
        if (_referenceCount > 0) --_referenceCount;
    }
    uint32_t ReferenceCount() const { return _referenceCount; }
    uint64_t BlockId() const { return _blockId; }
    bool LocalFinish() const;
    bool RemoteFinish() const;
    bool Valid() const { return LocalFinish() && RemoteFinish(); }
    bool NeedSyncServer() const;
    bool GetDataApplicationValid(ObjectBlockType type) const {
        return GetLocalDataState(type) == LocalDataState::Finish && GetRemoteDataState(type) != RemoteDataState::Requesting;
    }

    void Reset() override { ReleaseAll(); }
    void Destroy() override {}
    void OnRecycle() override { ReleaseAll(); }

    static size_t Index(ObjectBlockType type) { return static_cast<size_t>(type) % kTypes; }

private:
    void ReleaseAll();
    void Trace(const std::string& text) const;

    uint64_t _blockId = 0;
    std::array<std::unique_ptr<PersistentData>, kTypes> _results;
    std::array<std::unique_ptr<PersistentData>, kTypes> _saving;
    std::array<LocalDataState, kTypes> _localDataState{};
    std::array<RemoteDataState, kTypes> _remoteDataState{};
    std::array<std::optional<std::vector<uint8_t>>, kTypes> _syncBytes;
    std::array<uint32_t, kTypes> _batchIds{};
    std::array<SyncDataState, kTypes> _syncServerStates{};
    std::array<uint32_t, kTypes> _versions{};
    std::array<double, kTypes> _uploadStarted{};
    RemoteBlockManager* _remoteBlockManager = nullptr;
    uint32_t _referenceCount = 0;
    std::vector<IRemoteDataHandleListener*> _remoteListeners;  // in registration order
    std::vector<ILocalDataHandleListener*> _localListeners;
};

}  // namespace home
