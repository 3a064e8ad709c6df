/*
 * Checks the graph's searches against hand-worked tables, then its transpose, trimming, refusals
 * and depth, and last the task graph that maps task ids onto dense vertex numbers. The table test
 * builds each graph once and asks for results in a fixed order, because cycles, components and
 * times are read from the search run before them. The strongly connected components also need the
 * transpose and the forward sort. Expected vectors include the order of vertices, so a change in
 * visiting order fails even when the sets stay right.
 */
#include "story/tasks/graph.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/log_console.h"
#include "story/tasks/task_graph.h"

namespace story {
namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;
using Lists = std::vector<std::vector<int32_t>>;

std::unique_ptr<Graph> Make(int32_t count, const Edges& edges) {
    auto g = std::make_unique<Graph>(count);
    for (auto [a, b] : edges) EXPECT_TRUE(g->AddEdge(a, b));
    return g;
}

// Copies each native list into a vector, so the results compare by value and no longer depend on
// the graph's own storage.
Lists ToLists(const IntList* lists, int32_t n) {
    Lists out;
    for (int32_t i = 0; i < n; ++i) out.emplace_back(lists[i].Ptr, lists[i].Ptr + lists[i].Length());
    return out;
}

// Takes the getter as a member pointer, so one loop reads discover, finish or distance for
// vertices 0 to count-1. An empty graph gives an empty vector.
std::vector<int32_t> Column(const Graph& g, int32_t (Graph::*get)(int32_t) const) {
    std::vector<int32_t> out;
    for (int32_t v = 0; v < g.Count(); ++v) out.push_back((g.*get)(v));
    return out;
}

// The aggregate rows below fill these fields by position, so reordering them shifts the
// expectations. In "three roots" vertex 4 finishes last, at 10, and leads the order 4, 2, 3, 0, 1.
// Its edge to 3 does not join their trees, because 3 was already claimed from root 2.
struct Case {
    const char* name;
    int32_t count;
    Edges edges;
    std::vector<int32_t> discover, finish, distance, order, heads;
    Lists cycles, components, scc;
};

// Each search starts at vertex 0.
const Case kCases[] = {
    {"chain", 4, {{0, 1}, {1, 2}, {2, 3}}, {1, 2, 3, 4}, {8, 7, 6, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0}, {}, {{0, 1, 2, 3}},
     {{0}, {1}, {2}, {3}}},
    {"diamond", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, {1, 2, 6, 3}, {8, 5, 7, 4}, {0, 1, 1, 2}, {0, 2, 1, 3}, {0}, {},
     {{0, 1, 2, 3}}, {{0}, {1}, {2}, {3}}},
    {"three roots", 5, {{0, 1}, {2, 3}, {4, 3}}, {1, 2, 5, 6, 9}, {4, 3, 8, 7, 10}, {0, 1, 0, 1, 0}, {4, 2, 3, 0, 1},
     {0, 2, 4}, {}, {{0, 1}, {2, 3}, {4}}, {{0}, {1}, {2}, {3}, {4}}},
    {"self edge", 2, {{0, 0}, {0, 1}}, {1, 2}, {4, 3}, {0, 1}, {0, 1}, {}, {{0}}, {{0, 1}}, {{0}, {1}}},
    {"two loop", 2, {{0, 1}, {1, 0}}, {1, 2}, {4, 3}, {0, 1}, {0, 1}, {}, {}, {{0, 1}}, {{0, 1}}},
    {"three loop", 3, {{0, 1}, {1, 2}, {2, 0}}, {1, 2, 3}, {6, 5, 4}, {0, 1, 2}, {0, 1, 2}, {}, {{2, 1, 0}}, {{0, 1, 2}},
     {{0, 1, 2}}},
    {"empty", 0, {}, {}, {}, {}, {}, {}, {}, {}, {}},
};

// In the "empty" row the start vertex 0 is itself outside the graph, and the expected answer is
// zero vertices and empty lists.
TEST(Graph, SearchesOverFixedGraphs) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto g = Make(c.count, c.edges);
        g->BFS(0);
        EXPECT_EQ(Column(*g, &Graph::GetDistance), c.distance);
        // Every vertex ends with colour 2, even those that 0 cannot reach: the search starts again
        // at each vertex left over, which is why the roots 2 and 4 have distance 0.
        for (int32_t v = 0; v < c.count; ++v) EXPECT_EQ(g->GetColor(v), 2);

