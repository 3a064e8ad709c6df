/*
 * Owns the handles of a world's blocks and moves their data between the local cache, the parser
 * and the server. A requested block is first read from the cache, and a server copy is asked for
 * when the cached version does not match. LateUpdate drives the rest each frame: it takes in
 * parser results, sends queued requests and, in the player's own home, uploads finished saves and
 * removes idle handles. Nothing runs there until Init has completed. Work that waits on the cache
 * checks a shared alive flag afterwards, since the manager may have been disposed meanwhile.
 */
#include "home/remote/remote_block_manager.h"

#include <algorithm>
#include <exception>

#include "engine/time.h"
#include "home/world_data/world_data.h"
#include "net/bh_network_manager.h"
#include "net/event_dispatch.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"
#include "runtime/logging/debug.h"

namespace home {

using Framework::Tasks::Task;
namespace Protocol = Com::Orvane::Tessily::Protocol;
using QuorNetwork::BH_NetworkManager;
using QuorNetwork::EventConst;
using QuorNetwork::EventDispatch;
using QuorNetwork::EventHandler;

namespace {

// Init and Dispose both build the handler here, so the one removed has the same owner and name as
// the one added.
EventHandler LoadAnswerHandler(RemoteBlockManager* m) {
    return EventHandler::Make<Protocol::OuterResponsePacket>(
        m, "OnReceiveGetSceneObjs", [m](Protocol::OuterResponsePacket p) { m->OnReceiveGetSceneObjs(p); });
}

// Unpacks the type and, if asked, the plain block id under which the handles are indexed. The
// world part is dropped.
ObjectBlockType SubBlockTypeOf(uint64_t persistentBlockId, uint64_t* blockId = nullptr) {
    int32_t world = 0;
    ObjectBlockType type = ObjectBlockType::Terrain;
    const uint64_t block = Utility::UnpackPersistentBlockId(persistentBlockId, world, type);
    if (blockId) *blockId = block;
    return type;
}

// Unscaled time, so a slowed or paused game clock does not stretch the request and upload
// time-outs.
double FrameNow() { return engine::Time::unscaledTime(); }

// A stored copy of one sub-block, to be decoded into its handle.
ParseObjectPtr ByteToPersistentDataCmd(uint64_t persistentBlockId, std::vector<uint8_t> bytes) {
    auto cmd = std::make_shared<ParseObject>();
    cmd->cmdType = ParseType::ByteToPersistentData;
    cmd->persistentBlockIds = std::vector<uint64_t>{persistentBlockId};
    cmd->bytes = std::move(bytes);
    return cmd;
}
}  // namespace

// The order matters: the instance is used only after HasInstance has confirmed it.
bool RemoteBlockManager::LoggedIn() {
    return UseServer.load() && BH_NetworkManager::HasInstance() &&
           BH_NetworkManager::Instance()->LoginProcess().IsLoginSuccess();
}

// Changes when a connection ends, which lets a request tell whether the connection it was sent on
// is still the current one. It is 0 without a network manager.
uint64_t RemoteBlockManager::ConnectionSerial() {
    return BH_NetworkManager::HasInstance() ? BH_NetworkManager::Instance()->LastConnectionEnd().serial : 0;
}

Task<void> RemoteBlockManager::Init(WorldData* worldData, int32_t worldId, int64_t userId, int64_t friendUserId,
                                    INewHomeSystemDataManager* dataManager) {
    _userId = userId;
    _friendUserId = friendUserId;
    _worldData = worldData;
    // A given world decides the id; the parameter counts only without one.
    _worldId = worldData ? worldData->WorldID() : worldId;
    _dataManager = dataManager;
    _remoteBlockParser.Init(_worldId);
    _remoteBlockParser.RegisterListener(this);
    EventDispatch::Instance().AddEvent(static_cast<EventConst>(kLoadResponse), LoadAnswerHandler(this));
    EventDispatch::Instance().AddEvent(static_cast<EventConst>(kLoadTargetResponse), LoadAnswerHandler(this));
    _handlersAdded = true;
    // The copy is tested after the wait instead of the member, because the manager itself may be
    // gone by then.
    auto alive = _alive;
    auto init = _localBlockCacheManager.Init(userId, friendUserId, _worldId);
    co_await init;
    if (!*alive) co_return;
    // Set last: until the cache is ready, LateUpdate does nothing and server answers are ignored.
    _valid = true;
}

// Both flags fall first, so that anything resumed or called back from here on stops early. Handles
// are released after the cache and the parser have been shut down. The handler flag keeps a second
// call from removing the handlers again.
void RemoteBlockManager::Dispose() {
    _valid = false;
    *_alive = false;
    if (_handlersAdded) {
        _handlersAdded = false;
        for (int32_t c : {kLoadResponse, kLoadTargetResponse}) {
            try {
                EventDispatch::Instance().RemoveEvent(static_cast<EventConst>(c), LoadAnswerHandler(this));
            } catch (const std::logic_error&) {
                // A bus reset for tests may have taken the handlers already.
            }
        }
    }
    _localBlockCacheManager.Dispose();
    _remoteBlockParser.Dispose();
    while (!_blockDatas.empty()) RemoveHandle(_blockDatas.size() - 1);
    _requestLists.clear();
    _requestPersistentBlockIds.clear();
}

void RemoteBlockManager::Note(const std::string& text) const {
    Debug::Log(text);
    if (_observer) _observer(text);
}

void RemoteBlockManager::AddTraceMsg(const std::string& text) const {
    if (_dataManager) _dataManager->AddTraceMsg(text);
}

// Returns null for an unknown block. Code that resumes after a wait or handles an answer looks the
// handle up again here, as it may have been removed in between.
RemoteBlockDataHandle* RemoteBlockManager::GetBlockData(uint64_t blockId) const {
    auto it = _blockIndex.find(blockId);
    return it == _blockIndex.end() ? nullptr : _blockDatas[it->second];
}

// A known block is checked against the server version, and a new one starts its cache read. The
// result may therefore still be loading; callers learn of the end through the handle's states or
// listeners.
RemoteBlockDataHandle* RemoteBlockManager::RequestOrGetBlockData(uint64_t blockId) {
    if (auto* handle = GetBlockData(blockId)) {
        handle->CheckRemoteVersion();
        return handle;
    }
    auto* handle = TakeFromIsoPool<RemoteBlockDataHandle>();
    handle->Init(blockId, this);
    // Indexed before the load starts, because the load finds its handle again by block id.
    _blockIndex[blockId] = _blockDatas.size();
    _blockDatas.push_back(handle);
    handle->LoadLocalBlockData();
    return handle;
}

// Later handles move down one place, so their index entries are rewritten. Removing 1 from A, B, C
// leaves C at 1.
void RemoteBlockManager::RemoveHandle(size_t index) {
    RemoteBlockDataHandle* handle = _blockDatas[index];
    // The id has to be read before the handle is given back, since releasing a handle sets its id
    // to 0.
    _blockIndex.erase(handle->BlockId());
    _blockDatas.erase(_blockDatas.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = index; i < _blockDatas.size(); ++i) _blockIndex[_blockDatas[i]->BlockId()] = i;
    // Without a pool there is nowhere to return the handle, so it is deleted here.
    if (RefPool<RemoteBlockDataHandle>::Instance() != nullptr)
        RefPool<RemoteBlockDataHandle>::Recycle(handle);
    else
        delete handle;
}

// Version 0 stands for no server copy. Without a data manager it is what every block gets, so no
// request follows from it.
uint32_t RemoteBlockManager::GetRemoteVersion(uint64_t persistentBlockId) const {
    return _dataManager ? _dataManager->GetVersionByTpId(FriendAccess(), Tp(), persistentBlockId) : 0;
}

// Only marks and queues the sub-block; BatchRequestBlock sends it. The Requesting state prevents a
// second entry for the same sub-block while one is pending.
bool RemoteBlockManager::RequestRemoteBlockData(RemoteBlockDataHandle& handle, ObjectBlockType type) {
    if (handle.GetRemoteDataState(type) == RemoteDataState::Requesting) return false;
    handle.SetRemoteDataState(type, RemoteDataState::Requesting);
    const uint64_t id = handle.GetPersistentBlockId(type);
    _requestPersistentBlockIds.push_back(id);
    Debug::Log("RequestRemoteBlockData " + std::to_string(id));
    return true;
}

void RemoteBlockManager::LoadLocalBlockData(RemoteBlockDataHandle& handle, ObjectBlockType type) {
    // Passes the block id and not the handle, which may be recycled while the read is running.
    LoadLocalBlockDataAsync(handle.BlockId(), type);
}

Task<void> RemoteBlockManager::LoadLocalBlockDataAsync(uint64_t blockId, ObjectBlockType type) {
    auto alive = _alive;
    const uint64_t id = Utility::GetPersistentBlockId(blockId, _worldId, type);
    // Read before the wait, so the row is judged against the server version known when the load
    // began.
    const uint32_t server = GetRemoteVersion(id);
    std::optional<BlockBytesSQLiteData> row;
    try {
        auto read = _localBlockCacheManager.GetBlockByteCacheAsync(id);
        row = co_await read;
    } catch (const std::exception& e) {
        // A failed read is a read without a row: the server's copy is asked for.
        Debug::LogError("LoadLocalBlockData " + std::to_string(id) + " cache read failed: " + e.what());
    }
    // After the wait, members may be touched only if the manager still lives.
    if (!*alive || !_valid) co_return;
    auto* handle = GetBlockData(blockId);
    if (!handle) co_return;
    // Only an exact match is used. A row of version 4 against server version 5 is passed over, and
    // so is a row newer than the server's.
    if (row && row->version == server) {
        auto cmd = ByteToPersistentDataCmd(id, std::move(row->bytes));
        // Tells the result handler to turn to the server's copy if these bytes cannot be decoded.
        cmd->fromCache = true;
        _remoteBlockParser.AddParseCmd(std::move(cmd));
        co_return;
    }
    LoadServerCopy(*handle, type, id, server);
}

void RemoteBlockManager::LoadServerCopy(RemoteBlockDataHandle& handle, ObjectBlockType type, uint64_t persistentBlockId,
                                        uint32_t server) {
    // With no server behind the home, the script side's saved copy is the
    // server's: a cache that missed it (a run killed before its write ended)
    // must not leave the block empty.
    if (server != 0 && !UseServer.load() && _dataManager != nullptr) {
        if (auto bytes = _dataManager->GetBlockBytesByTpId(FriendAccess(), Tp(), persistentBlockId)) {
            // This call copies the bytes and the next one moves them away, so the two cannot
            // change places.
            SaveRemoteBlockData(persistentBlockId, server, *bytes);
            // Not marked as coming from the cache. If this copy fails to decode, the sub-block
            // simply finishes, instead of coming back here and looping.
            _remoteBlockParser.AddParseCmd(ByteToPersistentDataCmd(persistentBlockId, std::move(*bytes)));
            return;
        }
    }
    // The cache read is over even though it brought no record. With server version 0 nothing more
    // follows; otherwise the remote request continues the load.
    handle.SetLocalDataState(type, LocalDataState::Finish);
    if (server != 0) RequestRemoteBlockData(handle, type);
}

void RemoteBlockManager::SaveRemoteBlockData(uint64_t persistentBlockId, uint32_t version, std::vector<uint8_t> bytes) {
    SaveRemoteBlockDataAsync(persistentBlockId, version, std::move(bytes));
}

Task<void> RemoteBlockManager::SaveRemoteBlockDataAsync(uint64_t persistentBlockId, uint32_t version,
                                                        std::vector<uint8_t> bytes) {
    auto alive = _alive;
    // Raised before the wait and lowered after success and failure alike, so it equals the number
    // of writes still running.
    ++_pendingCacheWrites;
    Note("SaveRemoteBlockData " + std::to_string(persistentBlockId) + " version " + std::to_string(version));
    try {
        auto write = _localBlockCacheManager.SetBlockByteCacheAsync(persistentBlockId, version, std::move(bytes));
        co_await write;
    } catch (const std::exception& e) {
        // A failed write is logged and not repeated.
        Debug::LogError("SaveRemoteBlockData " + std::to_string(persistentBlockId) + " failed: " + e.what());
    }
    // The counter belongs to the manager, so it is left alone once that is disposed.
    if (*alive) --_pendingCacheWrites;
}

void RemoteBlockManager::RequeueStaleRequests() {
    // A lost answer would hold its sub-blocks in Requesting, and every save with them.
    if (_requestLists.empty()) return;
    const uint64_t serial = ConnectionSerial();
    const double now = FrameNow();
    const double timeout = RequestTimeoutSeconds.load();
    for (auto it = _requestLists.begin(); it != _requestLists.end();) {
        // An answer cannot be expected on a connection that has ended, so such a request is
        // repeated without waiting for the time-out.
        const bool reconnected = it->second.connection != serial;
        // If the time-out were 15 seconds, a request sent at 10 would stay until just before 25
        // and be repeated from 25 on.
        if (!reconnected && now - it->second.sentAt < timeout) {
            ++it;
            continue;
        }
        Debug::LogWarning("BatchRequestBlock request " + std::to_string(it->first) +
                          (reconnected ? " outlived its connection" : " timed out") + ", sent again");
        // The ids go straight back into the queue. Their handles are still Requesting, so
        // RequestRemoteBlockData would refuse them.
        for (uint64_t id : it->second.ids) _requestPersistentBlockIds.push_back(id);
        // With the entry gone, a late answer to the old sequence id finds no match and is ignored.
        it = _requestLists.erase(it);
    }
}

void RemoteBlockManager::BatchRequestBlock() {
    // Before login the ids stay queued and go out in a later frame.
    if (_requestPersistentBlockIds.empty() || !LoggedIn()) return;
    auto* network = BH_NetworkManager::Instance();
    Protocol::HomeLoadDataRequest request;
    request.set_version(_dataManager ? _dataManager->GetCommonVersion() : std::string());
    // A target other than 0 asks for a friend's home and selects the other request code when
    // sending.
    const int64_t target = _dataManager ? _dataManager->GetCurFriendUserId() : 0;
    request.set_targetid(target);
    auto& ids = (*request.mutable_tpids())[Tp()];
    Request entry;
    std::string text;
    std::unordered_set<uint64_t> seen;
    for (uint64_t id : _requestPersistentBlockIds) {
        uint64_t blockId = 0;
        SubBlockTypeOf(id, &blockId);
        // Drops ids whose block has been removed and repeated ones. From A, B, A with B removed,
        // only A is sent.
        if (!GetBlockData(blockId) || !seen.insert(id).second) continue;
        ids.add_ids(static_cast<int64_t>(id));
        entry.ids.push_back(id);
        text += std::to_string(id) + ",";
    }
    _requestPersistentBlockIds.clear();
    // Everything queued was dropped, so no empty request is sent.
    if (entry.ids.empty()) return;
    const uint32_t sequenceId = network->GetSequenceId();
    Note("BatchRequestBlock GetBlockDataRequest " + std::to_string(sequenceId) + " : " + text);
    // Connection and time are noted for RequeueStaleRequests, and the entry is stored before
    // sending so that the answer can be matched by sequence id.
    entry.connection = ConnectionSerial();
    entry.sentAt = FrameNow();
    _requestLists[sequenceId] = std::move(entry);
    network->SendProtoBufMessage(QuorNetwork::Sockets::ProtoData::EncodeKeptOuterRequestPacket(
        target != 0 ? kLoadTargetRequest : kLoadRequest, Protocol::ProtoUtil::WireBytes(request), sequenceId, false, false));
}

// Takes answers for both the own and the friend's home. The sequence id decides whether an answer
// belongs to an open request; others are ignored.
void RemoteBlockManager::OnReceiveGetSceneObjs(const Protocol::OuterResponsePacket& packet) {
    Note("BatchRequestBlock GetBlockDataResponse " + std::to_string(packet.sequenceid()) + " : " +
         std::to_string(packet.statuscode()));
    if (!_valid) return;
    auto it = _requestLists.find(packet.sequenceid());
    if (it == _requestLists.end()) return;
    // Moved out before the entry is erased, because the ids are needed below.
    Request entry = std::move(it->second);
    _requestLists.erase(it);
    // A refused request ends as Finish without new data, which frees the waiting listeners and
    // saves. The held version stays as it was, so a later CheckRemoteVersion can ask again.
    if (packet.statuscode() != 0) {
        for (uint64_t id : entry.ids) {
            uint64_t blockId = 0;
            const auto type = SubBlockTypeOf(id, &blockId);
            if (auto* handle = GetBlockData(blockId)) handle->SetRemoteDataState(type, RemoteDataState::Finish);
        }
        return;
    }
    auto cmd = std::make_shared<ParseObject>();
    cmd->cmdType = ParseType::Remote;
    cmd->byteString = packet.serialized();
    // The ids travel with the command, so a failed parse can still end the request of every
    // sub-block in it. Until then they remain Requesting.
    cmd->persistentBlockIds = std::move(entry.ids);
    _remoteBlockParser.AddParseCmd(std::move(cmd));
}

// Brings a parser result back into its handle. A failure must end whatever state the command had
// left open, or the sub-block would wait without end. A success stores the record first and
// changes states afterwards. The cache is written even if the handle has been removed meanwhile.
void RemoteBlockManager::OnParseResultProcess(const ParseObjectPtr& parseObject) {
    auto& o = *parseObject;
    if (o.result != ParseResult::Success) {
        if (o.persistentBlockIds)
            for (uint64_t id : *o.persistentBlockIds) {
                uint64_t blockId = 0;
                const auto type = SubBlockTypeOf(id, &blockId);
                auto* handle = GetBlockData(blockId);
                // The block was removed while the parser worked, so there is no state left to end.
                if (!handle) continue;
                if (o.cmdType == ParseType::ByteToPersistentData && o.fromCache)
                    LoadServerCopy(*handle, type, id, GetRemoteVersion(id));  // its copy replaces the cache's
                else if (o.cmdType == ParseType::ByteToPersistentData || o.cmdType == ParseType::ByteToPersistentDataAndSync)
                    handle->SetLocalDataState(type, LocalDataState::Finish);
                else if (o.cmdType == ParseType::Remote)
                    handle->SetRemoteDataState(type, RemoteDataState::Finish);
                else if (o.cmdType == ParseType::PersistentDataToByte && handle->GetSyncDataState(type) == SyncDataState::Converting) {
                    handle->SyncFinish(type, false);  // not encodable: back to the block's unsaved state
                    handle->DropSaving(type);
                }
            }
        o.Dispose();
        return;
    }
    // A successful Remote command has no record of its own to store, and the request state is left
    // alone here. It turns to Finish in the ByteToPersistentDataAndSave case.
    if (o.cmdType == ParseType::Remote || !o.datas) {
        o.Dispose();
        return;
    }
    // Id and version are read now because the record is moved into the handle below.
    const uint64_t id = o.datas->BlockId();
    uint64_t blockId = 0;
    const auto type = SubBlockTypeOf(id, &blockId);
    const uint32_t version = o.datas->Version();
    auto* handle = GetBlockData(blockId);
    switch (o.cmdType) {
        case ParseType::PersistentDataToByte:
            SaveRemoteBlockData(id, version, *o.bytes);
            if (handle) {
                // Stored before the bytes are queued: SetData sets the version that the upload
                // will be labelled with and drops the snapshot kept for the save.
                handle->SetData(std::move(o.datas));
                handle->SetSyncBytes(type, std::move(*o.bytes), o.batchId);
            }
            break;
        case ParseType::ByteToPersistentData:
            if (handle) {
                // Data before state, since SetLocalDataState calls the listeners at once and they
                // may read the record.
                handle->SetData(std::move(o.datas));
                handle->SetLocalDataState(type, LocalDataState::Finish);
            }
            break;
        case ParseType::ByteToPersistentDataAndSync:
            if (handle) {
                handle->SetData(std::move(o.datas));
                handle->SetLocalDataState(type, LocalDataState::Finish);
                // The loaded record is also queued for upload, with the batch id its command
                // carried.
                handle->SetSyncBytes(type, std::move(*o.bytes), o.batchId);
            }
            break;
        case ParseType::ByteToPersistentDataAndSave:
            // Puts the server's copy into the cache, so the next load can find a matching version
            // there.
            SaveRemoteBlockData(id, version, *o.bytes);
            if (handle) {
                handle->SetData(std::move(o.datas));
                handle->SetRemoteDataState(type, RemoteDataState::Finish);
            }
            break;
        case ParseType::Remote: break;
    }
    o.Dispose();
}

// The order lets work move on within one frame: parser results come first, then stale requests are
// queued again, then the queue is sent. A friend's home stops there, without uploads or removal of
// handles.
void RemoteBlockManager::LateUpdate(BatchSaveMap* batchMap) {
    if (!_valid) return;
    _remoteBlockParser.LateUpdate();
    RequeueStaleRequests();
    BatchRequestBlock();
    if (FriendAccess()) return;
    // Runs before the states are collected, so an upload that timed out is Waiting again and can
    // leave in this same frame.
    EndTimedOutUploads();
    bool ready = true;
    std::vector<RemoteBlockDataHandle*> waiting;
    UpdateDataValidity(ready, waiting);
    // One conversion still running in a valid handle holds back all uploads of this frame, so
    // saves of one batch are not split across frames by it.
    if (ready && !waiting.empty()) SyncDataToServer(waiting, batchMap);
}

// Sorts the handles into those with bytes to send and those no longer needed. Handles still
// loading are left out entirely.
void RemoteBlockManager::UpdateDataValidity(bool& ready, std::vector<RemoteBlockDataHandle*>& waiting) {
    ready = true;
    std::vector<size_t> remove;
    for (size_t i = 0; i < _blockDatas.size(); ++i) {
        auto* handle = _blockDatas[i];
        if (!handle->Valid()) continue;
        if (handle->NeedSyncServer()) {
            // A handle can count for both: with one sub-block Converting and one Waiting it is
            // listed, yet ready becomes false.
            const auto [converting, waits] = handle->CalSyncServerStateCount();
            if (converting > 0) ready = false;
            if (waits > 0) waiting.push_back(handle);
        } else if ((!_worldData || !_worldData->IsChangedBlock(handle->BlockId())) && handle->ReferenceCount() == 0) {
            // Nothing to upload, no changes in the world and no references. Removal is put off
            // because it would shift the list being walked.
            remove.push_back(i);
        }
    }
    // From the back, so the remaining indices stay right. With 1 and 4 marked, 4 goes first and 1
    // still names the same handle.
    for (auto it = remove.rbegin(); it != remove.rend(); ++it) RemoveHandle(*it);
}

void RemoteBlockManager::SyncDataToServer(const std::vector<RemoteBlockDataHandle*>& blocks, BatchSaveMap* batchMap) {
    const bool loggedIn = LoggedIn();
    std::vector<HomeSaveDataStruct> direct;
    for (auto* handle : blocks) {
        for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
            if (handle->GetSyncDataState(type) != SyncDataState::Waiting) continue;
            // Kept in a local because the handle's batch id is reset further down, before the
            // record is sorted into its batch.
            const uint32_t batchId = handle->GetBatchId(type);
            // Without a login only batches leave (the script side holds them).
            if (!loggedIn && (batchId == 0 || !batchMap)) continue;
            HomeSaveDataStruct record;
            record.tp = Tp();
            record.id = static_cast<int64_t>(handle->GetPersistentBlockId(type));
            record.data = handle->GetSyncBytes(type).value_or(std::vector<uint8_t>{});
            // The acknowledgement is compared with this version later.
            record.version = handle->GetVersion(type);
            handle->StartSyncRequest(type, FrameNow());
            // The batch id is used once. If this upload fails, the repetition has batch id 0 and
            // goes out directly.
            handle->ResetBatchId(type);
            Note("SyncDataToServer " + std::to_string(record.id) + " version " + std::to_string(record.version) +
                 " batch " + std::to_string(batchMap ? batchId : 0));
            if (batchMap && batchId != 0)
                (*batchMap)[batchId].push_back(std::move(record));
            else
                direct.push_back(std::move(record));
        }
    }
    // Each stays UpLoading until acknowledged: taken as saved when sent, a lost send would lose the edits.
    if (direct.empty() || !_dataManager) return;
    try {
        _dataManager->AddModifySceneDataToMsgQueue(direct);
    } catch (const std::exception& e) {
        // Not handed over: the upload time-out sends them again.
        Debug::LogError(std::string("SyncDataToServer hand-over failed: ") + e.what());
    }
}

