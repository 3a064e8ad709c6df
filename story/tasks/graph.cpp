/*
 * Stores a directed graph over a fixed number of vertices as out-neighbour lists, and runs
 * searches whose results stay in per-vertex arrays. DFS and BFS first reset those arrays and the
 * result lists; the sort and the component queries then read what the traversal left. Strong
 * components need this graph's finish order and a freshly made transpose. Result pointers refer to
 * the graph's own storage, so the next traversal or Dispose makes them stale.
 */
#include "story/tasks/graph.h"

#include <algorithm>
#include <string>

#include "runtime/logging/zb_debug.h"

namespace story {

using engine::Allocator;
using NativeUtility::NativeArray;

namespace {

constexpr int32_t kWhite = 0;
constexpr int32_t kGrey = 1;
constexpr int32_t kBlack = 2;

// Pads to columns of 12: "{0, 1}" gets six spaces, while text of 12 or more characters gets none.
std::string Padded(std::string text) {
    if (text.size() < 12) text.append(12 - text.size(), ' ');
    return text;
}

}  // namespace

// A negative count is clamped to 0 before any array is sized from it, so such a graph is empty but
// still usable.
Graph::Graph(int32_t count)
    : _count(count < 0 ? 0 : count),
      _color(_count, Allocator::Persistent),
      _discover(_count, Allocator::Persistent),
      _finish(_count, Allocator::Persistent),
      _predecessor(_count, Allocator::Persistent),
      _distance(_count, Allocator::Persistent),
      _topologicalSort(_count, Allocator::Persistent),
      _adjacencyList(_count, Allocator::Persistent),
      _edgeSlab(_count * kSlabPerVertex, Allocator::Persistent, false),
      _cycleList(Allocator::Persistent),
      _connectedComponentList(Allocator::Persistent),
      _stronglyConnectedComponentList(Allocator::Persistent),
      _headList(Allocator::Persistent) {
    if (count < 0) ZBDebug::LogError("Graph: vertex count " + std::to_string(count) + " is negative; the graph is empty");
    // Each list starts as a slice of the one shared slab, marked as not owned so that it is never
    // freed by itself.
    for (int32_t i = 0; i < _count; ++i)
        _adjacencyList[i] = OutList{_edgeSlab.GetUnsafePtr() + static_cast<ptrdiff_t>(i) * kSlabPerVertex, 0, kSlabPerVertex, false};
}

Graph::~Graph() { Graph::Dispose(); }

// The bounds check behind the public calls: a bad index is logged under the operation's name and
// the caller falls back to its own default. After Dispose the count is 0, so every index is
// refused.
bool Graph::Contains(int32_t vertex, const char* operation) const {
    if (vertex >= 0 && vertex < _count) return true;
    ZBDebug::LogError(std::string("Graph.") + operation + ": vertex " + std::to_string(vertex) + " is outside the graph of " +
                      std::to_string(_count) + " vertices");
    return false;
}

int32_t Graph::GetColor(int32_t vertex) const { return Contains(vertex, "GetColor") ? _color[vertex] : -1; }
int32_t Graph::GetFinish(int32_t vertex) const { return Contains(vertex, "GetFinish") ? _finish[vertex] : -1; }
// Here -1 has two meanings: the vertex is the root of its search tree, or the index is out of
// range.
int32_t Graph::GetPredecessor(int32_t vertex) const {
    return Contains(vertex, "GetPredecessor") ? _predecessor[vertex] : -1;
}
int32_t Graph::GetDiscover(int32_t vertex) const { return Contains(vertex, "GetDiscover") ? _discover[vertex] : -1; }
int32_t Graph::GetDistance(int32_t vertex) const { return Contains(vertex, "GetDistance") ? _distance[vertex] : -1; }

// The pointer goes straight into the vertex's list. An AddEdge from the same vertex may move that
// list, so fetch it again after adding.
int32_t Graph::GetNext(int32_t vertex, const int32_t*& next) const {
    next = nullptr;
    if (!Contains(vertex, "GetNext")) return 0;
    next = _adjacencyList[vertex].Ptr;
    return _adjacencyList[vertex].Length();
}

void Graph::ClearLists(IntListList& lists) {
    // Each inner list holds its own persistent allocation, which has to be released before the
    // outer list forgets it.
    for (int32_t i = 0; i < lists.Length(); ++i) lists[i].Dispose();
    lists.Clear();
}

void Graph::Initialize() {
    _headList.Clear();
    ClearLists(_cycleList);
    ClearLists(_connectedComponentList);
    ClearLists(_stronglyConnectedComponentList);
    for (int32_t v = 0; v < _count; ++v) {
        _color[v] = kWhite;
        _discover[v] = 0;
        _finish[v] = 0;
        _predecessor[v] = -1;
        // Larger than any real distance, which is at most _count - 1: with 5 vertices the mark is
        // 6 and the longest path 4.
        _distance[v] = _count + 1;
    }
}

// An edge that is already there counts as success and is not stored twice. The search is linear in
// the vertex's out-degree. Both ends are checked because the traversals index by neighbour without
// checking again.
bool Graph::AddEdge(int32_t from, int32_t to) {
    if (!Contains(from, "AddEdge") || !Contains(to, "AddEdge")) return false;
    OutList& out = _adjacencyList[from];
    for (int32_t i = 0; i < out.Length(); ++i)
        if (out[i] == to) return true;
    Push(out, to);
    return true;
}

// Appends, doubling the capacity when full. The old items are copied before their buffer is freed,
// and only an owned buffer is freed: the first growth moves the list out of the slab, whose slice
// simply goes unused.
void Graph::Push(OutList& list, int32_t to) {
    if (list.m_length == list.m_capacity) {
        int32_t capacity = list.m_capacity * 2;
        auto* fresh = static_cast<int32_t*>(engine::NativeMemory::Malloc(
            static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(int32_t)), alignof(int32_t), Allocator::Persistent));
        engine::NativeMemory::MemCpy(fresh, list.Ptr, static_cast<int64_t>(list.m_length) * static_cast<int64_t>(sizeof(int32_t)));
        if (list.owned) engine::NativeMemory::Free(list.Ptr, Allocator::Persistent);
        list.Ptr = fresh;
        list.m_capacity = capacity;
        list.owned = true;
    }
    list.Ptr[list.m_length++] = to;
}

