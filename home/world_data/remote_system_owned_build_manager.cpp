/*
 * Keeps the owned buildings of the current room in three linked tables and replays edit batches
 * onto them and onto the script side's IOwnedBuildDataManager. EnterRoom loads the tables: id to
 * detail, box checksum to id, and block id to the ids touching that block. The Try methods change
 * all three together and return an empty string on success or an error text. SyncModifyDetailStart
 * applies a batch collected by RemoteSystemModifyManager and undoes it as a whole on failure;
 * SyncModifyDetailEnd closes the collection and drops the batch.
 */
#include "home/world_data/remote_system_owned_build_manager.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "home/remote/i_new_home_system_data_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/world_data/world_setting.h"
#include "runtime/logging/debug.h"

namespace home {

namespace {
// These begin with a space because SyncOne appends them to the name of the failed step, as in
// "DeleteToShop_RemoveDetail_Err _aabbCrcToDataInsId.TryGetValue Failed".
constexpr const char* kNotCreated = " !_aabbCrcToDataInsId.IsCreated";
constexpr const char* kNotIndexed = " _aabbCrcToDataInsId.TryGetValue Failed";
constexpr const char* kNotMapped = " _buildAllDataMapping.TryGetValue Failed";
}  // namespace

// Loads no room yet. A null dataManager leaves the owned data null, which EnterRoom and
// SyncModifyDetailStart check for. The modify manager is owned here and keeps a raw pointer back
// to this object.
void RemoteSystemOwnedBuildManager::Init(const WorldSetting* worldSetting, int64_t userId, int64_t friendUserId,
                                         INewHomeSystemDataManager* dataManager, FMBuildManager* buildManager) {
    _worldSetting = worldSetting;
    _userId = userId;
    _friendUserId = friendUserId;
    _buildManager = buildManager;
    _ownedBuildDataManager = dataManager != nullptr ? dataManager->GetOwnedBuildDataManager(FriendAccess()) : nullptr;
    _remoteSystemModifyManager = std::make_unique<home::RemoteSystemModifyManager>();
    _remoteSystemModifyManager->Init(this);
}

// Entering the current room again does nothing. Exceptions are logged and go no further, so a
// caller learns of a failed load only through the loaded flag.
void RemoteSystemOwnedBuildManager::EnterRoom(int32_t roomId) {
    if (roomId == _roomId) return;
    _roomId = roomId;
    // While this is false, GetBuildDetail and GetDataInsId find nothing, so entries left from the
    // previous room are not handed out under the new room id.
    _roomMapLoaded = false;
    try {
        if (_ownedBuildDataManager == nullptr) {
            Tell("owned room " + std::to_string(roomId) + " without owned-building data");
            return;
        }
        BuildDetailList room;
        try {
            room = _ownedBuildDataManager->GetBuildAllDataByRoomId(roomId);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("OwnedBuildDataManager GetBuildAllData Exception:") + e.what());
            Tell("owned room " + std::to_string(roomId) + " details unread, saves held");
            return;
        }
        // The old tables are dropped only once the new room's details have been read. The native
        // map is allocated as Persistent and is disposed explicitly before it is replaced.
        if (_aabbCrcToDataInsId.IsCreated()) _aabbCrcToDataInsId.Dispose();
        _virtualBlocks.clear();
        _buildAllDataMapping.clear();
        // Sized for the room's details but never below 4, so an empty room still gets a created
        // map that later additions can use.
        _aabbCrcToDataInsId = NativeUtility::NativeHashMap<uint64_t, uint32_t>(
            std::max<int32_t>(static_cast<int32_t>(room.size()), 4), engine::Allocator::Persistent);
        for (const auto& [id, detail] : room) {
            _buildAllDataMapping[id] = detail;
            // A second detail at one rectangle is kept but not found by it.
            _aabbCrcToDataInsId.TryAdd(Utility::GetInstanceCRC64ID(detail.AABB()), id);
            EnterVirtualBlock(id, detail.AABB());
        }
        _roomMapLoaded = true;
        Tell("owned room " + std::to_string(roomId) + " details " + std::to_string(room.size()));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("EnterRoom Exception:") + e.what());
    }
}

// Lists the id under each block its box touches. The covered ids are only candidates; the
// intersection test removes blocks the box does not reach, and the search keeps an id from being
// listed twice in one block.
void RemoteSystemOwnedBuildManager::EnterVirtualBlock(uint32_t dataInsId, int4 aabb) {
    if (_worldSetting == nullptr) return;
    std::unordered_set<uint64_t> ids;
    _worldSetting->GetCoveredBlockIdFromLogicGridAABBInternal(aabb, ids);
    for (uint64_t blockId : ids) {
        if (!Utility::IntersectAABB(_worldSetting->BlockIdToLogicGridAABB(blockId), aabb)) continue;
        auto& set = _virtualBlocks[blockId];
        if (std::find(set.begin(), set.end(), dataInsId) == set.end()) set.push_back(dataInsId);
    }
}

