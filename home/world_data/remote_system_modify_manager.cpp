/*
 * Turns applied edit records into ModifyDetailInfo entries and queues them by batch id. Each
 * Collect method first asks Collectable, then builds the entry with the matching Create function
 * and appends it through AddModify. RemoteSystemOwnedBuildManager later reads a batch's list,
 * replays it in order and removes it. The owner set by Init supplies the room id and the blacklist
 * check; without an owner nothing is collected.
 */
#include "home/world_data/remote_system_modify_manager.h"

#include "home/world_data/block_data.h"
#include "home/world_data/remote_system_owned_build_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void RemoteSystemModifyManager::Dispose() {
    _modifyCenter.clear();
    _remoteSystemOwnedBuildManager = nullptr;
}

// Null means that nothing was collected for the batch. The pointer is into the map and is good
// until that batch is removed or Dispose runs.
const std::vector<ModifyDetailInfo>* RemoteSystemModifyManager::GetModifyDetailInfo(uint32_t batchId) const {
    auto it = _modifyCenter.find(batchId);
    return it == _modifyCenter.end() ? nullptr : &it->second;
}

void RemoteSystemModifyManager::AddModify(uint32_t batchId, const ModifyDetailInfo& info) {
    _modifyCenter[batchId].push_back(info);
    if (ZBDebug::EnableLog.load())
        ZBDebug::Log("AddModify=batchId:" + std::to_string(batchId) + ",info:" + info.ToString());
}

// Room ids from -1 upward pass and -2 is refused. Only Build records count, and their object must
// have build attributes, else it is blacklisted.
bool RemoteSystemModifyManager::Collectable(const ModifyData& record) const {
    const RemoteSystemOwnedBuildManager* owner = _remoteSystemOwnedBuildManager;
    return owner != nullptr && owner->RoomId() >= -1 && record.blockType == ObjectBlockType::Build &&
           !owner->CheckObjectInBlacklist(record.objectId);
}

bool RemoteSystemModifyManager::CollectAddOperation(const ModifyData& record) {
    if (!Collectable(record)) return false;
    // The record's queryAabb becomes the new object's box. A wareHouseOperator of 1 means it came
    // from the warehouse; other values mean the shop.
    AddModify(record.batchId, CreateAddDetailInfo(_remoteSystemOwnedBuildManager->RoomId(),
                                                  {record.funcInstanceId, record.objectId, record.queryAabb},
                                                  record.wareHouseOperator == 1));
    return true;
}

bool RemoteSystemModifyManager::CollectDeleteOperation(const ModifyData& record) {
    if (!Collectable(record)) return false;
    AddModify(record.batchId, CreateDeleteDetailInfo(_remoteSystemOwnedBuildManager->RoomId(), record.objectId,
                                                     record.queryAabb, record.wareHouseOperator == 1));
    return true;
}

bool RemoteSystemModifyManager::CollectModifyOperation(const ModifyData& record, const BlockData& block) {
    if (!Collectable(record)) return false;
    const ObjectBlock* sub = block.GetBlock(record.blockType);
    // Reads the object as it is after the change, while record.queryAabb still gives the box
    // before it. The pair lets the sync find the old entry and write the new one.
    const auto now = sub != nullptr ? sub->GetInstanceObjData(record.instanceId) : std::nullopt;
    if (!now) return false;
    AddModify(record.batchId,
              CreateModifyDetailInfo(_remoteSystemOwnedBuildManager->RoomId(), record.queryAabb, now->data));
    return true;
}

// The old box stays empty, as an added object had none.
ModifyDetailInfo RemoteSystemModifyManager::CreateAddDetailInfo(int32_t roomId, const ObjectData& record,
                                                                bool inWarehouse) {
    return {{}, RemoteSystemOwnedBuildManager::GenerateDetail(record, false, roomId),
            inWarehouse ? ModifyDetailMode::AddFromWareHouse : ModifyDetailMode::AddFromShop};
}

// The sync finds the object by its old box, so the detail carries just the config id, which is
// needed for the prosperity change.
ModifyDetailInfo RemoteSystemModifyManager::CreateDeleteDetailInfo(int32_t, uint64_t objectId, int4 oldAabb,
                                                                   bool toWarehouse) {
    BuildObjectDetailStruct detail;
    detail.objectConfigId = Utility::UnpackObjectIdToConfigObjectId(objectId);
    return {oldAabb, detail, toWarehouse ? ModifyDetailMode::DeleteToWareHouse : ModifyDetailMode::DeleteToShop};
}

ModifyDetailInfo RemoteSystemModifyManager::CreateModifyDetailInfo(int32_t roomId, int4 oldAabb,
                                                                   const ObjectData& record) {
    return {oldAabb, RemoteSystemOwnedBuildManager::GenerateDetail(record, false, roomId), ModifyDetailMode::Modify};
}

}  // namespace home
