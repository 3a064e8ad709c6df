/*
 * Works out which state and style each furniture node, and which state and ability each scene
 * area, gets from the player's task progress. Begin gathers everything for one pass: it picks
 * fragments per scene area, walks the task nodes through the shared traversal process, and lays
 * the records of the remaining tasks over the result. Lookups then try task records first, the tag
 * task's fragment second and finished task areas last, with a negative value meaning none. End
 * frees the native memory and must run before the containers are filled again, which Begin sees to
 * itself.
 */
#include "storyworld/task_areas/task_fid_generator.h"

#include <algorithm>
#include <climits>

namespace storyworld {

using engine::Allocator;

// The result array is indexed by scene area and holds a task id. Begin reads 0 there as no task.
void FidFilterTaskData::Create(int32_t areaCount) {
    _recordTaskIds = NativeUtility::NativeList<int32_t>(20, Allocator::Persistent);
    _processTaskMap = NativeUtility::NativeHashMap<int32_t, Int4>(20, Allocator::Persistent);
    _resultTaskFragmentIds = NativeUtility::NativeArray<int32_t>(areaCount, Allocator::Persistent);
}

// Nodes must arrive in story order, because a task alone in its layer replaces what came before
// it. For task 5 alone, then 7 and 8 sharing a layer, the list ends as 7, 8 and TaskFragmentId is
// 5; a following lone 9 empties the list. Task id 0 is ignored.
void FidFilterTaskData::AddTaskId(int32_t taskId, int32_t layerCount) {
    if (taskId == 0) return;
    if (layerCount != 1) {
        _recordTaskIds.Add(taskId);
        return;
    }
    // Alone in its layer: everything completed before it is in its snapshot.
    Int4 areas;
    // A lone task that tags no fragment changes no area, but it still clears the list below. If
    // two lone tasks tag the same area, the later one stays.
    if (_processTaskMap.TryGetValue(taskId, areas)) {
        for (int32_t a : {areas.x, areas.y, areas.z, areas.w})
            if (a > 0 && a < _resultTaskFragmentIds.Length()) _resultTaskFragmentIds[a] = taskId;
    }
    TaskFragmentId = taskId;
    _recordTaskIds.Clear();
}

// Fills x, y, z, w in call order without looking for duplicates, so an area reported twice uses
// two slots. Begin reports areas in ascending order, which decides who gets a slot.
void FidFilterTaskData::RecordProcessTaskId(int32_t taskId, int32_t sceneArea) {
    Int4 slots;
    if (!_processTaskMap.TryGetValue(taskId, slots)) {
        _processTaskMap.Set(taskId, Int4{sceneArea, 0, 0, 0});
        return;
    }
    if (slots.y == 0)
        slots.y = sceneArea;
    else if (slots.z == 0)
        slots.z = sceneArea;
    else if (slots.w == 0)
        slots.w = sceneArea;
    else
        return;  // four areas per tag task
    // The slots are a local copy, so the change is lost unless it is written back.
    _processTaskMap.Set(taskId, slots);
}

void FidFilterTaskData::Dispose() {
    _recordTaskIds.Dispose();
    _processTaskMap.Dispose();
    _resultTaskFragmentIds.Dispose();
    TaskFragmentId = -1;
}

// Nodes in state 0 are skipped, and nothing is recorded while Data is null.
bool FidFilterTaskTraversalProcess::Process(int32_t, int32_t layerCount, const TaskNodeState& node) {
    if (node.State != 0 && Data) Data->AddTaskId(node.TaskId, layerCount);
    return true;
}

void FidFilterTaskTraversalProcess::PostProcess(int32_t) { Data = nullptr; }

// One instance serves every generator, so Begin calls must not overlap. Data is set just for the
// traversal.
FidFilterTaskTraversalProcess TaskFidGenerator::TraversalProcess;

TaskFidGenerator::TaskFidGenerator(const TaskAreaStateSet& stateSet, int32_t sceneAreaCount, const TaskTableManager& taskTable)
    : _stateSet(stateSet), _sceneAreaCount(sceneAreaCount), _taskTable(taskTable) {}

TaskFidGenerator::~TaskFidGenerator() { End(); }

// Any early return leaves _isBegin false, and GetFid then answers -1 everywhere. The tables and
// the current task area's place in the chain are checked before anything is allocated.
void TaskFidGenerator::Begin() {
    End();
    if (_sceneAreaCount <= 0) return;
    const TaskAreaAdjacency* adjacency = _taskTable.AreaAdjacency();
    const AreaTaskFragmentManager* fragments = _taskTable.TaskFragmentManager();
    const AreaTaskRecordManager* records = _taskTable.TaskRecordManager();
    const TaskIdMappingTable* mapping = _taskTable.IdMappingTable();
    if (!adjacency || !fragments || !records || !mapping) return;
    _curTaskAreaId = _stateSet.CurrentTaskAreaId();
    int32_t sortIndex = adjacency->GetSortIndex(_curTaskAreaId);
    if (sortIndex < 0) return;

    const int32_t n = _sceneAreaCount;
    _taskData.Create(n);
    _filters = NativeUtility::NativeArray<SceneAreaTaskFidFilter>(n, Allocator::Persistent);
    _nodeMap = NativeUtility::NativeHashMap<int64_t, int32_t>(20, Allocator::Persistent);
    _touchedAreas = NativeUtility::NativeList<int32_t>(n, Allocator::Persistent);

    // While the player is still in the target area, that area is not finished, so the search
    // starts one earlier: sort index 2 becomes 1. In the first area this gives -1, and no finished
    // level is looked up.
    int32_t finishedSort = PlayerTaskAreaId == TargetTaskWorldAreaId ? sortIndex - 1 : sortIndex;
    for (int32_t a = 0; a < n; ++a) {
        SceneAreaTaskFidFilter& filter = _filters[a];
        filter.MaxFnIndex = -1;
        int32_t f = fragments->GetFragmentTableIndex(a);
        filter.TaskIdFragmentIndex = FragmentIndex{};
        if (f < 0) {
            filter.TaskFinishAreaFragmentIndex = FragmentIndex{};
            continue;
        }
        int32_t level = fragments->GetLevel(f, _curTaskAreaId);
        if (level >= 0) {
            // Tag tasks must be registered before the traversal, since AddTaskId looks up their
            // scene areas in this map.
            fragments->ReportFragmentTagTaskIds(f, level, [&](int32_t tag) { _taskData.RecordProcessTaskId(tag, a); });
            _touchedAreas.Add(a);
        }
        int32_t m = finishedSort >= 0 ? fragments->GetHighestLevel(f, finishedSort) : -1;
        // Here y is a story level, unlike the index from GetFragmentIndex, so the two go to
        // different lookup methods in GetFidSlow.
        filter.TaskFinishAreaFragmentIndex = FragmentIndex{f, m, -1};
    }

    TraversalProcess.Data = &_taskData;
    TraversalProcess.PreProcess();
    _stateSet.Traverse(TraversalProcess);
    TraversalProcess.Data = nullptr;

    for (int32_t i = 0; i < _touchedAreas.Length(); ++i) {
        int32_t a = _touchedAreas[i];
        int32_t t = a < _taskData._resultTaskFragmentIds.Length() ? _taskData._resultTaskFragmentIds[a] : 0;
        if (t > 0) _filters[a].TaskIdFragmentIndex = fragments->GetFragmentIndex(t, a);
    }

    // These are the tasks met after the last lone one. They are applied in traversal order, so a
    // later task overwrites an earlier one's value for the same node and type.
    for (int32_t i = 0; i < _taskData._recordTaskIds.Length(); ++i) {
        int32_t t = _taskData._recordTaskIds[i];
        int32_t recordIndex = -1;
        std::span<const TaskFnRecord> list;
        if (!records->TryGetRecordIndex(t, recordIndex)) continue;
        int32_t worldArea = mapping->GetSceneWorldAreaId(t);
        if (worldArea < 0 || !records->TryGetRecord(recordIndex, list)) continue;
        // The scene area is the hundreds part of the id: 70312 gives 703, then 3.
        int32_t a = TaskIdMappingTable::SceneAreaIndex(worldArea);
        if (a < 0 || a >= n) continue;
        SceneAreaTaskFidFilter& filter = _filters[a];
        if (!filter.FnStates.IsCreated()) {
            filter.FnStates = NativeUtility::UnsafeList<FnState>(Allocator::Persistent);
            filter.FnStates.SetCapacity(5);
        }
        for (const TaskFnRecord& r : list) {
            int32_t index = -1;
            int64_t key = Key(a, r.FnIndex);
            // The first record for a node adds its FnStates entry, whatever the type; later ones
            // reuse it. Types 6 and 7 write to the area but also register their node, and
            // GetFidSlow needs that to return them.
            if (!_nodeMap.TryGetValue(key, index)) {
                index = filter.FnStates.Length();
                filter.FnStates.Add(FnState{});
                _nodeMap.Set(key, index);
            }
            // A negative node index sets the maximum to INT32_MAX, and it stays there, which
            // forces this area onto the map.
            filter.MaxFnIndex = r.FnIndex < 0 || filter.MaxFnIndex == INT32_MAX ? INT32_MAX : std::max(filter.MaxFnIndex, r.FnIndex);
            FnState& s = filter.FnStates[index];
            switch (r.FnType) {
                case 1: s.State = r.Value; break;
                case 2: s.Style = r.Value; break;
                case 6: filter.AreaState = r.Value; break;
                case 7: filter.AreaAbility = r.Value; break;
                default: break;
            }
        }
    }
    BuildDenseIndex();
    _isBegin = true;
}

// Gives each area a slice of one shared array. With maximum indexes -1, 7 and 2 the counts are 0,
// 8 and 3 and the offsets 0, 0 and 8, so node 1 of the third area sits at 9.
void TaskFidGenerator::BuildDenseIndex() {
    // Node indexes are small and dense in practice; odd ones keep the map.
    constexpr int32_t kMaxDense = 1 << 16;
    int32_t total = 0;
    for (int32_t a = 0; a < _filters.Length(); ++a) {
        SceneAreaTaskFidFilter& f = _filters[a];
        f.DenseOffset = total;
        f.DenseCount = f.MaxFnIndex < kMaxDense ? f.MaxFnIndex + 1 : -1;
        if (f.DenseCount > 0) total += f.DenseCount;
    }
    _denseIndex = NativeUtility::NativeArray<int32_t>(total, Allocator::Persistent, false);
    // -1 marks a node without a record, as 0 is a valid FnStates index.
    for (int32_t i = 0; i < total; ++i) _denseIndex[i] = -1;
    _nodeMap.ForEach([&](int64_t key, int32_t index) {
        int32_t a = static_cast<int32_t>(key >> 32);
        int32_t fn = static_cast<int32_t>(static_cast<uint32_t>(key));
        const SceneAreaTaskFidFilter& f = _filters[a];
        // For an area that keeps the map DenseCount is -1, so the test fails and nothing is
        // written.
        if (fn >= 0 && fn < f.DenseCount) _denseIndex[f.DenseOffset + fn] = index;
    });
}

// Handles what the inline path cannot answer: area types, map-only areas and nodes without a
// usable record value. Each source is tried in turn, and a negative value falls through to the
// next.
int64_t TaskFidGenerator::GetFidSlow(int32_t a, int32_t fn, int32_t type) const {
    if (!_isBegin || a < 0 || a >= _filters.Length()) return -1;
    const SceneAreaTaskFidFilter& filter = _filters[a];
    int64_t value = -1;
    int32_t index = -1;
    bool found = filter.DenseCount >= 0 ? fn >= 0 && fn < filter.DenseCount && (index = _denseIndex[filter.DenseOffset + fn]) >= 0
                                        : _nodeMap.TryGetValue(Key(a, fn), index);
    if (found) {
        switch (type) {
            case 1: value = filter.FnStates[index].State; break;
            case 2: value = filter.FnStates[index].Style; break;
            case 6: value = filter.AreaState; break;
            case 7: value = filter.AreaAbility; break;
            default: break;
        }
        if (value >= 0) return value;
        value = -1;
    }
    const AreaTaskFragmentManager* fragments = _taskTable.TaskFragmentManager();
    const FragmentIndex& tf = filter.TaskIdFragmentIndex;
    if (tf.x >= 0 && tf.y >= 0) {
        int64_t v = fragments->GetValue(tf.x, tf.y, tf.z, fn, type);
        if (v >= 0) return v;
    }
    const FragmentIndex& ff = filter.TaskFinishAreaFragmentIndex;
    if (ff.x >= 0 && ff.y >= 0) return fragments->GetFinishedValue(ff.x, ff.y, fn, type);
    return value;
}

void TaskFidGenerator::End() {
    _nodeMap.Dispose();
    _denseIndex.Dispose();
    // The inner lists must go before _filters, which holds the handles to them.
    for (int32_t a = 0; a < _filters.Length(); ++a) _filters[a].FnStates.Dispose();
    _filters.Dispose();
    _touchedAreas.Dispose();
    _taskData.Dispose();
    _isBegin = false;
}

}  // namespace storyworld
