#include "storyworld/navigation/navigation_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>

#include "engine/log_console.h"

namespace storyworld {
namespace {

using Core::home::HomeLinkPointData;
using Core::home::HomeMainMapData;
using engine::Vector2;

Poly Rect(float x0, float y0, float x1, float y1) { return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }  // counter-clockwise

NavPath Ask(NavigationMap& m, Vector2 a, Vector2 b, int* calls = nullptr) {
    NavPath got;
    int n = 0;
    m.FindPath(a, b, [&](const NavPath& p) {
        got = p;
        ++n;
    });
    EXPECT_EQ(n, 1);  // answered within the call
    if (calls) *calls = n;
    return got;
}

struct Snapshot {
    size_t count;
    std::vector<std::vector<uint16_t>> links;
    explicit Snapshot(const Navigation& m) : count(m.Nodes().size()) {
        for (const PathNode* n : m.Nodes()) links.emplace_back(n->uLinks.begin(), n->uLinks.begin() + n->uCount);
    }
    bool operator==(const Snapshot& o) const { return count == o.count && links == o.links; }
};

// A 10 x 10 room with a wall from (4, 0) to (6, 8): the way round is over the top.
struct WallRoom : ::testing::Test {
    void SetUp() override {
        map.SetMapId(1020101);
        map.Init({Rect(0, 0, 10, 10)}, &obstacles);
    }
    std::vector<Poly> obstacles = {Rect(4, 0, 6, 8)};
    NavigationMap map;
};

TEST_F(WallRoom, ObstacleDifferenceMakesCornerNodesLinkedBySight) {
    // The difference cuts the wall out of the room's edge: one outline.
    ASSERT_EQ(map.Map().size(), 1u);
    EXPECT_FALSE(map.PointIsValid({5, 4}));
    EXPECT_TRUE(map.PointIsValid({5, 9}));
    // The two wall top corners are the only corners where the boundary turns right.
    ASSERT_EQ(map.Nodes().size(), 2u);
    for (const PathNode* n : map.Nodes()) {
        EXPECT_NEAR(n->pos.y, 8.05f, 1e-4);
        EXPECT_EQ(n->uCount, 1);
    }
    // Links: lower partners first, then higher ones, ascending.
    EXPECT_EQ(map.Nodes()[0]->uLinks[0], 1);
    EXPECT_EQ(map.Nodes()[1]->uLinks[0], 0);
}

TEST_F(WallRoom, CaseTableOfRequests) {
    const Snapshot before(map);
    struct Case {
        Vector2 a, b;
        size_t points;  // 0: no path
    };
    const Case cases[] = {
        {{1, 1}, {1.04f, 1}, 0},  // 0.04 apart
        {{1, 1}, {3, 5}, 2},      // in sight
        {{1, 1}, {9, 1}, 4},      // round the wall
        {{-5, 1}, {1, 1}, 2},     // in sight, outside every polygon: not snapped
        {{5, 4}, {9, 1}, 4},      // inside the wall: snapped to its nearer side first
    };
    for (const Case& c : cases) {
        NavPath p = Ask(map, c.a, c.b);
        EXPECT_EQ(p ? p->size() : 0u, c.points) << c.a << " " << c.b;
        EXPECT_TRUE(Snapshot(map) == before) << "nodes or links changed by " << c.a << " " << c.b;
        EXPECT_FALSE(map.isProcessingPath());
    }
    NavPath sight = Ask(map, {1, 1}, {3, 5});
    EXPECT_EQ((*sight)[0], Vector2(1, 1));
    EXPECT_EQ((*sight)[1], Vector2(3, 5));
    NavPath snapped = Ask(map, {5, 4}, {9, 1});
    ASSERT_TRUE(snapped);
    EXPECT_TRUE(map.PointIsValid((*snapped)[0]));
    // Both sides are 1 away; the first candidate found (the left side) wins.
    EXPECT_NEAR((*snapped)[0].x, 4.0f, 0.02f);
    EXPECT_NEAR((*snapped)[0].y, 4.0f, 1e-4);
}

TEST_F(WallRoom, RequestFromInsideACallbackIsAnsweredAtOnce) {
    std::vector<int> order;
    NavPath inner;
    map.FindPath({1, 1}, {9, 1}, [&](const NavPath& p) {
        order.push_back(1);
        EXPECT_TRUE(p);
        map.FindPath({9, 2}, {1, 2}, [&](const NavPath& q) {
            order.push_back(2);
            inner = q;
        });
        order.push_back(3);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->size(), 4u);
    EXPECT_EQ(map.Nodes().size(), 2u);
}

TEST_F(WallRoom, UnchangedObstaclesRebuildNothing) {
    const PathNode* first = map.Nodes()[0];
    std::vector<Poly> same = obstacles;
    map.MapDiffer({Rect(0, 0, 10, 10)}, same);
    EXPECT_EQ(map.Nodes()[0], first);
}

TEST(NavigationMapTest, ObstaclesCoveringEverythingLeaveNoWalkablePoint) {
    NavigationMap map;
    std::vector<Poly> all = {Rect(-1, -1, 11, 11)};
    map.Init({Rect(0, 0, 10, 10)}, &all);
    EXPECT_TRUE(map.Map().empty());
    EXPECT_TRUE(map.Nodes().empty());
    EXPECT_TRUE(map.CheckLOS({1, 1}, {9, 9}));
    // No point to offer: a character is not sent to the origin.
    EXPECT_FALSE(map.GetCloserEdgePoint({5, 5}).has_value());
    // A request out of sight snaps its start, finds none and answers no path.
    NavigationMap holed;
    holed.Init({Rect(0, 0, 10, 10), Poly({{4, 4}, {4, 6}, {6, 6}, {6, 4}})}, nullptr);
    EXPECT_FALSE(holed.PointIsValid({5, 5}));  // inside the hole
    EXPECT_TRUE(holed.RegionPointIsValid({5, 5}));
    Navigation plain;
    plain.Init({Rect(0, 0, 10, 10), Poly({{4, 4}, {4, 6}, {6, 6}, {6, 4}})}, nullptr);
    EXPECT_TRUE(plain.PointIsValid({5, 5}));  // the plain form counts any polygon
}

TEST(NavigationMapTest, ClockwiseObstacleCutsNothing) {
    NavigationMap map;
    std::vector<Poly> cw = {Poly({{4, 0}, {4, 8}, {6, 8}, {6, 0}})};
    map.Init({Rect(0, 0, 10, 10)}, &cw);
    EXPECT_TRUE(map.PointIsValid({5, 4}));
}

TEST(NavigationMapTest, TooManyNodesRefuseTheMapByName) {
    // Clockwise squares turn right at every corner: four nodes each.
    std::vector<Poly> holes;
    for (int k = 0; k < 16384; ++k) {
        const float x = static_cast<float>(k % 128) * 2, y = static_cast<float>(k / 128) * 2;
        holes.push_back(Poly({{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}}));
    }
    std::vector<std::string> errors;
    engine::LogConsole::SetEcho(false);
    const int sink = engine::LogConsole::AddSink([&](engine::LogType t, std::string_view m) {
        if (t == engine::LogType::Error) errors.emplace_back(m);
    });
    NavigationMap map;
    map.SetMapId(1020203);
    map.Init(holes, nullptr);
    engine::LogConsole::RemoveSink(sink);
    EXPECT_TRUE(map.Refused());
    EXPECT_TRUE(map.Nodes().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("1020203"), std::string::npos);
    EXPECT_NE(errors[0].find("65536"), std::string::npos);
    EXPECT_FALSE(Ask(map, {0, 0}, {1, 0}));
}

TEST(NavigationMapTest, RegionMapLinksSharedMainMapsWithoutSight) {
    // Overlapping main maps; a wall between link points does not matter here.
    const std::vector<HomeMainMapData> regions = {{{Rect(0, 0, 11, 10)}, 1020100}, {{Rect(9, 0, 21, 10)}, 1020101},
                                                  {{Rect(19, 0, 30, 10)}, 1020200}};
    const std::vector<HomeLinkPointData> points = {
        {{10, 5}, 1, {1020100, 1020101}}, {{20, 5}, 2, {1020101, 1020200}}, {{15, 9}, 3, {1020300}}};
    NavigationMap map;
    map.InitLinkPointMap(points, regions);
    ASSERT_EQ(map.Nodes().size(), 3u);
    EXPECT_EQ(map.Nodes()[0]->uLinks.size(), 1u);  // sized exactly
    EXPECT_EQ(map.Nodes()[0]->uLinks[0], 1);
    EXPECT_FALSE(map.Nodes()[2]->hasLinks);  // shares no main map: no link array
    int32_t id = -1;
    EXPECT_TRUE(map.TowPointInOneRegion({1, 1}, {9, 9}, id));
    EXPECT_EQ(id, 1020100);
    EXPECT_FALSE(map.TowPointInOneRegion({1, 1}, {25, 5}, id));
    EXPECT_EQ(id, 0);

    NavPath got;
    map.FindRegionPath({2, 5}, {25, 5}, [&](const NavPath& p) { got = p; });
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 4u);  // start, link 1, link 2, end
    EXPECT_EQ((*got)[1], Vector2(10, 5));
    EXPECT_EQ((*got)[2], Vector2(20, 5));
    int answered = 0;
    map.FindRegionPath({2, 5}, {2.03f, 5}, [&](const NavPath& p) {
        EXPECT_FALSE(p);
        ++answered;
    });
    map.FindRegionPath({2, 5}, {25, 5}, [&](const NavPath& p) {
        EXPECT_TRUE(p);
        ++answered;
    });
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(map.Nodes().size(), 3u);
    EXPECT_EQ(map.Nodes()[0]->uCount, 1);
}

// Seeded obstacle fields: every leg of an answer is in sight, and its length
// is the shortest route over the same graph (the map's links plus the
// request's start and end links).
TEST(NavigationMapTest, PathsAreShortestOverTheSightGraph) {
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> pos(1, 18), size(0.5f, 3);
        std::vector<Poly> obs;
        for (int k = 0; k < 6; ++k) {
            const float x = pos(rng), y = pos(rng);
            obs.push_back(Rect(x, y, x + size(rng), y + size(rng)));
        }
        NavigationMap map;
        map.Init({Rect(0, 0, 20, 20)}, &obs);
        for (int q = 0; q < 10; ++q) {
            Vector2 a{pos(rng), pos(rng)}, b{pos(rng), pos(rng)};
            if (!map.PointIsValid(a) || !map.PointIsValid(b) || (a - b).magnitude() < 0.05f) continue;
            NavPath p = Ask(map, a, b);
            // Dijkstra over nodes + a + b.
            const auto& ns = map.Nodes();
            const size_t n = ns.size(), s = n, e = n + 1;
            std::vector<std::vector<std::pair<size_t, float>>> adj(n + 2);
            auto pt = [&](size_t i) { return i == s ? a : i == e ? b : ns[i]->pos; };
            for (size_t i = 0; i < n; ++i)
                for (int k = 0; k < ns[i]->uCount; ++k) adj[i].push_back({ns[i]->uLinks[k], 0});
            for (size_t i = 0; i < n; ++i) {
                if (map.CheckLOS(a, ns[i]->pos)) adj[s].push_back({i, 0});
                if (map.CheckLOS(b, ns[i]->pos)) adj[i].push_back({e, 0});
            }
            if (map.CheckLOS(a, b)) adj[s].push_back({e, 0});
            std::vector<double> dist(n + 2, std::numeric_limits<double>::infinity());
            using Item = std::pair<double, size_t>;
            std::priority_queue<Item, std::vector<Item>, std::greater<>> pq;
            dist[s] = 0;
            pq.push({0, s});
            while (!pq.empty()) {
                auto [d, u] = pq.top();
                pq.pop();
                if (d > dist[u]) continue;
                for (auto [v, unused] : adj[u]) {
                    const double w = (pt(u) - pt(v)).magnitude();
                    if (dist[u] + w < dist[v]) {
                        dist[v] = dist[u] + w;
                        pq.push({dist[v], v});
                    }
                }
            }
            ASSERT_EQ(p.has_value(), std::isfinite(dist[e])) << "seed " << seed;
            if (!p) continue;
            double len = 0;
            for (size_t k = 0; k + 1 < p->size(); ++k) {
                EXPECT_TRUE(map.CheckLOS((*p)[k], (*p)[k + 1])) << "seed " << seed;
                len += ((*p)[k + 1] - (*p)[k]).magnitude();
            }
            EXPECT_NEAR(len, dist[e], 1e-3) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace storyworld
