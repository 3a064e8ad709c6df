#pragma once
// Answers, while a furniture state pass runs, the task-driven state and style
// of every node and the state and ability of every scene area, by combining
// the world's task tables with the player's task progress.

#include <cstdint>

#include "data/native/native_containers.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/fn_state.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/task_areas/task_area_state_set.h"

namespace storyworld {

struct Int4 {
    int32_t x = 0, y = 0, z = 0, w = 0;
};

struct SceneAreaTaskFidFilter {
    FragmentIndex TaskFinishAreaFragmentIndex;
    FragmentIndex TaskIdFragmentIndex;
    NativeUtility::UnsafeList<FnState> FnStates;
    int64_t AreaState = 0;
    int64_t AreaAbility = 0;
    // Node index -> FnStates index for nodes 0..DenseCount-1, built at the end of
    // Begin so the per-node lookups index an array; -1 when the area uses the node map.
    int32_t DenseOffset = 0;
    int32_t DenseCount = 0;
    int32_t MaxFnIndex = -1;
};

class FidFilterTaskData {
public:
    void Create(int32_t areaCount);
    void AddTaskId(int32_t taskId, int32_t layerCount);
    // Four scene areas per task; 0 marks an empty slot, so area 0 is never stored.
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

class TaskFidGenerator {
public:
    // sceneAreaCount: the scene table's areas.
    TaskFidGenerator(const TaskAreaStateSet& stateSet, int32_t sceneAreaCount, const TaskTableManager& taskTable);
    ~TaskFidGenerator();
    TaskFidGenerator(const TaskFidGenerator&) = delete;
    TaskFidGenerator& operator=(const TaskFidGenerator&) = delete;

    void Begin();
    // Inline for the common case, a node a task record set; the rest out of line.
    int64_t GetFid(int32_t sceneArea, int32_t fnIndex, int32_t type) const {
        if (_isBegin && sceneArea >= 0 && sceneArea < _filters.Length()) {
            const SceneAreaTaskFidFilter& f = _filters[sceneArea];
            if (fnIndex >= 0 && fnIndex < f.DenseCount && (type == 1 || type == 2)) {
                int32_t index = _denseIndex[f.DenseOffset + fnIndex];
                if (index >= 0) {
                    int64_t v = type == 1 ? f.FnStates[index].State : f.FnStates[index].Style;
                    if (v >= 0) return v;
                }
            }
        }
        return GetFidSlow(sceneArea, fnIndex, type);
    }
    void End();
    bool IsBegin() const { return _isBegin; }

    // Read by Begin; the world sets them before each pass: the task area it
    // shows progress for, and the task line's current task area.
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
    void BuildDenseIndex();
    int64_t GetFidSlow(int32_t sceneArea, int32_t fnIndex, int32_t type) const;

    NativeUtility::NativeHashMap<int64_t, int32_t> _nodeMap;
    NativeUtility::NativeArray<int32_t> _denseIndex;
    NativeUtility::NativeList<int32_t> _touchedAreas;
    FidFilterTaskData _taskData;
    bool _isBegin = false;
};

}  // namespace storyworld
