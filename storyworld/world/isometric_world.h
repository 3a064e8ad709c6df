#pragma once
// The loaded story world's task side: loading a world's tables in one batch,
// the task area states behind the fid generator, and applying a task's
// recorded furniture changes when its cut-scene is over. Main thread.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "storyworld/tasks/i_scene_table_batch_loading.h"
#include "storyworld/tasks/task_area_data.h"
#include "storyworld/tasks/task_area_state_set.h"

namespace storyworld {

class FurnitureSelectedDataManager;
class IFurnitureWorld;
class TaskTableManager;

// What the world reads of the task progress; the host wires it to the task manager.
struct IsometricWorldTaskProgress {
    std::function<bool()> initialized;
    std::function<int32_t()> taskWorldAreaId;
    // None: the task manager's slot.
    std::function<ITaskAreaData*()> areaData;
    std::function<std::vector<int32_t>()> completed;
    std::function<std::vector<int32_t>()> completedAndConfirm;
    std::function<bool(int32_t taskId)> isTaskCompleted;
};

class IsometricWorld : public ITaskReloadWorldEvent, public IJumpTaskEvent {
public:
    // Loads the named tables into the table cache in one go.
    using TableBatchLoad = std::function<void(const BatchTableList&)>;

    IsometricWorld() = default;
    ~IsometricWorld() override = default;
    IsometricWorld(const IsometricWorld&) = delete;
    IsometricWorld& operator=(const IsometricWorld&) = delete;

    // Prepare each loader in turn, collect every name into one list, load
    // them, let each loader read its tables back; true when every loader is ready.
    static bool BatchLoadingTables(std::span<ISceneTableBatchLoading* const> batchLoadings, const TableBatchLoad& load = {});

    // Queues the task's recorded furniture changes; a change whose fid belongs
    // to another area is logged and skipped.
    void SetupWorld4Task(int32_t taskId);

    void SceneWorldAndTaskWorldState();
    void ResetAreaStateSet(int32_t taskWorldAreaId);
    void ReloadTaskState();
    void OnTaskReloadFinish(bool success, int32_t taskWorldAreaId) override;
    // The task-state part of a jump: new states and, unless one-click, no stored choices.
    void OnJumpTask(int32_t taskId, bool isOneClickBuild) override;
    bool IsUnLock4GiftPreviewWorldAreaId(int32_t targetWorldAreaId) const;
    bool IsUnLock4GiftPreview(int32_t targetAreaId) const {
        return IsUnLock4GiftPreviewWorldAreaId(10000 + WorldId * 100 + targetAreaId);
    }

    int32_t WorldId = -1;
    int32_t TargetWorldId = -1;
    int32_t TargetTaskWorldAreaId = -1;
    bool SwitchWorldAsyncOK = false;
    TaskAreaStateSet AreaStateSet;
    IsometricWorldTaskProgress taskProgress;
    // The loaded world's parts (none while no world is loaded).
    TaskTableManager* TaskTable = nullptr;
    IFurnitureWorld* SceneData = nullptr;
    FurnitureSelectedDataManager* FurnitureSelectedDataMgr = nullptr;

private:
    ITaskAreaData* AreaData() const;
};

}  // namespace storyworld
