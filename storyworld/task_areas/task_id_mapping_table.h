#pragma once
// Task id to scene world area id of one story world, from
// "TaskData/TaskIDMapping_W<world>.bin", held in native memory.

#include <cstdint>
#include <string>

#include "data/native/native_containers.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "storyworld/task_areas/i_scene_table_batch_loading.h"

namespace storyworld {

class TaskIdMappingTable : public ISceneTableBatchLoading {
public:
    static constexpr const char* kPathPrefix = "TaskData/TaskIDMapping_W";

    explicit TaskIdMappingTable(int32_t worldId, config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance());
    ~TaskIdMappingTable() override;
    TaskIdMappingTable(const TaskIdMappingTable&) = delete;
    TaskIdMappingTable& operator=(const TaskIdMappingTable&) = delete;

    std::future<void> PrepareTable() override;
    void CollectTablePaths(BatchTableList& list) override;
    void ProcessTable(BatchTableList& list) override;
    bool TableReadyAndClearTmp() override;
    void Dispose() override;
    int32_t CalNativeSize() const override;

    static std::string TablePath(int32_t worldId);
    int32_t GetSceneWorldAreaId(int32_t taskId) const;
    void Initialize(const std::string& tableName);
    bool Initialized() const { return _initialized; }
    // Tasks mapped.
    int32_t Count() const { return _map.Count(); }
    // The scene area index a scene world area id designates.
    static int32_t SceneAreaIndex(int32_t sceneWorldAreaId) { return (sceneWorldAreaId / 100) % 100; }

private:
    int32_t _worldId;
    config::FlatbufferObjManager& _manager;
    NativeUtility::NativeHashMap<int32_t, int32_t> _map;
    int32_t _pathIndex = -1;
    bool _initialized = false;
};

}  // namespace storyworld