// Needs the box the id was entered with, since the blocks are worked out from it again. A block
// that never listed the id is left as it was, and a list that becomes empty stays in the map.
void RemoteSystemOwnedBuildManager::ExitVirtualBlock(uint32_t dataInsId, int4 aabb) {
    if (_worldSetting == nullptr) return;
    std::unordered_set<uint64_t> ids;
    _worldSetting->GetCoveredBlockIdFromLogicGridAABBInternal(aabb, ids);
    for (uint64_t blockId : ids) {
        auto it = _virtualBlocks.find(blockId);
        if (it == _virtualBlocks.end()) continue;
        auto& set = it->second;
        set.erase(std::remove(set.begin(), set.end(), dataInsId), set.end());
    }
}

const std::vector<uint32_t>* RemoteSystemOwnedBuildManager::GetBlockDataInsIds(uint64_t blockId) const {
    auto it = _virtualBlocks.find(blockId);
    return it == _virtualBlocks.end() ? nullptr : &it->second;
}

// Tests for an empty list as well as a missing one, because ExitVirtualBlock leaves emptied lists
// behind.
bool RemoteSystemOwnedBuildManager::CheckBlockHadDataInsIds(uint64_t blockId) const {
    const auto* ids = GetBlockDataInsIds(blockId);
    return ids != nullptr && !ids->empty();
}

// On failure detail is set to Invalid(), so a caller never keeps a value from an earlier call.
bool RemoteSystemOwnedBuildManager::GetBuildDetail(uint32_t dataInsId, BuildObjectDetailStruct& detail) const {
    detail = BuildObjectDetailStruct::Invalid();
    if (!_roomMapLoaded) return false;
    auto it = _buildAllDataMapping.find(dataInsId);
    if (it == _buildAllDataMapping.end()) return false;
    detail = it->second;
    return true;
}

// Finds an id by its exact box, through the checksum. 0 means none: no room loaded, or no building
// indexed at that rectangle.
uint32_t RemoteSystemOwnedBuildManager::GetDataInsId(int4 aabb) const {
    uint32_t id = 0;
    if (!_roomMapLoaded || !_aabbCrcToDataInsId.IsCreated()) return 0;
    return _aabbCrcToDataInsId.TryGetValue(Utility::GetInstanceCRC64ID(aabb), id) ? id : 0;
}

// An object counts as blacklisted when the build tables give no attributes for its config id.
// Without build tables every object does, so nothing is collected.
bool RemoteSystemOwnedBuildManager::CheckObjectInBlacklist(uint64_t objectId) const {
    if (_buildManager == nullptr) return true;
    const Farm::FMBuild* row = nullptr;
    return !_buildManager->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(objectId), row);
}

// Compares box, config id and function id. The flip is left out, so two objects that differ only
// in flip still match.
bool RemoteSystemOwnedBuildManager::CheckObjectDataKeyAttributes(const ObjectData& data,
                                                                 const BuildObjectDetailStruct& detail) {
    return data.aabb == detail.AABB() && Utility::UnpackObjectIdToConfigObjectId(data.objectId) == detail.objectConfigId &&
           data.funcInstanceId == detail.functionId;
}

// The config id is packed and unpacked first so that the other parts of the object id get their
// values; then the detail's flip is put in and the id is packed again.
ObjectData RemoteSystemOwnedBuildManager::CloneDataFromDetail(const BuildObjectDetailStruct& detail) {
    ObjectUnpackData unpacked =
        Utility::UnpackObjectId(Utility::PackConfigObjectIdToObjectId(detail.objectConfigId), ObjectUnpackMode::All);
    unpacked.flip = static_cast<uint8_t>(detail.flipType);
    return {detail.functionId, Utility::PackObjectId(unpacked), detail.AABB()};
}

// The box maps x, y, z, w to minX, minY, maxX, maxY, so {3, 3, 4, 4} gives a minimum of 3, 3 and a
// maximum of 4, 4. An object in the warehouse has no place, so its box is not filled in.
BuildObjectDetailStruct RemoteSystemOwnedBuildManager::GenerateDetail(const ObjectData& data, bool inWarehouse,
                                                                      int32_t roomId) {
    BuildObjectDetailStruct d;
    d.objectConfigId = Utility::UnpackObjectIdToConfigObjectId(data.objectId);
    d.roomId = roomId;
    if (!inWarehouse) {
        d.minX = data.aabb.x;
        d.minY = data.aabb.y;
        d.maxX = data.aabb.z;
        d.maxY = data.aabb.w;
    }
    d.warehouse = inWarehouse;
    d.functionId = data.funcInstanceId;
    d.flipType = Utility::UnpackObjectId(data.objectId, ObjectUnpackMode::Flip).flip;
    return d;
}

