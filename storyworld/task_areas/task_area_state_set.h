#pragma once
// The player's progress through the current task area's task graph: one node
// per task with its state, predecessor count and successors, walked level by
// level from the head task.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace storyworld {

class ITaskAreaData;

struct TaskNodeState {
    TaskNodeState() = default;
    TaskNodeState(int32_t taskId, int32_t state) : TaskId(taskId), State(state) {}
    int32_t TaskId = 0;
    int32_t State = 0;  // 0: not completed
    int32_t PreCount = 0;
    // Node index of each post task, -1 for a post task of another area.
    std::vector<int32_t> Next;
};

class ITaskTraversalProcess {
public:
    virtual ~ITaskTraversalProcess() = default;
    virtual void PreProcess() = 0;
    virtual bool Process(int32_t layer, int32_t layerCount, const TaskNodeState& node) = 0;
    virtual void PostProcess(int32_t layers) = 0;
};

class TaskAreaStateSet {
public:
    TaskAreaStateSet() = default;
    virtual ~TaskAreaStateSet() = default;
    TaskAreaStateSet(const TaskAreaStateSet&) = delete;
    TaskAreaStateSet& operator=(const TaskAreaStateSet&) = delete;

    // False, and not valid, when the head task is not among the area's tasks.
    bool Initialize(int32_t taskWorldAreaId, ITaskAreaData& data, int32_t headTaskId);
    void SetTaskNodeState(int32_t taskId, int32_t state);
    // -1 for a set that is not valid or a task outside the area.
    int32_t GetTaskNodeState(int32_t taskId) const;
    void Traversal(ITaskTraversalProcess& process) const { Traverse(process); }
    void Reset();
    void Dispose() { Reset(); }
    bool IsValid() const { return _isValid; }
    int32_t TaskWorldAreaId() const { return _taskWorldAreaId; }

    virtual int32_t CurrentTaskAreaId() const { return _taskWorldAreaId; }
    // Layer by layer from the head task, a join only after all its predecessors.
    virtual void Traverse(ITaskTraversalProcess& process) const;

private:
    std::vector<TaskNodeState> _states;
    std::unordered_map<int32_t, int32_t> _stateMap;
    bool _isValid = false;
    int32_t _headIndex = -1;
    int32_t _taskWorldAreaId = -1;
    // Scratch of one walk, kept so a walk allocates nothing once warm.
    mutable std::vector<int32_t> _walkLevel, _walkReached;
    mutable std::vector<char> _walkQueued;
};

}  // namespace storyworld
