#pragma once
// The graph of story tasks: vertices numbered densely in the order edges first
// name their task ids. An id past the vertex count is refused by name.

#include <cstdint>
#include <memory>

#include "story/tasks/graph.h"

namespace story {

class TaskGraph : public Graph {
public:
    explicit TaskGraph(int32_t count);
    ~TaskGraph() override;

    // By task id: numbers `from`, then `to`, each when new; a repeated edge is
    // dropped. False, adding nothing, when a new id finds the graph full.
    bool AddEdge(int32_t fromTask, int32_t toTask) override;
    // By vertex number, as the graph algorithms add edges.
    bool AddVertexEdge(int32_t from, int32_t to) { return Graph::AddEdge(from, to); }

    bool TryGetNum(int32_t taskId, int32_t& num) const;
    // True for every number inside the graph; one never handed out gives 0.
    bool TryGetData(int32_t num, int32_t& taskId) const;
    int32_t NumberedCount() const { return _index; }

    void Dispose() override;
    std::unique_ptr<Graph> Transpose() const override;
    std::unique_ptr<Graph> TrimForward(const Graph& transposed, const int32_t* trim, int32_t count,
                                       IntList& searched) const override;
    // Gives the numbering to another task graph of the same count (existing keys stay).
    Graph* CopyTo(Graph* graph) const;

    std::unique_ptr<TaskGraph> TransposeTasks() const;
    std::unique_ptr<TaskGraph> TrimForwardTasks(const TaskGraph& transposed, const int32_t* trim, int32_t count,
                                                IntList& searched) const;

protected:
    std::unique_ptr<Graph> CreateEmpty(int32_t count) const override { return std::make_unique<TaskGraph>(count); }

private:
    // The vertex of a task id, numbering it when new; -1 when the graph is full.
    int32_t Number(int32_t taskId);

    int32_t _index = 0;
    NativeUtility::NativeArray<int32_t> _num2Data;
    NativeUtility::NativeHashMap<int32_t, int32_t> _data2Num;
    bool disposed_ = false;
};

}  // namespace story