// The index goes first because it can refuse: when the box is already taken, neither the mapping
// nor the block lists have been touched.
std::string RemoteSystemOwnedBuildManager::TryAddBuildDetail(uint32_t dataInsId, const BuildObjectDetailStruct& detail) {
    if (!_aabbCrcToDataInsId.IsCreated()) return kNotCreated;
    if (!_aabbCrcToDataInsId.TryAdd(Utility::GetInstanceCRC64ID(detail.AABB()), dataInsId))
        return " _aabbCrcToDataInsId.TryAdd Failed";
    _buildAllDataMapping[dataInsId] = detail;
    EnterVirtualBlock(dataInsId, detail.AABB());
    return {};
}

// Both ways the box leaves the index and the block lists. To the warehouse the detail stays mapped
// under its id with its placement reset; to the shop it is erased. The checks come before the
// changes, so an error leaves the tables as they were.
std::string RemoteSystemOwnedBuildManager::TryRemoveBuildDetail(int4 oldAabb, bool toWarehouse, uint32_t& dataInsId) {
    dataInsId = 0;
    if (!_aabbCrcToDataInsId.IsCreated()) return kNotCreated;
    const uint64_t crc = Utility::GetInstanceCRC64ID(oldAabb);
    if (!_aabbCrcToDataInsId.TryGetValue(crc, dataInsId)) return kNotIndexed;
    if (toWarehouse) {
        auto it = _buildAllDataMapping.find(dataInsId);
        if (it == _buildAllDataMapping.end()) return kNotMapped;
        it->second.ResetDataInWarehouse();
    } else {
        _buildAllDataMapping.erase(dataInsId);
    }
    _aabbCrcToDataInsId.Remove(crc);
    ExitVirtualBlock(dataInsId, oldAabb);
    return {};
}

// oldAabb has to be the box the building is indexed under now; the new box comes in detail. The id
// stays the same.
std::string RemoteSystemOwnedBuildManager::TryModifyBuildDetail(int4 oldAabb, const BuildObjectDetailStruct& detail,
                                                                uint32_t& dataInsId) {
    dataInsId = 0;
    if (!_aabbCrcToDataInsId.IsCreated()) return kNotCreated;
    const uint64_t crc = Utility::GetInstanceCRC64ID(oldAabb);
    if (!_aabbCrcToDataInsId.TryGetValue(crc, dataInsId)) return kNotIndexed;
    auto it = _buildAllDataMapping.find(dataInsId);
    if (it == _buildAllDataMapping.end()) return kNotMapped;
    SyncBuildDetail(dataInsId, crc, oldAabb, it->second, detail);
    return {};
}

// oldDetail refers to the mapping entry that is overwritten below, so the boxes are compared
// before the write. A change of flip alone just rewrites the detail. A move from {3, 3, 4, 4} to
// {6, 6, 7, 7} also swaps the index key, leaves the blocks of the old box and enters those of the
// new one.
void RemoteSystemOwnedBuildManager::SyncBuildDetail(uint32_t dataInsId, uint64_t oldCrc, int4 oldAabb,
                                                    const BuildObjectDetailStruct& oldDetail,
                                                    const BuildObjectDetailStruct& newDetail) {
    const bool sameBox = oldDetail.maxX == newDetail.maxX && oldDetail.maxY == newDetail.maxY &&
                         oldDetail.minX == newDetail.minX && oldDetail.minY == newDetail.minY;
    if (sameBox) {
        _buildAllDataMapping[dataInsId] = newDetail;
        return;
    }
    _aabbCrcToDataInsId.Remove(oldCrc);
    _aabbCrcToDataInsId.TryAdd(Utility::GetInstanceCRC64ID(newDetail.AABB()), dataInsId);
    _buildAllDataMapping[dataInsId] = newDetail;
    ExitVirtualBlock(dataInsId, oldAabb);
    EnterVirtualBlock(dataInsId, newDetail.AABB());
}

