#pragma once
// The owned buildings of the room being shown, on the native side: the
// room's details as the script side handed them out, indexed by the CRC-64
// of their rectangle and by the blocks they overlap. Build sub-blocks of
// the server-backed world are corrected against them when set up, and a
// finished batch's collected changes become calls on the script side's
// owned-building data. A sync that fails part-way is undone whole, on both
// sides. While a room was entered without its details, build sub-blocks are
// set up as stored and saves wait, so nothing is deleted for want of data.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/native/native_containers.h"
#include "home/remote/i_owned_build_data_manager.h"
#include "home/world_data/remote_system_modify_manager.h"
#include "home/world_data/utility.h"

namespace home {

class FMBuildManager;
class INewHomeSystemDataManager;
class WorldSetting;

class RemoteSystemOwnedBuildManager {
public:
    static constexpr int32_t kNoRoom = BuildObjectDetailStruct::kWarehouseRoomId;
    using Observer = std::function<void(std::string_view)>;

    RemoteSystemOwnedBuildManager() = default;
    ~RemoteSystemOwnedBuildManager() { Dispose(); }
    RemoteSystemOwnedBuildManager(const RemoteSystemOwnedBuildManager&) = delete;
    RemoteSystemOwnedBuildManager& operator=(const RemoteSystemOwnedBuildManager&) = delete;

    // The build table decides which objects are owned buildings; without one
    // none is.
    void Init(const WorldSetting* worldSetting, int64_t userId, int64_t friendUserId,
              INewHomeSystemDataManager* dataManager, FMBuildManager* buildManager);
    bool FriendAccess() const { return _friendUserId != 0 && _friendUserId != _userId; }
    void EnterRoom(int32_t roomId);
    int32_t RoomId() const { return _roomId; }
    // The current room's details are in.
    bool RoomMapLoaded() const { return _roomMapLoaded; }
    // A room was entered whose details could not be read.
    bool SavesHeld() const { return _roomId != kNoRoom && !_roomMapLoaded; }

    const std::vector<uint32_t>* GetBlockDataInsIds(uint64_t blockId) const;
    bool CheckBlockHadDataInsIds(uint64_t blockId) const;
    bool GetBuildDetail(uint32_t dataInsId, BuildObjectDetailStruct& detail) const;
    bool GetBuildDetail(int4 aabb, BuildObjectDetailStruct& detail) const {
        return GetBuildDetail(GetDataInsId(aabb), detail);
    }
    uint32_t GetDataInsId(int4 aabb) const;
    static int4 GetDetailAABB(const BuildObjectDetailStruct& detail) { return detail.AABB(); }
    bool CheckObjectInBlacklist(uint64_t objectId) const;
    bool CheckObjectInBlacklist(const ObjectData& data) const { return CheckObjectInBlacklist(data.objectId); }
    static bool CheckObjectDataKeyAttributes(const ObjectData& data, const BuildObjectDetailStruct& detail);
    static ObjectData CloneDataFromDetail(const BuildObjectDetailStruct& detail);
    static BuildObjectDetailStruct GenerateDetail(const ObjectData& data, bool inWarehouse, int32_t roomId);

    // "" or the reason the index refused.
    std::string TryAddBuildDetail(uint32_t dataInsId, const BuildObjectDetailStruct& detail);
    std::string TryRemoveBuildDetail(int4 oldAabb, bool toWarehouse, uint32_t& dataInsId);
    std::string TryModifyBuildDetail(int4 oldAabb, const BuildObjectDetailStruct& detail, uint32_t& dataInsId);

    // "" or the first error; on an error every step already made is undone.
    std::string SyncModifyDetailStart(uint32_t batchId);
    void SyncModifyDetailEnd(uint32_t batchId);
    void RemoveModifyDetailInfo(uint32_t batchId);
    home::RemoteSystemModifyManager* RemoteSystemModifyManager() const { return _remoteSystemModifyManager.get(); }
    IOwnedBuildDataManager* OwnedBuildDataManager() const { return _ownedBuildDataManager; }

    // One line per room entry, build sub-block correction and batch sync.
    void SetObserver(Observer observer) { _observer = std::move(observer); }
    void ReportCorrection(uint64_t blockId, int32_t kept, int32_t replaced, int32_t added, int32_t dropped) const;

    void Dispose();

private:
    void EnterVirtualBlock(uint32_t dataInsId, int4 aabb);
    void ExitVirtualBlock(uint32_t dataInsId, int4 aabb);
    void SyncBuildDetail(uint32_t dataInsId, uint64_t oldCrc, int4 oldAabb, const BuildObjectDetailStruct& oldDetail,
                         const BuildObjectDetailStruct& newDetail);
    std::string SyncOne(const ModifyDetailInfo& info, std::vector<std::function<void()>>& undo);
    void Tell(const std::string& line) const {
        if (_observer) _observer(line);
    }

    IOwnedBuildDataManager* _ownedBuildDataManager = nullptr;
    const WorldSetting* _worldSetting = nullptr;
    FMBuildManager* _buildManager = nullptr;
    std::unique_ptr<home::RemoteSystemModifyManager> _remoteSystemModifyManager;
    int32_t _roomId = kNoRoom;
    bool _roomMapLoaded = false;
    int64_t _userId = 0, _friendUserId = 0;
    std::unordered_map<uint32_t, BuildObjectDetailStruct> _buildAllDataMapping;
    NativeUtility::NativeHashMap<uint64_t, uint32_t> _aabbCrcToDataInsId;
    std::unordered_map<uint64_t, std::vector<uint32_t>> _virtualBlocks;
    Observer _observer;
};

}  // namespace home
