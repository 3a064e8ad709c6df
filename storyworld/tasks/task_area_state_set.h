#pragma once
// The player's progress through the current task area's task graph.

#include <cstdint>

namespace storyworld {

struct TaskNodeState {
    int32_t TaskId = 0;
    int32_t State = 0;  // 0: not completed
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
    virtual ~TaskAreaStateSet() = default;
    virtual int32_t CurrentTaskAreaId() const = 0;
    // Layer by layer from the head task, a task only after all its predecessors.
    virtual void Traverse(ITaskTraversalProcess& process) const = 0;
};

}  // namespace storyworld