        const int32_t* order = nullptr;
        // This sort runs the depth-first search whose times, cycles and trees are read below. A
        // search placed in between would replace them.
        ASSERT_EQ(g->TopologicalSort(0, order), c.count);
        EXPECT_EQ(std::vector<int32_t>(order, order + c.count), c.order);
        EXPECT_EQ(Column(*g, &Graph::GetDiscover), c.discover);
        EXPECT_EQ(Column(*g, &Graph::GetFinish), c.finish);
        const IntList* lists = nullptr;
        int32_t n = g->GetCycleList(lists);
        EXPECT_EQ(ToLists(lists, n), c.cycles);
        n = g->GetConnectedComponents(lists);
        EXPECT_EQ(ToLists(lists, n), c.components);

        // Heads are appended: asked twice, each appears twice.
        const int32_t* heads = nullptr;
        g->GetHead(heads);
        n = g->GetHead(heads);
        std::vector<int32_t> twice = c.heads;
        twice.insert(twice.end(), c.heads.begin(), c.heads.end());
        EXPECT_EQ(std::vector<int32_t>(heads, heads + n), twice);

        auto t = g->Transpose();
        // The second pass follows the forward sort over reversed edges. In the chain, 0 reaches
        // nothing in the transpose and 1 reaches only the finished 0, so each vertex stands alone.
        n = g->GetStronglyConnectedComponents(*t, order, lists);
        EXPECT_EQ(ToLists(lists, n), c.scc);
    }
}

TEST(Graph, TransposeAndTrimForward) {
    // 0 -> 1 -> 2 -> 4, 3 -> 2, 4 -> 5; trimming at 2 drops the edges of 0, 1, 2 and 3.
    auto g = Make(6, {{0, 1}, {1, 2}, {3, 2}, {2, 4}, {4, 5}, {1, 1}});
    auto t = g->Transpose();
    const int32_t* next = nullptr;
    // Vertex 2 is entered from 1 and 3, so those two become its out-neighbours once the edges are
    // reversed.
    int32_t n = t->GetNext(2, next);
    EXPECT_EQ(std::vector<int32_t>(next, next + n), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(t->PrintEdge(), "{1, 0}      {1, 1}      {2, 1}      {2, 3}      {4, 2}      {5, 4}      ");

    IntList searched(engine::Allocator::Persistent);
    int32_t trim[] = {2};
    auto trimmed = g->TrimForward(*t, trim, 1, searched);
    // The walk back from 2 finds 1 and 3, then 0 through 1, which reads 0, 3, 1, 2 in reverse. The
    // self edge at 1 does not list it twice.
    EXPECT_EQ(std::vector<int32_t>(searched.Ptr, searched.Ptr + searched.Length()), (std::vector<int32_t>{0, 3, 1, 2}));
    EXPECT_EQ(trimmed->PrintEdge(), "{4, 5}      ");
    searched.Dispose();
}

TEST(Graph, RefusesVerticesOutsideByName) {
    engine::ScopedLogCapture log;
    Graph g(3);
    // With three vertices the last valid number is 2, so 3 tests the upper limit and -1 below
    // tests the lower one.
    EXPECT_FALSE(g.AddEdge(1, 3));
    EXPECT_TRUE(log.Contains("vertex 3 is outside the graph of 3 vertices"));
    EXPECT_FALSE(g.AddEdge(-1, 0));
    const int32_t* next = nullptr;
    EXPECT_EQ(g.GetNext(7, next), 0);
    EXPECT_EQ(next, nullptr);
    g.DFS(5);
    EXPECT_TRUE(log.Contains("DFS: vertex 5"));
    // A refused start leaves the colours untouched, so no search ran from another vertex instead.
    EXPECT_EQ(g.GetColor(0), 0);
    EXPECT_EQ(g.PrintEdge(), "");
}

TEST(Graph, LongChainNeedsNoStackPerVertex) {
    constexpr int32_t kN = 100000;
    Graph g(kN);
    for (int32_t v = 0; v + 1 < kN; ++v) g.AddEdge(v, v + 1);
    // The closing edge makes all 100000 vertices one cycle and one strong component, so the
    // search, the cycle walk and the second pass each go the full depth.
    g.AddEdge(kN - 1, 0);  // one loop over the whole chain
    const int32_t* order = nullptr;
    g.TopologicalSort(0, order);
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[kN - 1], kN - 1);
    const IntList* cycles = nullptr;
    ASSERT_EQ(g.GetCycleList(cycles), 1);
    EXPECT_EQ(cycles[0].Length(), kN);
    auto t = g.Transpose();
    const IntList* scc = nullptr;
    ASSERT_EQ(g.GetStronglyConnectedComponents(*t, order, scc), 1);
    EXPECT_EQ(scc[0].Length(), kN);
    g.BFS(0);
    // The only path to the last vertex is the chain itself, so its distance is 99999.
    EXPECT_EQ(g.GetDistance(kN - 1), kN - 1);
}

