#pragma once
// Answers, while a furniture state pass runs, the task-driven state and style
// of every node and the state and ability of every scene area, by combining
// the world's task tables with the player's task progress.

#include <cstdint>

#include "data/native/native_containers.h"
#include "storyworld/story/task_table_manager.h"
#include "storyworld/tasks/task_area_state_set.h"

namespace storyworld {

struct FnState {
    int64_t State = -1, Style = -1, Animation = 0, Obstacle = 0, Click = 0, Permission = 0;
};

struct Int4 {
    int32_t x = -1, y = -1, z = -1, w = -1;
};

struct SceneAreaTaskFidFilter {
    FragmentIndex TaskFinishAreaFragmentIndex;
    FragmentIndex TaskIdFragmentIndex;
    NativeUtility::UnsafeList<FnState> FnStates;
    int64_t AreaState = 0;
    int64_t AreaAbility = 0;
};

class FidFilterTaskData {
public:
    void Create(int32_t areaCount);
    void AddTaskId(int32_t taskId, int32_t layerCount);
    // -1 marks an empty slot, so scene area 0 can be a fragment-tag area.
    void RecordProcessTaskId(int32_t taskId, int32_t sceneArea);
    void Dispose();

    NativeUtility::NativeList<int32_t> _recordTaskIds;
    NativeUtility::NativeHashMap<int32_t, Int4> _processTaskMap;
    NativeUtility::NativeArray<int32_t> _resultTaskFragmentIds;
    int32_t TaskFragmentId = -1;
};

class FidFilterTaskTraversalProcess : public ITaskTraversalProcess {
public:
    void PreProcess() override {}
    bool Process(int32_t layer, int32_t layerCount, const TaskNodeState& node) override;
    void PostProcess(int32_t layers) override;
    FidFilterTaskData* Data = nullptr;
};

// Property types the generator answers.
enum class FnPropertyType : int32_t { State = 1, Style = 2, AreaState = 6, AreaAbility = 7 };

class TaskFidGenerator {
public:
    // sceneAreaCount: the scene table's areas. targetTaskWorldAreaId: the task area the
    // world was opened for; playerTaskAreaId: the task manager's current task area.
    TaskFidGenerator(const TaskAreaStateSet& stateSet, int32_t sceneAreaCount, const TaskTableManager& taskTable);
    ~TaskFidGenerator();
    TaskFidGenerator(const TaskFidGenerator&) = delete;
    TaskFidGenerator& operator=(const TaskFidGenerator&) = delete;

    void Begin();
    int64_t GetFid(int32_t sceneArea, int32_t fnIndex, int32_t type) const;
    void End();
    bool IsBegin() const { return _isBegin; }

    int32_t TargetTaskWorldAreaId = -1;
    int32_t PlayerTaskAreaId = -1;

    static FidFilterTaskTraversalProcess TraversalProcess;

private:
    static int64_t Key(int32_t a, int32_t fn) { return (static_cast<int64_t>(a) << 32) | static_cast<uint32_t>(fn); }

    const TaskAreaStateSet& _stateSet;
    int32_t _sceneAreaCount;
    const TaskTableManager& _taskTable;
    int32_t _curTaskAreaId = -1;
    NativeUtility::NativeArray<SceneAreaTaskFidFilter> _filters;
    NativeUtility::NativeHashMap<int64_t, int32_t> _nodeMap;
    NativeUtility::NativeList<int32_t> _touchedAreas;
    FidFilterTaskData _taskData;
    bool _isBegin = false;
};

}  // namespace storyworld