// Explores from start first, then from each vertex still white in index order, so all vertices get
// times. With a start out of range, only the reset has happened.
void Graph::DFS(int32_t start) {
    Initialize();
    if (_count == 0) return;
    if (!Contains(start, "DFS")) return;
    int32_t time = 0;
    if (_color[start] == kWhite) DFSVisit(start, time);
    for (int32_t v = 0; v < _count; ++v)
        if (_color[v] == kWhite) DFSVisit(v, time);
}

// Depth-first search with an explicit stack, so long paths do not use up the call stack. One clock
// stamps entry and exit: for the edge 0 -> 1 from 0, discover is 1 and 2, finish is 4 and 3. Only
// white vertices enter, so depth never exceeds _count.
void Graph::DFSVisit(int32_t vertex, int32_t& time) {
    if (!Contains(vertex, "DFSVisit") || _color[vertex] != kWhite) return;
    // The path being explored and, per entry, the next out-neighbour to look at.
    NativeArray<int32_t> stack(_count, Allocator::Temp, false);
    NativeArray<int32_t> cursor(_count, Allocator::Temp, false);
    int32_t depth = 0;
    auto enter = [&](int32_t v) {
        _color[v] = kGrey;
        _discover[v] = ++time;
        stack[depth] = v;
        cursor[depth] = 0;
        ++depth;
    };
    enter(vertex);
    while (depth > 0) {
        int32_t v = stack[depth - 1];
        const OutList& out = _adjacencyList[v];
        if (cursor[depth - 1] < out.Length()) {
            int32_t w = out[cursor[depth - 1]++];
            if (_color[w] == kWhite) {
                _predecessor[w] = v;
                enter(w);
            } else if (_color[w] == kGrey && w != _predecessor[v]) {
                // A grey neighbour is on the current path, so the predecessors from v back to w
                // form a cycle. With 0 -> 1 -> 2 -> 0 the list is 2, 1, 0. An edge straight back
                // to the predecessor is not recorded, while a self-edge gives a cycle of one.
                IntList cycle(Allocator::Persistent);
                for (int32_t u = v; u >= 0; u = _predecessor[u]) {
                    cycle.Add(u);
                    if (u == w) break;
                }
                // The stored copy takes over the allocation, so cycle is not disposed here;
                // ClearLists does that later.
                _cycleList.Add(cycle);
            }
            continue;
        }
        _color[v] = kBlack;
        _finish[v] = ++time;
        --depth;
    }
    stack.Dispose();
    cursor.Dispose();
}