// Applies one entry to the script data and to the tables here. Each step that succeeds pushes its
// reverse at once, so an error or exception in the next step leaves in undo exactly what has been
// done. Requires _ownedBuildDataManager to be set, which SyncModifyDetailStart checks.
std::string RemoteSystemOwnedBuildManager::SyncOne(const ModifyDetailInfo& info,
                                                   std::vector<std::function<void()>>& undo) {
    IOwnedBuildDataManager& data = *_ownedBuildDataManager;
    const BuildObjectDetailStruct& detail = info.detail;
    const uint32_t configId = detail.objectConfigId;
    // Undo steps run last first; an undo that the index refuses is logged.
    auto native = [](const std::string& e) {
        if (!e.empty()) Debug::LogError("SyncModifyDetail undo:" + e);
    };
    switch (info.mode) {
        case ModifyDetailMode::AddFromWareHouse:
        case ModifyDetailMode::AddFromShop: {
            const bool fromWarehouse = info.mode == ModifyDetailMode::AddFromWareHouse;
            const char* name = fromWarehouse ? "AddFromWareHouse" : "AddFromShop";
            // The script data comes first for an add, as it provides the id the tables need. An id
            // of 0 means it refused, and there is nothing to undo yet.
            const uint32_t id = fromWarehouse ? data.SetBuildObjectByWarehouse(detail) : data.AddBuildObject(detail);
            if (id == 0) return std::string(name) + "_AddData_Err";
            undo.push_back([&data, id, detail, fromWarehouse] {
                if (fromWarehouse) {
                    BuildObjectDetailStruct back = detail;
                    back.ResetDataInWarehouse();
                    data.SetBuildObjectByDataInsId(id, back);
                } else {
                    data.RemoveBuildObject(id);
                }
            });
            const std::string e = TryAddBuildDetail(id, detail);
            if (!e.empty()) return std::string(name) + "_AddDetail_Err" + e;
            undo.push_back([this, native, box = detail.AABB()] {
                uint32_t removed = 0;
                native(TryRemoveBuildDetail(box, false, removed));
            });
            data.AddProsperity(configId);
            undo.push_back([&data, configId] { data.SubProsperity(configId); });
            return {};
        }
        case ModifyDetailMode::DeleteToWareHouse:
        case ModifyDetailMode::DeleteToShop: {
            const bool toWarehouse = info.mode == ModifyDetailMode::DeleteToWareHouse;
            const char* name = toWarehouse ? "DeleteToWareHouse" : "DeleteToShop";
            // Copied before the removal, which erases or resets the mapped detail; the undo steps
            // need the original placement.
            BuildObjectDetailStruct before;
            const uint32_t beforeId = GetDataInsId(info.oldAABB);
            GetBuildDetail(beforeId, before);
            uint32_t id = 0;
            const std::string e = TryRemoveBuildDetail(info.oldAABB, toWarehouse, id);
            if (!e.empty()) return std::string(name) + "_RemoveDetail_Err" + e;
            // The index gives the detail back under the id the data holds it.
            auto restored = std::make_shared<uint32_t>(id);
            // The id is shared and read only when this runs. Undo goes backwards, so the step that
            // buys the building back has by then stored its new id here.
            undo.push_back([this, native, restored, before] { native(TryAddBuildDetail(*restored, before)); });
            if (toWarehouse) {
                // The mapped detail now has its placement reset by TryRemoveBuildDetail, and that
                // state is what the script data is given.
                auto it = _buildAllDataMapping.find(id);
                if (it == _buildAllDataMapping.end()) return "DeleteToWareHouse_GetBuildData_Err";
                if (!data.SetBuildObjectByDataInsId(id, it->second)) return "DeleteToWareHouse_SetBuildData_Err";
                undo.push_back([&data, id, before] { data.SetBuildObjectByDataInsId(id, before); });
            } else {
                if (!data.RemoveBuildObject(id)) return "DeleteToShop_RemoveData_Err";
                // Bought back: the data gives it a new id, which the index takes.
                undo.push_back([&data, restored, before] {
                    // If the building was id 12 and comes back as 15, the index step that runs
                    // after this one enters it as 15.
                    const uint32_t again = data.AddBuildObject(before);
                    if (again != 0) *restored = again;
                });
            }
            data.SubProsperity(configId);
            undo.push_back([&data, configId] { data.AddProsperity(configId); });
            return {};
        }
        case ModifyDetailMode::Modify: {
            BuildObjectDetailStruct before;
            const bool had = GetBuildDetail(GetDataInsId(info.oldAABB), before);
            uint32_t id = 0;
            if (!TryModifyBuildDetail(info.oldAABB, detail, id).empty()) return "Modify_SetBuildDetail_Err";
            // By the time this runs the building is indexed under its new box, so the lookup uses
            // that one and before brings the old box back.
            undo.push_back([this, native, had, before, box = detail.AABB()] {
                uint32_t back = 0;
                if (had) native(TryModifyBuildDetail(box, before, back));
            });
            if (!data.SetBuildObjectByDataInsId(id, detail)) return "Modify_SetBuildData_Err";
            undo.push_back([&data, id, before] { data.SetBuildObjectByDataInsId(id, before); });
            return {};
        }
        case ModifyDetailMode::Nil:
            return {};
    }
    return {};
}

