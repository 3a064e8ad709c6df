#pragma once
// One story world's character tables, loaded in the world's table batch and
// indexed in native memory: characters, outfits (avatars), character states,
// the world's task characters, hand props and each character's animation groups.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/native/native_containers.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "storyworld/world/npc_anim_group.h"
#include "storyworld/task_areas/i_scene_table_batch_loading.h"
#include "tables/hand_object_table_generated.h"
#include "tables/npc_data_table_generated.h"
#include "tables/npc_state_table_generated.h"
#include "tables/task_npc_state_table_generated.h"
#include "tables/table_open.h"

namespace AssetBundleMgr {
class AbDlcManager;
}

namespace storyworld {

// State keys (state x 1000 + character) fall on few buckets under the plain
// integer hash; a multiplicative mix spreads them.
struct StateKeyHash {
    int32_t operator()(int32_t key) const { return static_cast<int32_t>((static_cast<uint32_t>(key) * 2654435761u) >> 1); }
};

class TableBatchNpcData : public ISceneTableBatchLoading {
public:
    static constexpr const char* Suffix = ".bin";
    static constexpr const char* NpcAnimPrefix = "AnimationLoad/";
    static constexpr const char* NpcTaskDataPrefix = "NPCTaskState/TaskNpcState_W";
    static constexpr const char* NpcConfigLocation = "NPCData/NpcConfig.bin";
    static constexpr const char* AvatarConfigLocation = "NPCData/AvatarConfig.bin";
    static constexpr const char* NpcStateLocation = "NPCTaskState/NpcState.bin";
    static constexpr const char* HandObjectLocation = "HandObject/HandObjectConfig.bin";
    // Batch keys beside the character row indexes (the animation-group tables).
    static constexpr int32_t kTaskNpcKey = 10000000;
    static constexpr int32_t kNpcStateKey = 10000001;
    static constexpr int32_t kHandObjectKey = 10000002;
    // State keys are state id x 1000 + character id.
    static constexpr int32_t kMaxNpcId = 999;

    using NpcRow = NPCData::NpcConfig;
    using AvatarRow = NPCData::AvatarConfig;
    using NpcStateRow = NPCTaskState::NpcState;
    using TaskNpcRow = NPCTaskState::TaskNpcState;
    using HandObjectRow = HandObject::HandObjectConfig;

    // dlc: the content modules the characters and outfits need; none counts
    // every module as missing.
    explicit TableBatchNpcData(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance(),
                               AssetBundleMgr::AbDlcManager* dlc = nullptr);
    ~TableBatchNpcData() override;
    TableBatchNpcData(const TableBatchNpcData&) = delete;
    TableBatchNpcData& operator=(const TableBatchNpcData&) = delete;

    void SetTaskNpcWorldId(int32_t worldId, bool isBranchRoom);
    // The player's chosen outfit of a character (0 for none); the player's
    // character data until a source is given.
    void SetAvatarIdSource(std::function<int32_t(int32_t npcId)> source) { _avatarIdOf = std::move(source); }

    std::future<void> PrepareTable() override;
    void CollectTablePaths(BatchTableList& list) override;
    void ProcessTable(BatchTableList& list) override;
    bool TableReadyAndClearTmp() override;
    void Dispose() override;
    int32_t CalNativeSize() const override;

    const NPCData::NpcConfigTable* NpcData() const { return _npcData ? _npcData->table : nullptr; }
    int32_t NpcCount() const;
    int32_t GetNpcIdByName(const std::string& name);
    std::string GetNpcName(int32_t npcId) const;
    std::string GetNpcDefaultAvatar(int32_t npcId) const;
    // Null when the character has no row.
    std::optional<std::string> GetNpcAvatarPrefab(int32_t npcId) const;
    int32_t GetNpcIndexInData(int32_t npcId) const;
    NpcAnimGroup* GetNpcAnimationTable(int32_t npcId) const;
    const NpcStateRow* GetNpcState(int32_t stateId, int32_t npcId) const;
    std::pair<int32_t, int32_t> GetNpcStateInTaskRange(int32_t taskId) const;
    // Null for an index outside the table.
    const TaskNpcRow* GetNpcStateInTaskData4Index(int32_t index) const;
    const HandObjectRow* GetHandObject(int32_t handObjectId) const;
    const AvatarRow* GetAvatarConfig(int32_t avatarId) const;
    std::string GetAvatarAddressKey(int32_t avatarId) const;
    bool IsAvatarDLCDownloaded(int32_t avatarId) const;
    int32_t GetNpcIdByAvatarId(int32_t avatarId) const;
    std::string GetEffectNameByAvatarId(int32_t avatarId) const;
    std::string GetNpcPrefabByAvatarId(int32_t avatarId) const;
    bool IsNpcDlcReady(int32_t npcId) const;
    std::array<std::string, 3> GetNpsRenderName(int32_t npcId) const;