// Returns uploads without an acknowledgement to Waiting, bytes included. If the time-out were 30
// seconds, an upload started at 100 would be returned from 130 on.
void RemoteBlockManager::EndTimedOutUploads() {
    const double now = FrameNow();
    const double timeout = UploadTimeoutSeconds.load();
    for (auto* handle : _blockDatas)
        for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes)
            if (handle->GetSyncDataState(type) == SyncDataState::UpLoading && now - handle->UploadStartedAt(type) >= timeout) {
                Debug::LogWarning("SyncDataToServer " + std::to_string(handle->GetPersistentBlockId(type)) +
                                  " not acknowledged in time, sent again");
                handle->SyncFinish(type, false);
            }
}

// Counts only while the sub-block is UpLoading. If a newer save has moved it on to Converting or
// Waiting, an acknowledgement for the older one must not mark it finished.
void RemoteBlockManager::SetBlockSyncFinishState(uint64_t persistentBlockId, uint32_t version, bool success) {
    uint64_t blockId = 0;
    const auto type = SubBlockTypeOf(persistentBlockId, &blockId);
    auto* handle = GetBlockData(blockId);
    if (!handle || handle->GetSyncDataState(type) != SyncDataState::UpLoading) return;
    // Acknowledging version 5 while version 6 is held counts as a failure, so the held version is
    // sent again.
    handle->SyncFinish(type, success && version == handle->GetVersion(type));
}

// A block version reported by the server is taken as a successful acknowledgement.
void RemoteBlockManager::SetBlockSyncFinishState(const Protocol::BlockVersion& version) {
    SetBlockSyncFinishState(static_cast<uint64_t>(version.blockid()), version.version(), true);
}

}  // namespace home
