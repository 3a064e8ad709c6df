#pragma once
// The server side of a server-backed world: one handle per block in use; per
// sub-block a cache read first, then, when the cached copy is missing or
// stale, at most one batched load request per frame (37002, or 37014 with
// the friend as target), the answers (37003, 37015) decoded by the parse
// worker and written back to the cache, and the uploads of edited sub-blocks.
// Main thread only.
//
// An answer is taken only for a request still outstanding on the current
// connection, paired by its sequence id; requests outlived by a reconnect or
// by the request time-out are sent again. An upload stays
// UpLoading until the script side acknowledges it or the upload time-out
// passes, then waits to be sent again.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "home/remote/i_new_home_system_data_manager.h"
#include "home/remote/local_block_cache_manager.h"
#include "home/remote/remote_block_data_handle.h"
#include "home/remote/remote_block_parser.h"
#include "runtime/core/task.h"

namespace Com::Orvane::Tessily::Protocol {
class OuterResponsePacket;
class BlockVersion;
}  // namespace Com::Orvane::Tessily::Protocol

namespace home {

class WorldData;

// Batch id → the records of that batch, filled by the late update.
using BatchSaveMap = std::map<uint32_t, std::vector<HomeSaveDataStruct>>;

class RemoteBlockManager final : public IParseResultProcess {
public:
    static constexpr int32_t kLoadRequest = 37002, kLoadResponse = 37003;
    static constexpr int32_t kLoadTargetRequest = 37014, kLoadTargetResponse = 37015;
    // Settings: seconds of the frame clock an answer, and an acknowledged
    // upload, may take before it is sent again.
    static inline std::atomic<double> RequestTimeoutSeconds{15.0};
    static inline std::atomic<double> UploadTimeoutSeconds{30.0};
    // Setting: false leaves the server out even while logged in, for a host
    // that keeps the server's copy of the blocks itself; they then wait, as
    // while logged out, for that host to take them.
    static inline std::atomic<bool> UseServer{true};

    RemoteBlockManager() = default;
    ~RemoteBlockManager() override { Dispose(); }
    RemoteBlockManager(const RemoteBlockManager&) = delete;
    RemoteBlockManager& operator=(const RemoteBlockManager&) = delete;

    // worldData may be null (no changed-block test); worldId is used when it is.
    Framework::Tasks::Task<void> Init(WorldData* worldData, int32_t worldId, int64_t userId, int64_t friendUserId,
                                      INewHomeSystemDataManager* dataManager);
    void Dispose();
    void LateUpdate(BatchSaveMap* batchMap);

    RemoteBlockDataHandle* RequestOrGetBlockData(uint64_t blockId);
    RemoteBlockDataHandle* GetBlockData(uint64_t blockId) const;
    bool RequestRemoteBlockData(RemoteBlockDataHandle& handle, ObjectBlockType type);
    uint32_t GetRemoteVersion(uint64_t persistentBlockId) const;
    void LoadLocalBlockData(RemoteBlockDataHandle& handle, ObjectBlockType type);
    void SaveRemoteBlockData(uint64_t persistentBlockId, uint32_t version, std::vector<uint8_t> bytes);
    void SetBlockSyncFinishState(uint64_t persistentBlockId, uint32_t version, bool success);
    void SetBlockSyncFinishState(const Com::Orvane::Tessily::Protocol::BlockVersion& version);
    void OnReceiveGetSceneObjs(const Com::Orvane::Tessily::Protocol::OuterResponsePacket& packet);

    bool Valid() const override { return _valid; }
    void OnParseResultProcess(const ParseObjectPtr& parseObject) override;

    RemoteBlockParser& GetRemoteBlockParser() { return _remoteBlockParser; }
    LocalBlockCacheManager& GetLocalBlockCacheManager() { return _localBlockCacheManager; }
    int32_t WorldId() const { return _worldId; }
    bool FriendAccess() const { return _friendUserId != 0 && _friendUserId != _userId; }
    int32_t Tp() const { return _worldId == 0 ? 10001 : _worldId + 10000; }
    void AddTraceMsg(const std::string& text) const;
    size_t OutstandingRequests() const { return _requestLists.size(); }
    size_t HandleCount() const { return _blockDatas.size(); }
    // Cache writes started and not yet finished (tests wait for them).
    int32_t PendingCacheWrites() const { return _pendingCacheWrites; }
    // Hears every request, answer, cache write and upload, as logged.
    void SetObserver(std::function<void(std::string_view)> observer) { _observer = std::move(observer); }

private:
    struct Request {
        std::vector<uint64_t> ids;
        uint64_t connection = 0;  // the connection it went out on
        double sentAt = 0;
    };
    Framework::Tasks::Task<void> LoadLocalBlockDataAsync(uint64_t blockId, ObjectBlockType type);
    // A sub-block the cache holds no whole copy of at the server's version:
    // the script side's saved copy when no server is behind the home, else
    // asked of the server.
    void LoadServerCopy(RemoteBlockDataHandle& handle, ObjectBlockType type, uint64_t persistentBlockId, uint32_t server);
    Framework::Tasks::Task<void> SaveRemoteBlockDataAsync(uint64_t persistentBlockId, uint32_t version,
                                                          std::vector<uint8_t> bytes);
    void RequeueStaleRequests();
    void BatchRequestBlock();
    void UpdateDataValidity(bool& ready, std::vector<RemoteBlockDataHandle*>& waiting);
    void SyncDataToServer(const std::vector<RemoteBlockDataHandle*>& blocks, BatchSaveMap* batchMap);
    void EndTimedOutUploads();
    void RemoveHandle(size_t index);
    void Note(const std::string& text) const;
    static bool LoggedIn();
    static uint64_t ConnectionSerial();

    std::vector<RemoteBlockDataHandle*> _blockDatas;  // in the order taken
    std::unordered_map<uint64_t, size_t> _blockIndex;
    std::map<uint32_t, Request> _requestLists;
    std::vector<uint64_t> _requestPersistentBlockIds;  // in the order asked
    LocalBlockCacheManager _localBlockCacheManager;
    RemoteBlockParser _remoteBlockParser;
    WorldData* _worldData = nullptr;
    INewHomeSystemDataManager* _dataManager = nullptr;
    bool _valid = false;
    bool _handlersAdded = false;
    int32_t _worldId = 0;
    int64_t _userId = 0;
    int64_t _friendUserId = 0;
    int32_t _pendingCacheWrites = 0;
    std::function<void(std::string_view)> _observer;
    // Outlives the manager for the cache reads and writes still running.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace home
