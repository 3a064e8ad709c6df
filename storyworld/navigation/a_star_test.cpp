/*
 * Checks link storage, heap order and path search on small hand-built graphs. Graph owns the nodes
 * and runs a search through the callback entry point; the tests then compare the returned points
 * and, in one case, the parent left in a node.
 */
#include "storyworld/navigation/a_star.h"

#include <gtest/gtest.h>

namespace storyworld {
namespace {

using engine::Vector2;

struct Graph {
    // Held by pointer, so the addresses in nodes stay valid while this vector grows.
    std::vector<std::unique_ptr<PathNode>> owned;
    std::vector<PathNode*> nodes;
    PathNode* Add(Vector2 p) {
        owned.push_back(std::make_unique<PathNode>(p, true));
        nodes.push_back(owned.back().get());
        return nodes.back();
    }
    void Link(int a, int b) {
        nodes[a]->AddLinkItem(static_cast<uint16_t>(b));
        nodes[b]->AddLinkItem(static_cast<uint16_t>(a));
    }
    NavPath Run(int s, int e) {
        NavPath got;
        bool called = false;
        AStar::CalculatePath(nodes[s], nodes[e], nodes, [&](const NavPath& p) {
            got = p;
            called = true;
        });
        EXPECT_TRUE(called);
        return got;
    }
};

TEST(PathNodeTest, LinksGrowBySixteenAndRemoveFirstOccurrence) {
    PathNode n({0, 0}, false);
    EXPECT_FALSE(n.hasLinks);
    n.RemoveLinkItem(3);  // nothing to remove from
    for (uint16_t k = 0; k < 16; ++k) n.AddLinkItem(k);
    EXPECT_EQ(n.uLinks.size(), 16u);
    n.AddLinkItem(16);
    // Storage grows in blocks: the 17th link takes the size from 16 to 32, while uCount counts
    // only the links in use.
    EXPECT_EQ(n.uLinks.size(), 32u);
    EXPECT_EQ(n.uCount, 17);
    for (uint16_t k = 0; k < 17; ++k) EXPECT_EQ(n.uLinks[k], k);

    PathNode m({0, 0}, true);
    for (uint16_t k : {5, 7, 5, 9}) m.AddLinkItem(k);
    m.RemoveLinkItem(5);
    ASSERT_EQ(m.uCount, 3);
    // 5, 7, 5, 9 without its first 5 is 7, 5, 9: later links shift down in order and the freed
    // slot is zeroed.
    EXPECT_EQ(m.uLinks[0], 7);
    EXPECT_EQ(m.uLinks[1], 5);
    EXPECT_EQ(m.uLinks[2], 9);
    EXPECT_EQ(m.uLinks[3], 0);
    m.RemoveLinkItem(42);
    EXPECT_EQ(m.uCount, 3);
    m.ClearLinkItem();
    EXPECT_EQ(m.uCount, 0);
    EXPECT_EQ(m.uLinks.size(), 16u);
}

TEST(PathNodeTest, HeapOrdersByFCostThenHCost) {
    std::vector<std::unique_ptr<PathNode>> ns;
    const float costs[][2] = {{5, 1}, {3, 2}, {3, 1}, {9, 0}, {1, 3}};
    Heap<PathNode> heap(5);
    for (auto& c : costs) {
        ns.push_back(std::make_unique<PathNode>(Vector2{}, false));
        ns.back()->gCost = c[0];
        ns.back()->hCost = c[1];
        heap.Add(ns.back().get());
    }
    for (auto& n : ns) EXPECT_TRUE(heap.Contains(n.get()));
    // fCost 4 (h 1) before fCost 4 (h 3) before 5 (h 2) ...
    std::vector<PathNode*> order;
    while (heap.Count() > 0) order.push_back(heap.RemoveFirst());
    // The sums are 6, 5, 4, 9 and 4; the node with hCost 0 still comes out last because hCost only
    // breaks ties.
    EXPECT_EQ(order[0], ns[2].get());
    EXPECT_EQ(order[1], ns[4].get());
    EXPECT_EQ(order[2], ns[1].get());
    EXPECT_EQ(order[3], ns[0].get());
    EXPECT_EQ(order[4], ns[3].get());
}

TEST(AStarTest, DirectUnreachableAndLinklessStarts) {
    Graph g;
    g.Add({0, 0});
    g.Add({1, 0});
    g.Add({5, 5});
    g.Link(0, 1);
    NavPath direct = g.Run(0, 1);
    ASSERT_TRUE(direct);
    ASSERT_EQ(direct->size(), 2u);
    EXPECT_EQ((*direct)[0], Vector2(0, 0));
    EXPECT_EQ((*direct)[1], Vector2(1, 0));
    // Node 2 has no links: as the end it is never seen, and as the start it leaves the open set
    // empty at once.
    EXPECT_FALSE(g.Run(0, 2));
    EXPECT_FALSE(g.Run(2, 0));
}

TEST(AStarTest, EqualRoutesResolveTheSameWayAndShorterRouteReparents) {
    // A square: 0 -> 3 over 1 or over 2, both of length 2.
    Graph g;
    g.Add({0, 0});
    g.Add({1, 0});
    g.Add({0, 1});
    g.Add({1, 1});
    g.Link(0, 1);
    g.Link(0, 2);
    g.Link(1, 3);
    g.Link(2, 3);
    NavPath first = g.Run(0, 3);
    ASSERT_TRUE(first);
    // Repeated runs start with the costs, parents and marks of earlier ones still in the nodes,
    // and must not be swayed by them.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(*g.Run(0, 3), *first);

    // X is first seen from A (popped first, lower fCost) by a longer route and
    // then from B while still open: it takes B's shorter cost and parent.
    Graph r;
    r.Add({0, 0});     // 0 start
    r.Add({1, 0});     // 1 A
    r.Add({0, 3});     // 2 B
    r.Add({0, 2.9f});  // 3 X
    r.Add({10, 0});    // 4 end, only through X
    r.Link(0, 1);
    r.Link(0, 2);
    r.Link(1, 3);
    r.Link(2, 3);
    r.Link(3, 4);
    // A gives X a cost of about 1 + 3.07 = 4.07. B leaves the heap at fCost 13.44, before X at
    // 14.48, and offers 3 + 0.1 = 3.1, so X takes B as its parent.
    NavPath p = r.Run(0, 4);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->size(), 4u);
    EXPECT_EQ((*p)[1], Vector2(0, 3));
    EXPECT_EQ(r.nodes[3]->parent, r.nodes[2]);
}

TEST(AStarTest, SelfLinkIsSkipped) {
    Graph g;
    g.Add({0, 0});
    g.Add({2, 0});
    // Start is closed before its links are read, so the link to itself meets the closed mark.
    g.nodes[0]->AddLinkItem(0);
    g.Link(0, 1);
    NavPath p = g.Run(0, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), 2u);
}

}  // namespace
}  // namespace storyworld
