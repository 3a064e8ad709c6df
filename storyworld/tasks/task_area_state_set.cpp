#include "storyworld/tasks/task_area_state_set.h"

#include <deque>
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
        if (!s) continue;
        _states[static_cast<size_t>(i)].TaskId = s->TaskId();
        _stateMap.emplace(s->TaskId(), i);
        const int32_t pc = s->PostTasksLength();
        for (int32_t k = 0; k < pc; ++k) posts[static_cast<size_t>(i)].push_back(s->GetPostTasks(k));
    }
    auto head = _stateMap.find(headTaskId);
    if (head == _stateMap.end()) return false;
    _headIndex = head->second;

    std::vector<bool> expanded(_states.size(), false);
    std::deque<int32_t> queue{_headIndex};
    while (!queue.empty()) {
        const int32_t at = queue.front();
        queue.pop_front();
        if (expanded[static_cast<size_t>(at)]) continue;
        expanded[static_cast<size_t>(at)] = true;
        TaskNodeState& node = _states[static_cast<size_t>(at)];
        for (int32_t post : posts[static_cast<size_t>(at)]) {
            auto it = _stateMap.find(post);
            if (it == _stateMap.end()) {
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
    std::deque<int32_t> queue{_headIndex};
    std::vector<int32_t> reached(_states.size(), 0);
    std::vector<bool> queued(_states.size(), false);
    queued[static_cast<size_t>(_headIndex)] = true;
    process.PreProcess();
    int32_t level = 0;
    int32_t progress = 1;
    while (!queue.empty()) {
        const auto count = static_cast<int32_t>(queue.size());
        if (progress == 0) {
            const int32_t at = queue.front();
            const TaskNodeState& stuck = _states[static_cast<size_t>(at)];
            ZBDebug::LogError("Fall into an infinite circle in " + std::to_string(_taskWorldAreaId) + " " + std::to_string(stuck.TaskId) +
                              " nodeCount: " + std::to_string(reached[static_cast<size_t>(at)]) +
                              " pre size:" + std::to_string(stuck.PreCount));
            break;
        }
        progress = 0;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t at = queue.front();
            queue.pop_front();
            const TaskNodeState& node = _states[static_cast<size_t>(at)];
            int32_t& seen = reached[static_cast<size_t>(at)];
            if (node.PreCount >= 2 && seen <= node.PreCount) {
                // A join waits until every predecessor has reached it, then one level more.
                if (seen == node.PreCount) {
                    ++seen;
                    ++progress;
                }
                queue.push_back(at);
                continue;
            }
            process.Process(level, count, node);
            for (int32_t next : node.Next) {
                if (next < 0) continue;
                ++reached[static_cast<size_t>(next)];
                ++progress;
                if (!queued[static_cast<size_t>(next)]) {
                    queued[static_cast<size_t>(next)] = true;
                    queue.push_back(next);
                }
            }
        }
        ++level;
    }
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