    int32_t CurWorldId() const { return _curWorldId; }
    bool IsBranchRoom() const { return _isBranchRoom; }
    bool TaskNpcLoaded() const { return static_cast<bool>(_taskNpcData); }
    bool NpcStateLoaded() const { return static_cast<bool>(_npcStateData); }
    bool HandObjectLoaded() const { return static_cast<bool>(_handObjectData); }
    bool AvatarLoaded() const { return static_cast<bool>(_avatarTable); }
    // Characters whose animation groups are loaded.
    int32_t AnimGroupCount() const;
    // What each table holds, for reports: the table name, its rows, whether it
    // is loaded and the native bytes of the table with its index.
    struct TableInfo {
        std::string table;
        int32_t rows = 0;
        bool ready = false;
        int32_t nativeBytes = 0;
    };
    std::vector<TableInfo> Tables() const;
    static std::string TaskNpcPath(int32_t worldId);
    // A content-given name that may become part of a table name.
    static bool IsPlainName(const std::string& name);

private:
    const NpcRow* NpcRowOf(int32_t npcId) const;
    void CheckNpcRows() const;
    void BuildDlcRanges();
    void AddPath(BatchTableList& list, int32_t key, const std::string& path);
    template <class T>
    tables::KeptTable<T> Take(const BatchTableList& list, int32_t key) const;
    bool ModuleDownloaded(int32_t moduleId) const;

    config::FlatbufferObjManager& _manager;
    AssetBundleMgr::AbDlcManager* _dlc;
    std::function<int32_t(int32_t)> _avatarIdOf;

    std::vector<std::unique_ptr<NpcAnimGroup>> _npcMaData;
    bool _npcMaDataCreated = false;
    tables::KeptTable<NPCData::NpcConfigTable> _npcData;
    tables::KeptTable<NPCTaskState::NpcStateTable> _npcStateData;
    // The state rows, read on every character set-up.
    const flatbuffers::Vector<flatbuffers::Offset<NpcStateRow>>* _npcStateRows = nullptr;
    tables::KeptTable<NPCTaskState::TaskNpcStateTable> _taskNpcData;
    tables::KeptTable<HandObject::HandObjectConfigTable> _handObjectData;
    tables::KeptTable<NPCData::AvatarConfigTable> _avatarTable;
    std::unordered_map<std::string, int32_t> _npcName2Id;
    std::unordered_map<int32_t, std::string> _runtimeNames;
    int32_t _curWorldId = 0;
    bool _isBranchRoom = false;

    NativeUtility::NativeHashMap<int32_t, int32_t> _handObjectIdMap;
    NativeUtility::NativeHashMap<int32_t, int32_t> _npcId2AnimGroupIndexMap;
    NativeUtility::NativeHashMap<int32_t, int32_t> _tmpIndexToNameMap;
    NativeUtility::NativeHashMap<int32_t, int32_t, StateKeyHash> _npcId2IndexMap;
    NativeUtility::NativeHashMap<int32_t, RowRange> _npcTaskId2StateRangeMap;
    NativeUtility::NativeHashMap<int32_t, RowRange> _npcDlcRangeMap;
    NativeUtility::NativeList<int32_t> _npcNeedDlcIds;
    NativeUtility::NativeHashMap<int32_t, int32_t> _avatarIdToIdxMap;
};

}  // namespace storyworld
