#include "storyworld/world/isometric_world.h"

#include <string>

#include "runtime/logging/zb_debug.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/story/task_table_manager.h"

namespace storyworld {

bool IsometricWorld::BatchLoadingTables(std::span<ISceneTableBatchLoading* const> batchLoadings, const TableBatchLoad& load) {
    for (ISceneTableBatchLoading* b : batchLoadings)
        if (b) b->PrepareTable().get();
    BatchTableList list;
    list.reserve(30);
    ZBDebug::Log("SStage IsometricWorldBehavior ====>>> BatchLoadingTables -- 23 -- 5 batchLoadings Count:" +
                 std::to_string(batchLoadings.size()));
    for (ISceneTableBatchLoading* b : batchLoadings)
        if (b) b->CollectTablePaths(list);
    if (!list.empty()) {
        if (load) load(list);
        for (ISceneTableBatchLoading* b : batchLoadings)
            if (b) b->ProcessTable(list);
    }
    bool ready = true;
    // Every loader is asked, so each drops its temporary data.
    for (ISceneTableBatchLoading* b : batchLoadings) ready = (b && b->TableReadyAndClearTmp()) && ready;
    return ready;
}

void IsometricWorld::SetupWorld4Task(int32_t taskId) {
    if (!TaskTable || !SceneData) return;
    const AreaTaskRecordManager* records = TaskTable->TaskRecordManager();
    const TaskIdMappingTable* mapping = TaskTable->IdMappingTable();
    int32_t recordIndex = -1;
    std::span<const TaskFnRecord> list;
    if (!records || !mapping || !records->TryGetRecordIndex(taskId, recordIndex) || !records->TryGetRecord(recordIndex, list)) return;
    const int32_t sceneWorldAreaId = mapping->GetSceneWorldAreaId(taskId);
    if (sceneWorldAreaId < 0) return;
    const int32_t area = sceneWorldAreaId / 100 % 100;
    FurnitureSelectedDataOperator* chooser = FurnitureSelectedDataMgr ? FurnitureSelectedDataMgr->GetOperator(area) : nullptr;
    const IsometricAreaTable* areaTable = SceneData->AreaTable(area);
    int32_t controlX = 0, controlY = 0;
    for (const TaskFnRecord& r : list) {
        int64_t value = r.Value;
        if (chooser && value != 0 && r.FnType == static_cast<int32_t>(FnPropertyType::Style)) {
            const int64_t chosen = chooser->GetSelected(r.FnIndex, controlX, controlY, areaTable);
            if (chosen >= 1) value = chosen;
        }
        if (value != 0) {
            const int32_t valueArea = value < IsometricSceneUtility::MinFid ? 0 : static_cast<int32_t>(value / 1000000000LL % 100);
            if (valueArea != area) {
                ZBDebug::LogError("SetupWorld4Task Error=> Task Area:" + std::to_string(area) + " And Change Area:" +
                                  std::to_string(valueArea) + " are not equal!!!!! FId:" + std::to_string(value) +
                                  " in Task:" + std::to_string(taskId));
                // Queued into this area, another area's fid would show the wrong furniture.
                continue;
            }
        }
        SceneData->ChangeFnProperty(FnPatch{area, r.FnIndex, static_cast<FnPropertyType>(r.FnType), value, 0}, true, false);
    }
}

ITaskAreaData* IsometricWorld::AreaData() const {
    if (taskProgress.areaData) return taskProgress.areaData();
    return TaskProgressSlots::AreaDataSet ? TaskProgressSlots::AreaDataSet() : nullptr;
}

void IsometricWorld::SceneWorldAndTaskWorldState() {
    if (!taskProgress.taskWorldAreaId) return;
    const int32_t a = taskProgress.taskWorldAreaId();
    const int32_t taskWorld = a / 100 % 100;
    const TaskAreaAdjacency* order = TaskTable ? TaskTable->AreaAdjacency() : nullptr;
    if (TargetWorldId < taskWorld && order) {
        // An earlier world than the task line's: the last area of its order (the array ends with a 0).
        TargetTaskWorldAreaId = order->GetTaskAreaId(order->Length() - 2);
    } else {
        TargetTaskWorldAreaId = a;
    }
}

void IsometricWorld::ResetAreaStateSet(int32_t taskWorldAreaId) {
    if (!TaskTable || !TaskTable->Initialized() || !TaskTable->AreaAdjacency()) return;
    const int32_t head = TaskTable->AreaAdjacency()->GetTaskHeadId(taskWorldAreaId);
    ITaskAreaData* data = AreaData();
    if (head <= 0 || !data) return;
    AreaStateSet.Reset();
    AreaStateSet.Initialize(taskWorldAreaId, *data, head);
}

void IsometricWorld::ReloadTaskState() {
    if (taskProgress.completed)
        for (int32_t t : taskProgress.completed()) AreaStateSet.SetTaskNodeState(t, 1);
    if (taskProgress.completedAndConfirm)
        for (int32_t t : taskProgress.completedAndConfirm()) AreaStateSet.SetTaskNodeState(t, 2);
}

void IsometricWorld::OnTaskReloadFinish(bool success, int32_t taskWorldAreaId) {
    (void)taskWorldAreaId;
    if (!success) return;
    SceneWorldAndTaskWorldState();
    ResetAreaStateSet(TargetTaskWorldAreaId);
    ReloadTaskState();
}

void IsometricWorld::OnJumpTask(int32_t taskId, bool isOneClickBuild) {
    (void)taskId;
    ResetAreaStateSet(taskProgress.taskWorldAreaId ? taskProgress.taskWorldAreaId() : -1);
    ReloadTaskState();
    if (!isOneClickBuild && FurnitureSelectedDataMgr) FurnitureSelectedDataMgr->ResetAllData();
}

bool IsometricWorld::IsUnLock4GiftPreviewWorldAreaId(int32_t targetWorldAreaId) const {
    if (!SwitchWorldAsyncOK || !taskProgress.taskWorldAreaId) return false;
    const int32_t taskArea = taskProgress.taskWorldAreaId();
    const TaskAreaAdjacency* order = TaskTable ? TaskTable->AreaAdjacency() : nullptr;
    const int32_t head = order ? order->GetTaskHeadId(taskArea) : -1;
    const bool headDone = taskProgress.isTaskCompleted && head > 0 && taskProgress.isTaskCompleted(head);
    ZBDebug::Log("PreviewOfTaskRewardsController: targetWorldAreaId: " + std::to_string(targetWorldAreaId) +
                 " ,, taskWorldAreaId: " + std::to_string(taskArea) + " ,, headId: " + std::to_string(head) +
                 " ,, isLock: " + (headDone ? "True" : "False") + " ");
    const int32_t sortIndex = order ? order->GetSortIndex(taskArea) : -1;
    if (headDone) {
        if (targetWorldAreaId == taskArea) return true;
        for (int32_t s = sortIndex; s >= 0; --s)
            if (order->GetTaskAreaId(s) == targetWorldAreaId) return true;
    }
    ZBDebug::Log("PreviewOfTaskRewardsController: sortIndex: " + std::to_string(sortIndex) +
                 " slice: " + std::to_string(order ? order->Count() : 0));
    return false;
}

}  // namespace storyworld
