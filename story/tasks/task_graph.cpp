/*
 * Lets the integer-vertex Graph be built and read by task id. Number hands out vertex numbers in
 * the order edges first name the ids, and two containers keep the mapping in both directions.
 * Transposed and trimmed graphs receive the same numbering through CopyTo, so a vertex number
 * taken from one can be looked up in another.
 */
#include "story/tasks/task_graph.h"

#include <string>

#include "runtime/logging/zb_debug.h"

namespace story {

using engine::Allocator;

// The base is constructed before the members, so Count() is already valid when it sizes both
// containers.
TaskGraph::TaskGraph(int32_t count)
    : Graph(count), _num2Data(Count(), Allocator::Persistent), _data2Num(Count(), Allocator::Persistent) {}

TaskGraph::~TaskGraph() { TaskGraph::Dispose(); }

int32_t TaskGraph::Number(int32_t taskId) {
    int32_t num = -1;
    if (_data2Num.TryGetValue(taskId, num)) return num;
    if (_index >= Count()) {
        ZBDebug::LogError("TaskGraph: task " + std::to_string(taskId) + " is past the " + std::to_string(Count()) +
                          " tasks the graph was made for; refused");
        return -1;
    }
    num = _index++;
    _num2Data[num] = taskId;
    _data2Num.TryAdd(taskId, num);
    return num;
}

bool TaskGraph::AddEdge(int32_t fromTask, int32_t toTask) {
    if (disposed_) return false;
    // Both ids must fit before either is numbered, so a refused edge leaves no half.
    int32_t known = 0, room = Count() - _index, need = 0;
    // Counts how many new numbers the edge needs. With 3 vertices and 2 of them numbered, an edge
    // between two new ids needs 2 but has room for 1, and is refused.
    need += _data2Num.TryGetValue(fromTask, known) ? 0 : 1;
    // An edge from a task to itself needs one number, not two.
    if (fromTask != toTask) need += _data2Num.TryGetValue(toTask, known) ? 0 : 1;
    if (need > room) {
        ZBDebug::LogError("TaskGraph: edge " + std::to_string(fromTask) + " -> " + std::to_string(toTask) +
                          " needs more than the " + std::to_string(Count()) + " tasks the graph was made for; refused");
        return false;
    }
    // The order matters: `from` gets the lower number when both ids are new.
    int32_t from = Number(fromTask);
    int32_t to = Number(toTask);
    return Graph::AddEdge(from, to);
}

bool TaskGraph::TryGetNum(int32_t taskId, int32_t& num) const {
    num = 0;
    return !disposed_ && _data2Num.TryGetValue(taskId, num);
}

bool TaskGraph::TryGetData(int32_t num, int32_t& taskId) const {
    taskId = 0;
    if (num < 0 || num >= Count()) return false;
    taskId = _num2Data[num];
    return true;
}

Graph* TaskGraph::CopyTo(Graph* graph) const {
    // A plain Graph has no numbering to fill, and copying onto itself would change nothing, so
    // both come back untouched.
    auto* target = dynamic_cast<TaskGraph*>(graph);
    if (target == nullptr || target == this) return graph;
    int32_t n = std::min(Count(), target->Count());
    for (int32_t i = 0; i < n; ++i) target->_num2Data[i] = _num2Data[i];
    _data2Num.ForEach([&](int32_t id, int32_t num) {
        if (num < target->Count()) target->_data2Num.TryAdd(id, num);
    });
    // The next free number moves past the copied ones; otherwise a new id in the target would take
    // a vertex that already stands for another task.
    target->_index = std::max(target->_index, std::min(_index, target->Count()));
    return graph;
}

std::unique_ptr<Graph> TaskGraph::Transpose() const {
    auto t = Graph::Transpose();
    CopyTo(t.get());
    return t;
}

std::unique_ptr<Graph> TaskGraph::TrimForward(const Graph& transposed, const int32_t* trim, int32_t count,
                                              IntList& searched) const {
    auto t = Graph::TrimForward(transposed, trim, count, searched);
    CopyTo(t.get());
    return t;
}

std::unique_ptr<TaskGraph> TaskGraph::TransposeTasks() const {
    // The cast rests on the derived graph being made by CreateEmpty, which here makes a TaskGraph.
    return std::unique_ptr<TaskGraph>(static_cast<TaskGraph*>(Transpose().release()));
}

std::unique_ptr<TaskGraph> TaskGraph::TrimForwardTasks(const TaskGraph& transposed, const int32_t* trim, int32_t count,
                                                       IntList& searched) const {
    return std::unique_ptr<TaskGraph>(static_cast<TaskGraph*>(TrimForward(transposed, trim, count, searched).release()));
}

// The containers are released once, guarded by the flag; the base Dispose runs on each call.
void TaskGraph::Dispose() {
    if (!disposed_) {
        disposed_ = true;
        _num2Data.Dispose();
        _data2Num.Dispose();
        _index = 0;
    }
    Graph::Dispose();
}

}  // namespace story