// Breadth-first search from start, then from each vertex not yet reached. Distances count from the
// root of the vertex's own tree: with three vertices and the edge 0 -> 1, BFS(0) gives 0, 1, 0, so
// a 0 does not mark the start alone.
void Graph::BFS(int32_t start) {
    Initialize();
    if (_count == 0) return;
    if (!Contains(start, "BFS")) return;
    // Every vertex enters the queue once, so a plain array of count serves as the queue.
    NativeArray<int32_t> queue(_count, Allocator::Temp, false);
    int32_t head = 0, tail = 0;
    auto root = [&](int32_t r) {
        if (_color[r] != kWhite) return;
        _color[r] = kGrey;
        _distance[r] = 0;
        _predecessor[r] = -1;
        queue[tail++] = r;
        while (head < tail) {
            int32_t a = queue[head];
            const OutList& out = _adjacencyList[a];
            for (int32_t i = 0; i < out.Length(); ++i) {
                int32_t w = out[i];
                if (_color[w] != kWhite) continue;
                // Coloured when queued, not when taken out; otherwise a vertex with two incoming
                // edges could be queued twice and overrun the array.
                _color[w] = kGrey;
                _distance[w] = _distance[a] + 1;
                _predecessor[w] = a;
                queue[tail++] = w;
            }
            ++head;
            _color[a] = kBlack;
        }
    };
    root(start);
    for (int32_t v = 0; v < _count; ++v) root(v);
    queue.Dispose();
}

// Finds the root, then points every vertex on the path straight at it. With predecessors -1, 0, 1,
// collapsing vertex 2 leaves -1, 0, 0. The root keeps its negative entry, which is how GroupByRoot
// knows it.
void Graph::Collapsing(int32_t* predecessor, int32_t vertex) const {
    if (predecessor == nullptr || !Contains(vertex, "Collapsing")) return;
    int32_t root = vertex;
    while (predecessor[root] >= 0) root = predecessor[root];
    for (int32_t v = vertex; v != root;) {
        int32_t up = predecessor[v];
        predecessor[v] = root;
        v = up;
    }
}

// Orders the vertices by falling finish time, so in an acyclic graph each edge leads from an
// earlier to a later one. For 0 -> 1 the times 4 and 3 give 0, 1.
int32_t Graph::TopologicalSort(int32_t start, const int32_t*& order) {
    DFS(start);
    order = _topologicalSort.GetUnsafePtr();
    for (int32_t i = 0; i < _count; ++i) _topologicalSort[i] = i;
    // Finish times are distinct, so the order is fully determined.
    std::sort(_topologicalSort.GetUnsafePtr(), _topologicalSort.GetUnsafePtr() + _count,
              [this](int32_t a, int32_t b) { return _finish[a] > _finish[b]; });
    return _count;
}

// Heads have an outgoing edge and no incoming one, so isolated vertices are left out. The list is
// emptied in Initialize, not here.
int32_t Graph::GetHead(const int32_t*& heads) {
    NativeArray<uint8_t> incoming(_count, Allocator::Temp);
    for (int32_t u = 0; u < _count; ++u)
        for (int32_t i = 0; i < _adjacencyList[u].Length(); ++i) incoming[_adjacencyList[u][i]] = 1;
    for (int32_t v = 0; v < _count; ++v)
        if (!incoming[v] && _adjacencyList[v].Length() > 0) _headList.Add(v);
    incoming.Dispose();
    heads = _headList.Ptr;
    return _headList.Length();
}

