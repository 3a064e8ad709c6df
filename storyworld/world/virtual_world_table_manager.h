#pragma once
// The task and character tables of every story world the switcher knows,
// held per world id in the order the worlds were added and loaded together
// in one batch when the switcher starts. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/task.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/task_areas/i_scene_table_batch_loading.h"

namespace storyworld {

class VirtualWorldTableManager {
public:
    template <class T>
    using WorldTables = std::vector<std::pair<int32_t, std::unique_ptr<T>>>;
    // Loads one batch of holders; a failure ends the task with its error.
    using BatchLoader = std::function<Framework::Tasks::Task<void>(std::vector<ISceneTableBatchLoading*>)>;

    VirtualWorldTableManager() = default;
    VirtualWorldTableManager(const VirtualWorldTableManager&) = delete;
    VirtualWorldTableManager& operator=(const VirtualWorldTableManager&) = delete;

    // Either holder may be none. A world added twice is logged; the first is kept.
    void AddWorld(int32_t worldId, std::unique_ptr<TaskTableManager> task, std::unique_ptr<TableBatchNpcData> npcs);

    const WorldTables<TaskTableManager>& taskTableManagers() const { return _taskTableManagers; }
    const WorldTables<TableBatchNpcData>& npcDataTables() const { return _npcDataTables; }
    TaskTableManager* GetTaskTable(int32_t worldId) const;
    TableBatchNpcData* GetNpcDataTable(int32_t worldId) const;

    // Every task table, then every character table, in one batch through
    // loader (none: LoadInPlace). Each world's tables that did not load are
    // logged by world and table (with the reason when the batch failed); the
    // task itself always succeeds, so the switcher goes on.
    // The manager is kept alive until the batch ends.
    static Framework::Tasks::Task<void> BatchLoadingTables(std::shared_ptr<VirtualWorldTableManager> self, BatchLoader loader = {});
    // Prepare, collect, process and ready on the calling thread; fails when a
    // holder throws or reports its tables not ready.
    static Framework::Tasks::Task<void> LoadInPlace(std::vector<ISceneTableBatchLoading*> members);

    // The names of a world's tables that are not loaded.
    std::vector<std::string> MissingTables(int32_t worldId) const;
    void Dispose();

private:
    std::vector<ISceneTableBatchLoading*> Members() const;
    void LogFailure(const std::string& reason) const;

    WorldTables<TaskTableManager> _taskTableManagers;
    WorldTables<TableBatchNpcData> _npcDataTables;
};

}  // namespace storyworld
