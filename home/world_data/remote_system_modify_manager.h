#pragma once
// The owned-building changes an edit batch made, collected per batch id in
// the order the records were applied, until the batch's sync takes them or
// its rollback drops them. Main thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "home/remote/i_owned_build_data_manager.h"
#include "home/world_data/modify_data.h"

namespace home {

class BlockData;
class RemoteSystemOwnedBuildManager;

class RemoteSystemModifyManager {
public:
    void Init(RemoteSystemOwnedBuildManager* owner) { _remoteSystemOwnedBuildManager = owner; }
    void Dispose();

    const std::vector<ModifyDetailInfo>* GetModifyDetailInfo(uint32_t batchId) const;
    void RemoveModifyDetailInfo(uint32_t batchId) { _modifyCenter.erase(batchId); }
    void AddModify(uint32_t batchId, const ModifyDetailInfo& info);

    // Whether the record's change of an owned building was collected.
    bool CollectAddOperation(const ModifyData& record);
    bool CollectDeleteOperation(const ModifyData& record);
    // From the block the record changed: nothing when the object is not in
    // it after the change (the next block is asked).
    bool CollectModifyOperation(const ModifyData& record, const BlockData& block);

    static ModifyDetailInfo CreateAddDetailInfo(int32_t roomId, const ObjectData& record, bool inWarehouse);
    static ModifyDetailInfo CreateDeleteDetailInfo(int32_t roomId, uint64_t objectId, int4 oldAabb, bool toWarehouse);
    static ModifyDetailInfo CreateModifyDetailInfo(int32_t roomId, int4 oldAabb, const ObjectData& record);

private:
    bool Collectable(const ModifyData& record) const;

    std::map<uint32_t, std::vector<ModifyDetailInfo>> _modifyCenter;
    RemoteSystemOwnedBuildManager* _remoteSystemOwnedBuildManager = nullptr;
};

}  // namespace home