int32_t Graph::GetCycleList(const IntList*& cycles) const {
    cycles = _cycleList.Ptr;
    return _cycleList.Length();
}

// Expects collapsed roots, each entry negative or naming a root directly. Roots get their slots in
// a first pass because a member may have a lower index than its root: -1, 0, 3, -1 gives the lists
// 0, 1 and 3, 2.
void Graph::GroupByRoot(const int32_t* roots, IntListList& out) const {
    NativeArray<int32_t> slot(_count, Allocator::Temp, false);
    for (int32_t k = 0; k < _count; ++k) {
        if (roots[k] >= 0) continue;
        slot[k] = out.Length();
        IntList list(Allocator::Persistent);
        list.Add(k);
        out.Add(list);
    }
    for (int32_t v = 0; v < _count; ++v)
        if (roots[v] >= 0) out[slot[roots[v]]].Add(v);
    slot.Dispose();
}

// The groups are the trees of the last traversal, so they depend on its start: with the single
// edge 1 -> 0, DFS(0) gives two groups and DFS(1) one. It collapses a copy, which keeps
// GetPredecessor's answers intact.
int32_t Graph::GetConnectedComponents(const IntList*& components) {
    NativeArray<int32_t> roots(_count, Allocator::Temp, false);
    for (int32_t i = 0; i < _count; ++i) roots[i] = _predecessor[i];
    for (int32_t j = 0; j < _count; ++j) Collapsing(roots.GetUnsafePtr(), j);
    GroupByRoot(roots.GetUnsafePtr(), _connectedComponentList);
    roots.Dispose();
    components = _connectedComponentList.Ptr;
    return _connectedComponentList.Length();
}

// Searches the transpose in this graph's falling finish order, as TopologicalSort returns it; each
// resulting tree is one strong component. With 0 -> 1, 1 -> 0 and 1 -> 2 the order 0, 1, 2 gives
// the groups 0, 1 and 2. The transpose must still be all white, and the search uses up that state.
int32_t Graph::GetStronglyConnectedComponents(IGraph& transposed, const int32_t* order, const IntList*& components) {
    components = _stronglyConnectedComponentList.Ptr;
    auto* gT = dynamic_cast<Graph*>(&transposed);
    if (gT == nullptr || gT->_count != _count || order == nullptr) {
        ZBDebug::LogError("Graph.GetStronglyConnectedComponents: the transpose does not match the graph of " +
                          std::to_string(_count) + " vertices");
        return _stronglyConnectedComponentList.Length();
    }
    int32_t time = 0;
    for (int32_t i = 0; i < _count; ++i) {
        int32_t v = order[i];
        if (!Contains(v, "GetStronglyConnectedComponents")) continue;
        if (gT->_color[v] == kWhite) gT->DFSVisit(v, time);
    }
    NativeArray<int32_t> roots(_count, Allocator::Temp, false);
    for (int32_t i = 0; i < _count; ++i) roots[i] = gT->_predecessor[i];
    for (int32_t j = 0; j < _count; ++j) Collapsing(roots.GetUnsafePtr(), j);
    GroupByRoot(roots.GetUnsafePtr(), _stronglyConnectedComponentList);
    roots.Dispose();
    // Read again because adding groups may have moved the list since the pointer was first set.
    components = _stronglyConnectedComponentList.Ptr;
    return _stronglyConnectedComponentList.Length();
}

std::unique_ptr<Graph> Graph::Transpose() const {
    auto t = CreateEmpty(_count);
    for (int32_t u = 0; u < _count; ++u)
        for (int32_t i = 0; i < _adjacencyList[u].Length(); ++i) t->Graph::AddEdge(_adjacencyList[u][i], u);
    // Leaves every vertex white with predecessor -1, the state GetStronglyConnectedComponents
    // builds on.
    t->Initialize();
    return t;
}

