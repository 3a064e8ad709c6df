#pragma once
// The tables that say how a story world's tasks change its furniture:
// adjacency, task id mapping, task records and fragment snapshots.

#include <functional>
#include <memory>

#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/task_areas/area_task_fragment_manager.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/task_areas/task_area_adjacency.h"

namespace storyworld {

// How the task-area parts of a world are made.
struct TaskAreaFactory {
    std::function<std::unique_ptr<TaskAreaAdjacency>(int32_t worldId, int32_t roomId)> adjacency;
    std::function<std::unique_ptr<AreaTaskRecordManager>(TaskAreaAdjacency&)> records;
    std::function<std::unique_ptr<AreaTaskFragmentManager>(TaskAreaAdjacency&)> fragments;

    // The parts that read the world's task tables from a table folder.
    static TaskAreaFactory FromTables(config::FlatbufferObjManager& manager);
};

class TaskTableManager : public ISceneTableBatchLoading {
public:
    TaskTableManager(int32_t worldId, int32_t roomId, TaskAreaFactory factory,
                     config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance());
    ~TaskTableManager() override;

    std::future<void> PrepareTable() override;
    void CollectTablePaths(BatchTableList& list) override;
    void ProcessTable(BatchTableList& list) override;
    bool TableReadyAndClearTmp() override;
    void Dispose() override;
    int32_t CalNativeSize() const override;

    bool Initialized() const { return _initialized; }
    TaskAreaAdjacency* AreaAdjacency() const { return _areaAdjacency.get(); }
    TaskIdMappingTable* IdMappingTable() const { return _idMappingTable.get(); }
    AreaTaskRecordManager* TaskRecordManager() const { return _taskRecordManager.get(); }
    void TaskRecordManager(std::unique_ptr<AreaTaskRecordManager> m) { _taskRecordManager = std::move(m); }
    AreaTaskFragmentManager* TaskFragmentManager() const { return _taskFragmentManager.get(); }
    void TaskFragmentManager(std::unique_ptr<AreaTaskFragmentManager> m) { _taskFragmentManager = std::move(m); }

private:
    TaskAreaFactory _factory;
    bool _initialized = false;
    std::unique_ptr<TaskAreaAdjacency> _areaAdjacency;
    std::unique_ptr<TaskIdMappingTable> _idMappingTable;
    std::unique_ptr<AreaTaskRecordManager> _taskRecordManager;
    std::unique_ptr<AreaTaskFragmentManager> _taskFragmentManager;
};

}  // namespace storyworld
