/*
 * Turns the task rows of one area into a graph of nodes linked by index and walks it level by
 * level from the head task. Initialize has to succeed first: until then state reads give -1,
 * writes are ignored and Traverse returns without calling the process. Traverse keeps its working
 * lists in members, so a process must not start another walk on the same object.
 */
#include "storyworld/tasks/task_area_state_set.h"

#include <string>

#include "runtime/logging/zb_debug.h"
#include "storyworld/tasks/task_area_data.h"

namespace storyworld {

bool TaskAreaStateSet::Initialize(int32_t taskWorldAreaId, ITaskAreaData& data, int32_t headTaskId) {
    Reset();
    _taskWorldAreaId = taskWorldAreaId;
    const int32_t n = data.GetTaskStateLength();
    _states.resize(static_cast<size_t>(n > 0 ? n : 0));
    _stateMap.reserve(_states.size());
    // Post task ids per node; the shared adapter is overwritten by the next call.
    std::vector<std::vector<int32_t>> posts(_states.size());
    for (int32_t i = 0; i < n; ++i) {
        ITaskStateData* s = data.GetTaskStateData(i);
        // A missing row keeps its slot, so indexes still match the data, but no task id leads to
        // it.
        if (!s) continue;
        _states[static_cast<size_t>(i)].TaskId = s->TaskId();
        // emplace keeps the first row when a task id occurs twice.
        _stateMap.emplace(s->TaskId(), i);
        const int32_t pc = s->PostTasksLength();
        for (int32_t k = 0; k < pc; ++k) posts[static_cast<size_t>(i)].push_back(s->GetPostTasks(k));
    }
    auto head = _stateMap.find(headTaskId);
    if (head == _stateMap.end()) return false;
    _headIndex = head->second;

    std::vector<bool> expanded(_states.size(), false);
    std::vector<int32_t> queue{_headIndex};
    for (size_t q = 0; q < queue.size(); ++q) {
        const int32_t at = queue[q];
        // A join is queued once per predecessor, but its edges may be counted only once. Nodes
        // that the head cannot reach add nothing to PreCount, so no join waits for them.
        if (expanded[static_cast<size_t>(at)]) continue;
        expanded[static_cast<size_t>(at)] = true;
        TaskNodeState& node = _states[static_cast<size_t>(at)];
        for (int32_t post : posts[static_cast<size_t>(at)]) {
            auto it = _stateMap.find(post);
            if (it == _stateMap.end()) {
                // The post task has no row here; Traverse skips the -1.
                node.Next.push_back(-1);
                continue;
            }
            node.Next.push_back(it->second);
            ++_states[static_cast<size_t>(it->second)].PreCount;
            queue.push_back(it->second);
        }
    }
    _isValid = true;
    return true;
}

void TaskAreaStateSet::SetTaskNodeState(int32_t taskId, int32_t state) {
    if (!_isValid) return;
    if (auto it = _stateMap.find(taskId); it != _stateMap.end()) _states[static_cast<size_t>(it->second)].State = state;
}

int32_t TaskAreaStateSet::GetTaskNodeState(int32_t taskId) const {
    if (!_isValid) return -1;
    auto it = _stateMap.find(taskId);
    return it == _stateMap.end() ? -1 : _states[static_cast<size_t>(it->second)].State;
}

void TaskAreaStateSet::Traverse(ITaskTraversalProcess& process) const {
    if (!_isValid || _headIndex < 0) return;
    // One level's nodes, and the next level's: the queue split where each level starts.
    std::vector<int32_t>& level0 = _walkLevel;
    std::vector<int32_t>& level1 = _walkNext;
    level0.assign(1, _headIndex);
    level1.clear();
    _walkReached.assign(_states.size(), 0);
    _walkQueued.assign(_states.size(), 0);
    _walkQueued[static_cast<size_t>(_headIndex)] = 1;
    process.PreProcess();
    int32_t level = 0;
    int32_t progress = 1;
    while (!level0.empty()) {
        const auto count = static_cast<int32_t>(level0.size());
        // A whole level with no arrival and no released join cannot change any more, as when a
        // join waits for a node behind itself, so the loop would never end.
        if (progress == 0) {
            const int32_t at = level0.front();
            const TaskNodeState& stuck = _states[static_cast<size_t>(at)];
            ZBDebug::LogError("Fall into an infinite circle in " + std::to_string(_taskWorldAreaId) + " " + std::to_string(stuck.TaskId) +
                              " nodeCount: " + std::to_string(_walkReached[static_cast<size_t>(at)]) +
                              " pre size:" + std::to_string(stuck.PreCount));
            break;
        }
        progress = 0;
        for (int32_t at : level0) {
            const TaskNodeState& node = _states[static_cast<size_t>(at)];
            int32_t& seen = _walkReached[static_cast<size_t>(at)];
            // If A leads to B and C, and both lead to D, D has PreCount 2: level 2 raises its
            // count from 2 to 3 and requeues it, and level 3 processes it.
            if (node.PreCount >= 2 && seen <= node.PreCount) {
                // A join waits until every predecessor has reached it, then one level more.
                if (seen == node.PreCount) {
                    ++seen;
                    ++progress;
                }
                level1.push_back(at);
                continue;
            }
            process.Process(level, count, node);
            for (int32_t next : node.Next) {
                if (next < 0) continue;
                ++_walkReached[static_cast<size_t>(next)];
                ++progress;
                // Several predecessors may reach a join, but it enters the next level once; a
                // second entry would process it twice.
                if (!_walkQueued[static_cast<size_t>(next)]) {
                    _walkQueued[static_cast<size_t>(next)] = 1;
                    level1.push_back(next);
                }
            }
        }
        level0.swap(level1);
        level1.clear();
        ++level;
    }
    // Also runs after the circle error. The number includes levels in which joins only waited.
    process.PostProcess(level);
}

void TaskAreaStateSet::Reset() {
    _states.clear();
    _stateMap.clear();
    _isValid = false;
    _headIndex = -1;
    _taskWorldAreaId = -1;
}

}  // namespace storyworld
