/*
 * Holds the task graph of one area and walks it in levels from the head task. Initialize copies
 * the tasks out of the area data, then follows the post tasks from the head to link the nodes and
 * count their predecessors. Traverse relies on those counts to hold back a node with several
 * predecessors until all have been processed. States are set and read by task id and do not affect
 * the walk; both the state calls and the walk need a valid set.
 */
#include "storyworld/task_areas/task_area_state_set.h"

#include <cstddef>
#include <string>

#include "runtime/logging/zb_debug.h"
#include "storyworld/task_areas/task_area_data.h"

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

    // Only nodes reachable from the head are expanded, so PreCount leaves out predecessors that
    // the walk cannot reach; a join would otherwise wait for them without end. The expanded flag
    // makes each edge count once, even when a node is queued by several predecessors.
    std::vector<bool> expanded(_states.size(), false);
    std::vector<int32_t> queue{_headIndex};
    for (size_t q = 0; q < queue.size(); ++q) {
        const int32_t at = queue[q];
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

// The walk uses scratch vectors of the set despite being const, so Process must not start another
// walk on the same set, nor reset or reinitialise it. Process's return value is not read.
void TaskAreaStateSet::Traverse(ITaskTraversalProcess& process) const {
    if (!_isValid || _headIndex < 0) return;
    // One queue for the whole walk, each level a range of it: the next level
    // is appended behind the current one (swapping two level vectors every
    // level stalled on the vectors' own stores).
    std::vector<int32_t>& queue = _walkLevel;
    queue.assign(1, _headIndex);
    _walkReached.assign(_states.size(), 0);
    _walkQueued.assign(_states.size(), 0);
    _walkQueued[static_cast<size_t>(_headIndex)] = 1;
    process.PreProcess();
    int32_t level = 0;
    int32_t progress = 1;
    // Fixed for the walk; held in locals so the callback forces no reloads.
    const TaskNodeState* states = _states.data();
    int32_t* reached = _walkReached.data();
    char* queued = _walkQueued.data();
    size_t begin = 0;
    while (begin < queue.size()) {
        const size_t end = queue.size();
        const auto count = static_cast<int32_t>(end - begin);
        // Progress counts the edges followed and joins released in the previous level. If there
        // were none while nodes are still queued, all of them are waiting joins that nothing can
        // release, so the walk logs the first and stops.
        if (progress == 0) {
            const int32_t at = queue[begin];
            const TaskNodeState& stuck = states[at];
            ZBDebug::LogError("Fall into an infinite circle in " + std::to_string(_taskWorldAreaId) + " " + std::to_string(stuck.TaskId) +
                              " nodeCount: " + std::to_string(reached[at]) +
                              " pre size:" + std::to_string(stuck.PreCount));
            break;
        }
        progress = 0;
        // end is fixed before the loop, so nodes appended here belong to the next level. The queue
        // is read by index because push_back may move its storage.
        for (size_t q = begin; q < end; ++q) {
            const int32_t at = queue[q];
            const TaskNodeState& node = states[at];
            int32_t& seen = reached[at];
            // With PreCount 2, a join reached twice has seen raised from 2 to 3 and is queued
            // again; on the next level 3 exceeds 2 and it is processed.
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
                ++reached[next];
                ++progress;
                // A node is queued on its first reach only. Later predecessors just raise its
                // count, so a join has one entry per level and is processed once.
                if (!queued[next]) {
                    queued[next] = 1;
                    queue.push_back(next);
                }
            }
        }
        begin = end;
        ++level;
        // Joins that wait long come back every level; drop the walked front now and then.
        if (begin >= 4096 && begin * 2 >= queue.size()) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(begin));
            begin = 0;
        }
    }
    process.PostProcess(level);
}

// The walk scratch is left alone, since Traverse refills it at its start.
void TaskAreaStateSet::Reset() {
    _states.clear();
    _stateMap.clear();
    _isValid = false;
    _headIndex = -1;
    _taskWorldAreaId = -1;
}

}  // namespace storyworld
