#pragma once
// A directed graph over dense vertex numbers 0 .. count-1 with its search
// state and results in native memory. The searches are iterative, so a long
// chain costs no native stack per vertex; a vertex outside the graph is
// refused with an error naming it.

#include <cstdint>
#include <memory>

#include "data/native/native_containers.h"

namespace story {

using IntList = NativeUtility::UnsafeList<int32_t>;
using IntListList = NativeUtility::UnsafeList<IntList>;

class IGraph {
public:
    virtual ~IGraph() = default;
    virtual int32_t GetColor(int32_t vertex) const = 0;
    virtual int32_t GetFinish(int32_t vertex) const = 0;
    virtual int32_t GetPredecessor(int32_t vertex) const = 0;
    virtual int32_t GetNext(int32_t vertex, const int32_t*& next) const = 0;
    virtual int32_t GetHead(const int32_t*& heads) = 0;
    virtual int32_t GetCycleList(const IntList*& cycles) const = 0;
    virtual void Initialize() = 0;
    virtual bool AddEdge(int32_t from, int32_t to) = 0;
    virtual void DFS(int32_t start) = 0;
    virtual void DFSVisit(int32_t vertex, int32_t& time) = 0;
    virtual void BFS(int32_t start) = 0;
    virtual void Collapsing(int32_t* predecessor, int32_t vertex) const = 0;
    virtual int32_t TopologicalSort(int32_t start, const int32_t*& order) = 0;
    virtual std::unique_ptr<IGraph> TransposeGraph() const = 0;
    virtual std::unique_ptr<IGraph> TrimForwardGraph(const IGraph& transposed, const int32_t* trim, int32_t count,
                                                     IntList& searched) const = 0;
    virtual int32_t GetConnectedComponents(const IntList*& components) = 0;
    virtual int32_t GetStronglyConnectedComponents(IGraph& transposed, const int32_t* order,
                                                   const IntList*& components) = 0;
};

class Graph : public IGraph {
public:
    explicit Graph(int32_t count);
    ~Graph() override;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    int32_t Count() const { return _count; }
    // False (with an error naming it) when the vertex is outside the graph.
    bool Contains(int32_t vertex, const char* operation) const;

    int32_t GetColor(int32_t vertex) const override;
    int32_t GetFinish(int32_t vertex) const override;
    int32_t GetPredecessor(int32_t vertex) const override;
    int32_t GetDiscover(int32_t vertex) const;
    int32_t GetDistance(int32_t vertex) const;
    // Out-neighbours in insertion order; 0 and null for a vertex outside.
    int32_t GetNext(int32_t vertex, const int32_t*& next) const override;
    // Appends the heads (an incoming edge none, an outgoing one at least) to the head list.
    int32_t GetHead(const int32_t*& heads) override;
    int32_t GetCycleList(const IntList*& cycles) const override;
    void Initialize() override;
    // A repeated edge is dropped; false when either end is outside the graph.
    bool AddEdge(int32_t from, int32_t to) override;
    void DFS(int32_t start) override;
    void DFSVisit(int32_t vertex, int32_t& time) override;
    void BFS(int32_t start) override;
    void Collapsing(int32_t* predecessor, int32_t vertex) const override;
    // All vertices by descending finish time of a DFS from start.
    int32_t TopologicalSort(int32_t start, const int32_t*& order) override;
    std::unique_ptr<IGraph> TransposeGraph() const override { return Transpose(); }
    std::unique_ptr<IGraph> TrimForwardGraph(const IGraph& transposed, const int32_t* trim, int32_t count,
                                             IntList& searched) const override;
    // The trees of the last search forest, each led by its root.
    int32_t GetConnectedComponents(const IntList*& components) override;
    // Second pass of Kosaraju's method over a fresh transpose and this graph's topological order.
    int32_t GetStronglyConnectedComponents(IGraph& transposed, const int32_t* order,
                                           const IntList*& components) override;

    virtual void Dispose();
    // Same runtime type and count, every edge reversed, state initialised.
    virtual std::unique_ptr<Graph> Transpose() const;
    // Drops the outgoing edges of the trim vertices and of everything before
    // them; `searched` receives those vertices, the last found first.
    virtual std::unique_ptr<Graph> TrimForward(const Graph& transposed, const int32_t* trim, int32_t count,
                                               IntList& searched) const;

    // Every edge as "{from, to}" padded to 12, sources ascending (logs).
    std::string PrintEdge() const;

protected:
    // An empty graph of this runtime type.
    virtual std::unique_ptr<Graph> CreateEmpty(int32_t count) const { return std::make_unique<Graph>(count); }

    int32_t _count;
    NativeUtility::NativeArray<int32_t> _color;
    NativeUtility::NativeArray<int32_t> _discover;
    NativeUtility::NativeArray<int32_t> _finish;
    NativeUtility::NativeArray<int32_t> _predecessor;
    NativeUtility::NativeArray<int32_t> _distance;
    NativeUtility::NativeArray<int32_t> _topologicalSort;
    // Out-neighbours of one vertex: the first few live in the graph's shared
    // slab, so building a graph costs one allocation per table, not per vertex.
    struct OutList {
        int32_t* Ptr = nullptr;
        int32_t m_length = 0;
        int32_t m_capacity = 0;
        bool owned = false;
        int32_t Length() const { return m_length; }
        int32_t operator[](int32_t i) const { return Ptr[i]; }
    };
    static constexpr int32_t kSlabPerVertex = 4;
    void Push(OutList& list, int32_t to);
    NativeUtility::NativeArray<OutList> _adjacencyList;
    NativeUtility::NativeArray<int32_t> _edgeSlab;
    IntListList _cycleList;
    IntListList _connectedComponentList;
    IntListList _stronglyConnectedComponentList;
    IntList _headList;

private:
    static void ClearLists(IntListList& lists);
    // Groups the vertices under the roots of a collapsed predecessor table.
    void GroupByRoot(const int32_t* roots, IntListList& out) const;
    bool disposed_ = false;
};

}  // namespace story