// An empty result means success, including when there was nothing to sync. Otherwise the text
// names the failed step and the entries already applied have been taken back.
std::string RemoteSystemOwnedBuildManager::SyncModifyDetailStart(uint32_t batchId) {
    if (!_remoteSystemModifyManager) return {};
    const std::vector<ModifyDetailInfo>* list = _remoteSystemModifyManager->GetModifyDetailInfo(batchId);
    // Without a list of its own, the batch falls back to the entries collected under id 0.
    // SyncModifyDetailEnd makes the same choice.
    if (list == nullptr) list = _remoteSystemModifyManager->GetModifyDetailInfo(0);
    if (list == nullptr || list->empty()) return {};
    if (_ownedBuildDataManager == nullptr) return "OwnedBuildDataManager_Missing";
    // Opened before the first entry, so the script side collects the changes made by the whole
    // batch.
    _ownedBuildDataManager->BeginCollectModifyData(true);
    std::vector<std::function<void()>> undo;
    std::string error;
    // undo lives outside the try, so the steps recorded before an exception are still available to
    // the rollback.
    try {
        for (const ModifyDetailInfo& info : *list) {
            error = SyncOne(info, undo);
            if (!error.empty()) break;
        }
    } catch (const std::exception& e) {
        error = std::string("SyncModifyDetail Exception:") + e.what();
    }
    if (error.empty()) {
        Tell("owned sync batch " + std::to_string(batchId) + " records " + std::to_string(list->size()));
        return {};
    }
    // Half a batch on the script side would disagree with the blocks.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        try {
            (*it)();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("SyncModifyDetail undo Exception:") + e.what());
        }
    }
    Tell("owned sync batch " + std::to_string(batchId) + " undone: " + error);
    return error;
}

// Call after SyncModifyDetailStart for the same batch, while its list still exists; the list
// decides whether a collection has to be closed.
void RemoteSystemOwnedBuildManager::SyncModifyDetailEnd(uint32_t batchId) {
    if (!_remoteSystemModifyManager) return;
    const std::vector<ModifyDetailInfo>* list = _remoteSystemModifyManager->GetModifyDetailInfo(batchId);
    if (list == nullptr) {
        // The id is switched too, so that the removal at the end drops the list that was really
        // used.
        batchId = 0;
        list = _remoteSystemModifyManager->GetModifyDetailInfo(0);
    }
    // The same conditions under which SyncModifyDetailStart opens a collection: entries to sync
    // and owned data present.
    if (list != nullptr && !list->empty() && _ownedBuildDataManager != nullptr) {
        try {
            _ownedBuildDataManager->EndCollectModifyData(true);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("SyncModifyDetailEnd Exception:") + e.what());
        }
    }
    // Outside the try, so the batch is dropped even when closing the collection throws and is not
    // replayed later.
    _remoteSystemModifyManager->RemoveModifyDetailInfo(batchId);
}

void RemoteSystemOwnedBuildManager::RemoveModifyDetailInfo(uint32_t batchId) {
    if (_remoteSystemModifyManager) _remoteSystemModifyManager->RemoveModifyDetailInfo(batchId);
}

// Only reports the counts; the tables are not changed.
void RemoteSystemOwnedBuildManager::ReportCorrection(uint64_t blockId, int32_t kept, int32_t replaced, int32_t added,
                                                     int32_t dropped) const {
    Tell("owned correct block " + std::to_string(blockId) + " kept " + std::to_string(kept) + " replaced " +
         std::to_string(replaced) + " added " + std::to_string(added) + " dropped " + std::to_string(dropped));
}

// Returns to the state without a room's details: lookups find nothing, and the Sync methods return
// early once the modify manager is gone.
void RemoteSystemOwnedBuildManager::Dispose() {
    if (_aabbCrcToDataInsId.IsCreated()) _aabbCrcToDataInsId.Dispose();
    _virtualBlocks.clear();
    _buildAllDataMapping.clear();
    _roomMapLoaded = false;
    _ownedBuildDataManager = nullptr;
    if (_remoteSystemModifyManager) _remoteSystemModifyManager->Dispose();
    _remoteSystemModifyManager.reset();
}

}  // namespace home
