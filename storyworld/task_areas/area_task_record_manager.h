#pragma once
// The furniture changes each story task records: one "TFNS_W" table per task
// area of the order, read into flat lists once per world.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "storyworld/task_areas/i_scene_table_batch_loading.h"

namespace config {
class FlatbufferObjManager;
template <class T>
class BlobTable;
}  // namespace config

namespace TaskFnState {
struct AreaTaskFnRecord;
struct TaskFnRecord;
}  // namespace TaskFnState

namespace storyworld {

class TaskAreaAdjacency;

// One recorded change: node FnIndex gets Value for property FnType.
struct TaskFnRecord {
    int32_t FnIndex = 0;
    int32_t FnType = 0;
    int64_t Value = 0;
};

// Where a task places one character.
struct TaskNpcRecord {
    int32_t NpcId = 0;
    float X = 0, Y = 0;
    float Rotate = 0;
    bool IsDirty = false;
    bool IsInWater = false;
    float WaterHeight = 0;
    float WaterRotAgle = 0;
};

class AreaTaskRecordManager : public ISceneTableBatchLoading {
public:
    // No adjacency: a holder without tables (test stand-ins fill their own).
    explicit AreaTaskRecordManager(const TaskAreaAdjacency* adjacency = nullptr, config::FlatbufferObjManager* manager = nullptr);
    ~AreaTaskRecordManager() override;

    std::future<void> PrepareTable() override;
    void CollectTablePaths(BatchTableList& list) override;
    void ProcessTable(BatchTableList& list) override;
    bool TableReadyAndClearTmp() override;
    void Dispose() override;
    int32_t CalNativeSize() const override;
    bool Initialized() const { return _initialized; }

    // (position, record index) packed, the position in the low 32 bits; -1 when the task has none.
    int64_t GetTaskRecordIndex(int32_t taskId) const;
    const TaskFnState::TaskFnRecord* Item(int64_t packedIndex) const;
    const TaskFnState::TaskFnRecord* GetTaskRecord(int32_t taskId) const { return Item(GetTaskRecordIndex(taskId)); }

    virtual bool TryGetRecordIndex(int32_t taskId, int32_t& recordIndex) const;
    // False when the record is absent.
    virtual bool TryGetRecord(int32_t recordIndex, std::span<const TaskFnRecord>& records) const;
    // The characters' places of a record in table order; false when it has none.
    virtual bool TryGetNpcRecords(int32_t recordIndex, std::span<const TaskNpcRecord>& records) const;

private:
    struct TaskRecordSlot {
        int64_t Packed = -1;
        std::vector<TaskFnRecord> Records;
        std::vector<TaskNpcRecord> Npcs;
    };
    void InitTaskFnRecord(int32_t position, const std::string& name);

    const TaskAreaAdjacency* _taskAreaAdjacency;
    config::FlatbufferObjManager* _manager;
    bool _initialized = false;
    std::vector<std::shared_ptr<config::BlobTable<TaskFnState::AreaTaskFnRecord>>> _areaAllTaskFnRecord;
    std::unordered_map<int32_t, int32_t> _taskIdToRecordMap;  // task id to slot
    std::vector<TaskRecordSlot> _slots;
    std::unordered_map<int32_t, int32_t> _tmpIndexToNameMap;
};

}  // namespace storyworld