std::unique_ptr<IGraph> Graph::TrimForwardGraph(const IGraph& transposed, const int32_t* trim, int32_t count,
                                                IntList& searched) const {
    auto* gT = dynamic_cast<const Graph*>(&transposed);
    if (gT == nullptr) {
        ZBDebug::LogError("Graph.TrimForward: the transpose is no graph");
        searched.Clear();
        return CreateEmpty(_count);
    }
    return TrimForward(*gT, trim, count, searched);
}

// Walks the transpose from the trim vertices to find everything that can reach them, and returns a
// graph of the same size without the edges leaving those vertices. For 0 -> 1 -> 2 -> 3 trimmed at
// 1, searched is 0, 1 and only 2 -> 3 remains.
std::unique_ptr<Graph> Graph::TrimForward(const Graph& transposed, const int32_t* trim, int32_t count,
                                          IntList& searched) const {
    searched.Clear();
    if (transposed._count != _count) {
        ZBDebug::LogError("Graph.TrimForward: the transpose has " + std::to_string(transposed._count) +
                          " vertices, the graph " + std::to_string(_count));
        // With nothing to search from, the result is a copy of all the edges and searched stays
        // empty.
        count = 0;
    }
    NativeArray<uint8_t> found(_count, Allocator::Temp);
    // Each vertex enters the queue at most once per incoming edge; a growable list holds it.
    IntList queue(Allocator::Temp);
    for (int32_t i = 0; i < count; ++i)
        if (Contains(trim[i], "TrimForward")) queue.Add(trim[i]);
    for (int32_t head = 0; head < queue.Length(); ++head) {
        int32_t v = queue[head];
        // A vertex can be queued several times before its first turn; this keeps it in searched
        // once and ends the walk on cycles.
        if (found[v]) continue;
        const OutList& before = transposed._adjacencyList[v];
        for (int32_t i = 0; i < before.Length(); ++i)
            if (!found[before[i]]) queue.Add(before[i]);
        found[v] = 1;
        searched.Add(v);
    }
    // Reversed so that the vertices found last, farthest from the trim vertices, come first.
    std::reverse(searched.Ptr, searched.Ptr + searched.Length());
    auto g = CreateEmpty(_count);
    for (int32_t u = 0; u < _count; ++u) {
        if (found[u]) continue;
        for (int32_t i = 0; i < _adjacencyList[u].Length(); ++i) g->Graph::AddEdge(u, _adjacencyList[u][i]);
    }
    queue.Dispose();
    found.Dispose();
    return g;
}

std::string Graph::PrintEdge() const {
    std::string text;
    for (int32_t u = 0; u < _count; ++u)
        for (int32_t i = 0; i < _adjacencyList[u].Length(); ++i)
            text += Padded("{" + std::to_string(u) + ", " + std::to_string(_adjacencyList[u][i]) + "}");
    return text;
}

void Graph::Dispose() {
    // The destructor calls this too, so an explicit Dispose earlier must not free anything twice.
    if (disposed_) return;
    disposed_ = true;
    _color.Dispose();
    _discover.Dispose();
    _finish.Dispose();
    _predecessor.Dispose();
    _distance.Dispose();
    _topologicalSort.Dispose();
    // Grown buffers go first, while the adjacency list that holds their pointers is still alive;
    // the other lists end with the slab.
    for (int32_t v = 0; v < _adjacencyList.Length(); ++v)
        if (_adjacencyList[v].owned) engine::NativeMemory::Free(_adjacencyList[v].Ptr, Allocator::Persistent);
    ClearLists(_cycleList);
    ClearLists(_connectedComponentList);
    ClearLists(_stronglyConnectedComponentList);
    _adjacencyList.Dispose();
    _edgeSlab.Dispose();
    _cycleList.Dispose();
    _connectedComponentList.Dispose();
    _stronglyConnectedComponentList.Dispose();
    _headList.Dispose();
    _count = 0;
}

}  // namespace story
