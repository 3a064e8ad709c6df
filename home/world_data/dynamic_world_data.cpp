/*
 * Queues edits to the world, applies them to the loaded blocks batch by batch, saves the changed
 * blocks and reports a finished batch to its callback. SubmitModifyData tags a record with the
 * open batch, Update applies the front of the queue, and LateUpdate saves the changed blocks and
 * picks up finished results. _curModifyDataBatchId names the batch that is applied but not yet
 * reported; while it is not 0, no further records are applied. Records outside a batch carry id 0
 * and have no callback.
 */
#include "home/world_data/dynamic_world_data.h"

#include <algorithm>

#include "engine/time.h"
#include "home/remote/i_new_home_system_data_manager.h"
#include "home/terrain/iso_world_recorder.h"
#include "runtime/logging/debug.h"

namespace home {

namespace {
std::string Str(uint64_t v) { return std::to_string(v); }
}  // namespace

void DynamicWorldData::InitInternal(int64_t userId, int64_t friendUserId) {
    _remoteSystemOwnedBuildManager = std::make_unique<home::RemoteSystemOwnedBuildManager>();
    _remoteSystemOwnedBuildManager->Init(&Setting(), userId, friendUserId, _dataManager, _buildManager);
    _modifyDatas.reserve(16);
    _funcDataAdapterManager = std::make_unique<home::FuncDataAdapterManager>();
    _funcDataAdapterManager->Init();
    _remoteBlockManager = std::make_unique<home::RemoteBlockManager>();
    // The result of this Init may complete later. It is kept so that Update can tell a cache that
    // is still opening from one that failed.
    _remoteInit.emplace(_remoteBlockManager->Init(this, WorldID(), userId, friendUserId, _dataManager));
}

void DynamicWorldData::Trace(const std::string& text) const {
    if (_dataManager != nullptr) _dataManager->AddTraceMsg(text);
}

// Works with ApplyPersistentChangeBlock, which keeps the changed ids and sets _saveHeldForRoom
// while the room's details are absent. Once saves are no longer held, the flag raised here makes
// LateUpdate try that save again.
void DynamicWorldData::OnSwitchRoomEnter(int32_t roomId) {
    if (!_remoteSystemOwnedBuildManager) return;
    _remoteSystemOwnedBuildManager->EnterRoom(roomId);
    // A save held for want of the room's details goes now.
    if (_saveHeldForRoom && !_remoteSystemOwnedBuildManager->SavesHeld()) {
        _saveHeldForRoom = false;
        _enableAutoSavePersistent = true;
    }
}

// A record can cover several blocks but counts as one operation on the owned buildings.
// ApplyModifyData passes the same collected flag for all blocks of a record, so the blocks after
// the first successful collection are skipped.
void DynamicWorldData::CollectOwnedBuildOperation(const ModifyData& r, const BlockData& block, bool& collected) {
    if (collected || !_remoteSystemOwnedBuildManager) return;
    home::RemoteSystemModifyManager* modify = _remoteSystemOwnedBuildManager->RemoteSystemModifyManager();
    if (modify == nullptr) return;
    switch (r.mode) {
        case ModifyMode::Add: collected = modify->CollectAddOperation(r); break;
        case ModifyMode::Delete: collected = modify->CollectDeleteOperation(r); break;
        case ModifyMode::ModifyPosition:
        case ModifyMode::ModifyData:
        case ModifyMode::ModifyFlit:
        case ModifyMode::ModifyPosAndFlip: collected = modify->CollectModifyOperation(r, block); break;
        case ModifyMode::Nil: break;
    }
}

RemoteBlockDataHandle* DynamicWorldData::HandleOf(const BlockData& block) const {
    return _remoteBlockManager ? _remoteBlockManager->GetBlockData(block.BlockId()) : nullptr;
}

// 0 stands for no batch, so it is refused as an id and also returned for a refusal. An id stays
// taken until ResetModifyDataBatchIdInternal erases its callback entry or Dispose clears the map.
uint32_t DynamicWorldData::BeginModifyDataBatch(uint32_t batchId, BatchFinishCallback callback) {
    // A second callback under one id would finish the wrong batch, or never.
    if (batchId == 0 || batchId == _modifyDataBatchId || batchId == _curModifyDataBatchId ||
        _onBatchFinishMap.count(batchId) != 0) {
        Debug::LogError("ModifyDataBatch " + Str(batchId) + " refused: already open or pending");
        return 0;
    }
    _modifyDataBatchId = batchId;
    _onBatchFinishMap[batchId] = std::move(callback);
    Debug::Log("ModifyDataBatch " + Str(batchId) + " Begin");
    Trace("BeginModifyDataBatch " + Str(batchId));
    return batchId;
}

// A result of 0 means either that the world is not initialized and the record was dropped, or that
// the record was queued outside a batch.
uint32_t DynamicWorldData::SubmitModifyData(ModifyData record) {
    if (!Inited()) return 0;
    Trace("SubmitModifyData" + record.ToString());
    record.batchId = _modifyDataBatchId;
    _modifyDatas.push_back(record);
    return _modifyDataBatchId;
}

void DynamicWorldData::EndModifyDataBatch() {
    Trace("EndModifyDataBatch " + Str(_modifyDataBatchId));
    Debug::Log("ModifyDataBatch " + Str(_modifyDataBatchId) + " End");
    const bool hasRecord = std::any_of(_modifyDatas.begin(), _modifyDatas.end(),
                                       [&](const ModifyData& m) { return m.batchId == _modifyDataBatchId; });
    if (_modifyDataBatchId != 0 && !hasRecord) {
        // With nothing ahead of it the batch becomes current at once, and the next ApplyModifyData
        // finishes it. Beginning 7 and ending it without a record sets _curModifyDataBatchId to 7,
        // and the callback later gets 7 with no records.
        if (_modifyDatas.empty() && _curModifyDataBatchId == 0) {
            _emptyModifyInBatch = true;
            _curModifyDataBatchId = _modifyDataBatchId;
        } else {
            // Another batch is queued or being saved: this one waits its
            // turn as a record that changes nothing, so neither is lost.
            ModifyData nil = ModifyData::GenerateModifyNil();
            nil.batchId = _modifyDataBatchId;
            _modifyDatas.push_back(nil);
        }
    }
    _modifyDataBatchId = 0;
}

// Inside an open batch the empty record takes the batch through ApplyModifyData, which requests
// the save itself after applying the closed batch. Outside a batch the flag is set directly and
// LateUpdate acts on it.
void DynamicWorldData::ApplyAutoSavePersistentChangeBlockInFrameEnd() {
    if (_modifyDataBatchId != 0)
        SubmitModifyData(ModifyData::GenerateModifyNil());
    else
        _enableAutoSavePersistent = true;
}

// Finishes only a batch that ended without records. For a batch whose blocks are being saved it
// returns false and leaves it current, so ApplyModifyData can call it every frame.
bool DynamicWorldData::ResetModifyDataBatchId(bool success, const std::vector<HomeSaveDataStruct>& records) {
    if (!_emptyModifyInBatch) return false;
    _emptyModifyInBatch = false;
    ResetModifyDataBatchIdInternal(success, records);
    return true;
}

// Ends the current batch: the owned-building details are synced, the callback runs, then the
// details and the callback entry are removed. The callback gets success only if the caller passed
// success and the sync returned no error text. _curModifyDataBatchId keeps the id until the last
// line, so the callback cannot begin a new batch under the same id.
void DynamicWorldData::ResetModifyDataBatchIdInternal(bool success, const std::vector<HomeSaveDataStruct>& records) {
    const uint32_t batchId = _curModifyDataBatchId;
    auto it = _onBatchFinishMap.find(batchId);
    try {
        if (it == _onBatchFinishMap.end()) {
            Debug::LogError("SyncModifyDetailStart Err:_onBatchFinishMap cannt found " + Str(batchId) + " ");
        } else if (it->second) {
            // A sync that fails was undone whole: the script still hears of
            // the batch, as failed, with its records.
            const std::string s =
                _remoteSystemOwnedBuildManager ? _remoteSystemOwnedBuildManager->SyncModifyDetailStart(batchId) : "";
            if (!s.empty()) Debug::LogError("SyncModifyDetailStart Err:" + s);
            // Called through a copy, so the function object outlives a change to the map made
            // during the call.
            BatchFinishCallback callback = it->second;
            callback(batchId, success && s.empty(), records);
            if (_remoteSystemOwnedBuildManager) _remoteSystemOwnedBuildManager->SyncModifyDetailEnd(batchId);
        }
    } catch (const std::exception& e) {
        // A standard exception from the sync or the callback stops here, so the steps below still
        // run and the queue does not stay blocked by this batch.
        Debug::LogError(std::string("ResetModifyDataBatchId Exception:") + e.what());
    }
    // Only this batch's details go; the callback may have begun another batch, so erase by id.
    if (_remoteSystemOwnedBuildManager) _remoteSystemOwnedBuildManager->RemoveModifyDetailInfo(batchId);
    _onBatchFinishMap.erase(batchId);
    _curModifyDataBatchId = 0;
}

// Applies the records at the front of the queue that share one batch id. With ids 5, 5, 0, 6 the
// first two are applied and erased and 5 becomes current; the others wait until 5 is finished.
void DynamicWorldData::ApplyModifyData() {
    if (_curModifyDataBatchId != 0) {
        ResetModifyDataBatchId(true, {});
        return;
    }
    if (_modifyDatas.empty()) return;
    const uint32_t batchId = _modifyDatas.front().batchId;
    // A batch still open is applied whole once closed, not in pieces.
    if (batchId != 0 && batchId == _modifyDataBatchId) return;
    _dirtyBlocks.clear();
    size_t walked = 0;
    for (; walked < _modifyDatas.size() && _modifyDatas[walked].batchId == batchId; ++walked) {
        const ModifyData& r = _modifyDatas[walked];
        if (r.mode == ModifyMode::Nil) continue;
        const bool moves = r.mode == ModifyMode::ModifyPosition || r.mode == ModifyMode::ModifyFlit ||
                           r.mode == ModifyMode::ModifyPosAndFlip;
        const int4 newAabb = r.NewAabb(SizeInfoManager());
        // A move passes the new box along with the old one, so the blocks at the destination are
        // covered too.
        Setting().GetCoveredBlockIdFromLogicGridAABB(r.queryAabb, moves ? &newAabb : nullptr, _tmpBlockIds);
        if (_tmpBlockIds.empty()) continue;
        bool valid = true;
        // All covered blocks are checked before one is changed. A missing handle is accepted here;
        // ApplyPersistentChangeBlock treats it as a failure.
        for (uint64_t id : _tmpBlockIds) {
            BlockData* block = GetActivatedBlockData(id);
            RemoteBlockDataHandle* handle = block ? HandleOf(*block) : nullptr;
            const ObjectBlock* sub = block ? block->GetBlock(r.blockType) : nullptr;
            // A block out of memory or still loading would drop its part of
            // a move between blocks: the record is refused whole.
            if (sub == nullptr || !sub->BlockReady() ||
                (handle != nullptr && !handle->GetDataApplicationValid(r.blockType))) {
                const std::string text = "ApplyModifyData Modify Invalid mode:" + Str(static_cast<int32_t>(r.mode)) +
                                         " blockType:" + Str(static_cast<int32_t>(r.blockType)) +
                                         " batchId:" + Str(r.batchId);
                Debug::LogError(text);
                IsoWorldRecorder::Log(text);
                valid = false;
                break;
            }
        }
        // A refused record is still erased from the queue below, so it is not tried again, and the
        // rest of its batch goes on.
        if (!valid) continue;
        // Ascending ids, so the same record changes its blocks in the same order every run.
        std::vector<uint64_t> ids(_tmpBlockIds.begin(), _tmpBlockIds.end());
        std::sort(ids.begin(), ids.end());
        bool collected = false;
        for (uint64_t id : ids) {
            BlockData* block = GetActivatedBlockData(id);
            if (block == nullptr || !block->ApplyModifyData(r)) continue;
            CollectOwnedBuildOperation(r, *block, collected);
            // A block changed by several records is listed once, so it is refreshed once after all
            // of them.
            if (std::find(_dirtyBlocks.begin(), _dirtyBlocks.end(), block) == _dirtyBlocks.end())
                _dirtyBlocks.push_back(block);
            if (r.mode == ModifyMode::Delete) _deleteObjectInstanceIds.insert(r.instanceId);
            AddChangeBlockId(id);
            IsoWorldRecorder::Log("ApplyModifyData ModifyMode:" + Str(static_cast<int32_t>(r.mode)) +
                                  " _changeBlockId:" + Str(id));
        }
    }
    for (BlockData* block : _dirtyBlocks) block->RefreshBlockData();
    _dirtyBlocks.clear();
    _curModifyDataBatchId = batchId;
    _modifyDatas.erase(_modifyDatas.begin(), _modifyDatas.begin() + static_cast<std::ptrdiff_t>(walked));
    // Without a changed block there is no save that could report this batch back. It is finished
    // here, since it would otherwise stay current and hold up the queue.
    if (batchId != 0 && ChangeBlockIds().empty()) {
        Debug::LogError("ApplyModifyData changeBlockId count = 0  BatchId:" + Str(batchId) + " " +
                        Str(static_cast<uint64_t>(engine::Time::frameCount())));
        IsoWorldRecorder::Log("ApplyModifyData changeBlockId count = 0  BatchId:" + Str(batchId));
        ResetModifyDataBatchIdInternal(true, {});
        return;
    }
    IsoWorldRecorder::Log("ApplyModifyData _curModifyDataBatchId :" + Str(_curModifyDataBatchId) +
                          " _changeBlockId Count:" + Str(ChangeBlockIds().size()));
    // A batch closed while an earlier one was being saved had its save
    // request taken by that one: it asks for its own.
    if (batchId != 0) _enableAutoSavePersistent = true;
}

// Checks all changed blocks first and saves in a second pass, so a failed check stops the batch
// before a part of it is saved. A missing handle or a failed validity check resets the changed
// blocks and reports failure. A held room or a block still loading returns with the changed ids
// kept for a later attempt.
void DynamicWorldData::ApplyPersistentChangeBlock() {
    if (!_remoteBlockManager) {
        ClearChangeBlockIds();
        return;
    }
    if (!ChangeBlockIds().empty() && _remoteSystemOwnedBuildManager && _remoteSystemOwnedBuildManager->SavesHeld()) {
        // Build sub-blocks of this room were set up without its details.
        if (!_saveHeldForRoom)
            Debug::LogError("ApplyPersistentChangeBlock held: room " + std::to_string(_remoteSystemOwnedBuildManager->RoomId()) +
                            " has no owned-building details yet");
        _saveHeldForRoom = true;
        return;
    }
    for (uint64_t id : ChangeBlockIds()) {
        BlockData* block = GetCacheBlockData(id);
        RemoteBlockDataHandle* handle = _remoteBlockManager->GetBlockData(id);
        if (handle == nullptr) {
            const std::string text = "ApplyPersistentChangeBlock Miss " + Str(id) +
                                     " RemoteBlockDataHandle ,Unable to Persistent!!!!!!";
            Debug::LogError(text);
            IsoWorldRecorder::Log(text);
            // The order matters: ResetChangeBlock removes the batch's details by the current id,
            // which the next call sets to 0. The callback also runs after the blocks were reset.
            ResetChangeBlock();
            ResetModifyDataBatchIdInternal(false, {});
            return;
        }
        if (!handle->Valid()) {
            Debug::LogError("ApplyPersistentChangeBlock " + Str(id) + " Invalid LocalFinish:" +
                            Str(handle->LocalFinish()) + ",RemoteFinish:" + Str(handle->RemoteFinish()) +
                            ",Need Watting!!!!!!");
            _needWaitBlockLoading4Save = true;
            return;
        }
        if (block == nullptr || !handle->CheckBlockPersistentValidity(*block)) {
            ResetChangeBlock();
            ResetModifyDataBatchIdInternal(false, {});
            return;
        }
    }
    for (uint64_t id : ChangeBlockIds()) {
        RemoteBlockDataHandle* handle = _remoteBlockManager->GetBlockData(id);
        BlockData* block = GetCacheBlockData(id);
        if (handle != nullptr && block != nullptr) {
            // The batch id goes along with the block, and LateUpdate looks up finished saves by
            // batch id.
            handle->AutoSaveBlockData(_curModifyDataBatchId, *block);
            continue;
        }
        // The check pass has seen both; said anyway should one go in between.
        const std::string text = "ApplyPersistentChangeBlock Miss " + Str(id) +
                                 (handle == nullptr ? " RemoteBlockDataHandle" : " Block Data") +
                                 " ,Unable to Persistent!!!!!!";
        Debug::LogError(text);
        IsoWorldRecorder::Log(text);
    }
    ClearChangeBlockIds();
}

// Resets the changed blocks that are still cached and forgets their ids, so a failed batch leaves
// nothing for the next save to pick up.
void DynamicWorldData::ResetChangeBlock() {
    if (_remoteBlockManager) {
        for (uint64_t id : ChangeBlockIds()) {
            BlockData* block = GetCacheBlockData(id);
            if (block != nullptr)
                block->ResetBlockData();
            else
                Debug::LogError("ResetChangeBlock Miss " + Str(id) + " Block Data ,Unable to Reset!!!!!!");
        }
    }
    if (_remoteSystemOwnedBuildManager) _remoteSystemOwnedBuildManager->RemoveModifyDetailInfo(_curModifyDataBatchId);
    ClearChangeBlockIds();
}

void DynamicWorldData::Update() {
    // Blocks started before the cache opens would never finish their read.
    if (!RemoteReady()) {
        // Completed but not ready means that opening failed. The flag limits this to one message,
        // since Update keeps returning here.
        if (_remoteInit && _remoteInit->IsCompleted() && !_remoteInitFailureLogged) {
            _remoteInitFailureLogged = true;
            Debug::LogError("DynamicWorldData " + Str(static_cast<uint64_t>(WorldID())) +
                            ": the block cache did not open, no block is shown");
        }
        return;
    }
    WorldData::Update();
    if (!Inited()) return;
    // This may run batch callbacks, so Inited is asked again before the adapters run.
    ApplyModifyData();
    // The adapters see the frame's edits.
    if (Inited() && _funcDataAdapterManager) _funcDataAdapterManager->Update();
}

void DynamicWorldData::LateUpdate() {
    if (!Inited() || !_remoteBlockManager) return;
    if (_needWaitBlockLoading4Save) {
        ApplyPersistentChangeBlock();
        _needWaitBlockLoading4Save = false;
    } else if (_enableAutoSavePersistent) {
        // Takes in records queued since Update so that the save includes them. If a batch is still
        // being saved, the queue is left alone.
        ApplyModifyData();
        ApplyPersistentChangeBlock();
        _enableAutoSavePersistent = false;
    }
    _tmpBatchBytes.clear();
    _remoteBlockManager->LateUpdate(&_tmpBatchBytes);
    if (_tmpBatchBytes.empty()) return;
    // Results are grouped by batch id. If some arrived but none for the current batch, that batch
    // is reported as failed; if none arrived at all, the return above leaves it waiting.
    auto it = _tmpBatchBytes.find(_curModifyDataBatchId);
    if (_curModifyDataBatchId != 0 && it != _tmpBatchBytes.end()) {
        Trace("ModifyDataBatch " + Str(_curModifyDataBatchId) + " Finish");
        std::vector<HomeSaveDataStruct> records = std::move(it->second);
        _tmpBatchBytes.erase(it);
        ResetModifyDataBatchIdInternal(true, records);
    } else if (_curModifyDataBatchId != 0) {
        Trace("ModifyDataBatchPost Failed\uFF1A" + Str(_curModifyDataBatchId) + " not found\uFF01\uFF01\uFF01 ");
        ResetModifyDataBatchIdInternal(false, {});
    }
    // With no batch current, what finished belongs to batches already ended
    // (a block saved again after its batch's upload): no batch failed here,
    // and those uploads are sent again once their acknowledgement times out.
    if (!_tmpBatchBytes.empty()) {
        std::string text = "ModifyDataBatch  Failed: Miss batchIds = ";
        for (const auto& [id, records] : _tmpBatchBytes) text += Str(id) + ",";
        Trace(text);
    }
    _tmpBatchBytes.clear();
}

void DynamicWorldData::Dispose() {
    // The area operators give their handles back before the manager goes.
    WorldData::Dispose();
    if (_remoteSystemOwnedBuildManager) _remoteSystemOwnedBuildManager->Dispose();
    _remoteSystemOwnedBuildManager.reset();
    _saveHeldForRoom = false;
    _deleteObjectInstanceIds.clear();
    // Batches not finished by now lose their callbacks without a call.
    _onBatchFinishMap.clear();
    if (_funcDataAdapterManager) _funcDataAdapterManager->Dispose();
    _funcDataAdapterManager.reset();
    if (_remoteBlockManager) _remoteBlockManager->Dispose();
    _remoteInit.reset();
    _remoteBlockManager.reset();
    _modifyDatas.clear();
    _modifyDataBatchId = _curModifyDataBatchId = 0;
    _emptyModifyInBatch = _enableAutoSavePersistent = _needWaitBlockLoading4Save = false;
}

}  // namespace home