TEST(TaskGraph, NumbersIdsInFirstSeenOrder) {
    TaskGraph g(4);
    EXPECT_TRUE(g.AddEdge(500, 300));
    EXPECT_TRUE(g.AddEdge(500, 300));  // dropped
    EXPECT_TRUE(g.AddEdge(300, 300));  // self-edge, numbered once
    const int32_t* next = nullptr;
    // 500 was seen first and is number 0, 300 is number 1. One neighbour here shows that the
    // repeated edge was dropped although AddEdge returned true.
    EXPECT_EQ(g.GetNext(0, next), 1);
    EXPECT_EQ(g.GetNext(1, next), 1);
    EXPECT_EQ(g.NumberedCount(), 2);

    int32_t num = -1, id = -1;
    EXPECT_FALSE(g.TryGetNum(999, num));
    // True means that the number lies below the count of 4, not that a task holds it; an unused
    // number gives id 0.
    EXPECT_TRUE(g.TryGetData(3, id));  // never handed out
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(g.TryGetData(4, id));

    auto t = g.TransposeTasks();
    for (int32_t task : {500, 300}) {
        // The different start values keep two lookups that write nothing from comparing equal.
        int32_t a = -1, b = -2;
        EXPECT_TRUE(g.TryGetNum(task, a));
        EXPECT_TRUE(t->TryGetNum(task, b));
        EXPECT_EQ(a, b);
        t->TryGetData(a, id);
        EXPECT_EQ(id, task);
    }
    EXPECT_EQ(t->PrintEdge(), "{1, 0}      {1, 1}      ");
}

TEST(TaskGraph, RefusesAnIdPastTheCount) {
    engine::ScopedLogCapture log;
    TaskGraph g(2);
    EXPECT_TRUE(g.AddEdge(10, 11));
    // 10 and 11 have used both numbers, so 12 cannot get one and the edge is refused without
    // numbering it.
    EXPECT_FALSE(g.AddEdge(11, 12));
    EXPECT_TRUE(log.Contains("11 -> 12"));
    EXPECT_EQ(g.NumberedCount(), 2);
    int32_t num = 0;
    EXPECT_FALSE(g.TryGetNum(12, num));
    EXPECT_TRUE(g.AddEdge(11, 10));  // known ids still join
}

}  // namespace
}  // namespace story
