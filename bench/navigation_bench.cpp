// Story navigation: building a single map (obstacle difference, corner nodes,
// sight links with the box pre-test) at 50/200/800 outline vertices and
// 0/10/50 obstacles, against a plain all-pairs sight loop over the same nodes
// without the pre-test (aim: at most 1.0x); FindPath in one map and across
// five main maps through the manager, against std::priority_queue Dijkstra on
// the same graphs with the same start and end links (aim: within 1.5x); the
// walker's forward against linear interpolation along the same points (aim:
// within 2x). The allocs counter is allocations per query once warm.

#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>

#include "engine/log_console.h"
#include "engine/testing/counting_new.h"
#include "storyworld/navigation/bezier_path.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_bake.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "tables/table_test_support.h"

namespace {

using engine::Vector2;
using storyworld::NavigationMap;
using storyworld::Poly;

// Builds made-up maps from star outlines and box obstacles, then times building a map, finding a
// path and walking along points. The hand-written counterparts work on the same data: the plain
// sight loop and Dijkstra take their nodes from a built NavigationMap, and both walkers follow
// Zigzag(). OneMap and FiveRegions are set up before the timed loops and hold both the maps and
// the fixed end points, so each pair of path benchmarks gets the same question. Box lists its
// corners counter-clockwise from the lower left.
Poly Box(float x0, float y0, float x1, float y1) { return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

// A counter-clockwise star: every other vertex juts in, so half are corners with nodes.
Poly Star(int vertices, float cx = 0, float cy = 0) {
    Poly p;
    for (int k = 0; k < vertices; ++k) {
        const double a = 2.0 * M_PI * k / vertices;
        // At 50 vertices the line between two outer points passes about 39.7 from the centre, so a
        // point at 37 between them is a dent. The count has to be even, or the last and first
        // vertices would both be outer ones.
        const double r = (k % 2 == 0) ? 40.0 : 37.0;
        p.polyUV.emplace_back(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)));
    }
    return p;
}

// Lays 2 by 2 boxes on a grid of eight columns with a pitch of 5.5, leaving gaps of 3.5. Box 10 is
// column 2, row 1, at (-9, -14.5). With up to 50 boxes no corner is more than 29 from the origin,
// inside the star's inner radius of 37.
std::vector<Poly> Obstacles(int count) {
    std::vector<Poly> out;
    for (int k = 0; k < count; ++k) {
        const float x = -20 + static_cast<float>(k % 8) * 5.5f, y = -20 + static_cast<float>(k / 8) * 5.5f;
        out.push_back(Box(x, y, x + 2, y + 2));
    }
    return out;
}

void BM_NavBuild(benchmark::State& state) {
    const std::vector<Poly> map = {Star(static_cast<int>(state.range(0)))};
    const std::vector<Poly> obs = Obstacles(static_cast<int>(state.range(1)));
    size_t nodes = 0;
    for (auto _ : state) {
        // A new map per iteration, so Init never starts from the result of an earlier one.
        NavigationMap m;
        m.Init(map, &obs);
        nodes = m.Nodes().size();
        benchmark::DoNotOptimize(m.Nodes().data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
// Runs all nine combinations; range(0) is the outline's vertex count and range(1) the number of
// obstacles.
BENCHMARK(BM_NavBuild)->ArgsProduct({{50, 200, 800}, {0, 10, 50}})->Unit(benchmark::kMillisecond);

// The floor: every node pair against every edge, no box pre-test.
void BM_NavBuildPlainSight(benchmark::State& state) {
    const std::vector<Poly> map = {Star(static_cast<int>(state.range(0)))};
    const std::vector<Poly> obs = Obstacles(static_cast<int>(state.range(1)));
    // Built once, untimed, to supply the nodes and outlines that the loop below tests.
    NavigationMap built;
    built.Init(map, &obs);
    std::vector<Vector2> nodes;
    for (const auto* n : built.Nodes()) nodes.push_back(n->pos);
    for (auto _ : state) {
        std::vector<std::vector<uint16_t>> links(nodes.size());
        // j stays below i, so each pair is tested once and linked both ways; four nodes give six
        // tests.
        for (size_t i = 0; i < nodes.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                bool blocked = false;
                // Takes the outlines from the built map rather than the input star, so the edges
                // belong to the same map as the nodes.
                for (const Poly& p : built.Map()) {
                    const size_t n = p.polyUV.size();
                    // The first crossing settles the pair: it ends this loop, and the break below
                    // skips the remaining outlines. The modulo in the call adds the closing edge
                    // from the last vertex to the first.
                    for (size_t k = 0; k < n && !blocked; ++k)
                        blocked = storyworld::Navigation::SegmentsCrossEx(nodes[i], nodes[j], p.polyUV[k], p.polyUV[(k + 1) % n]);
                    if (blocked) break;
                }
                if (!blocked) {
                    // Links are 16-bit indices, so this holds for at most 65,536 nodes.
                    links[i].push_back(static_cast<uint16_t>(j));
                    links[j].push_back(static_cast<uint16_t>(i));
                }
            }
        benchmark::DoNotOptimize(links.data());
    }
}
BENCHMARK(BM_NavBuildPlainSight)->ArgsProduct({{50, 200, 800}, {0, 10, 50}})->Unit(benchmark::kMillisecond);

// Dijkstra over the map's links plus the request's start and end links.
double Dijkstra(const NavigationMap& m, Vector2 a, Vector2 b) {
    const auto& ns = m.Nodes();
    // Indices 0 to n - 1 are the map's nodes, n is the start and n + 1 the end, hence the n + 2
    // rows and distances.
    const size_t n = ns.size(), s = n, e = n + 1;
    // Kept between calls so that repeated queries reuse the memory already allocated.
    thread_local std::vector<std::vector<uint32_t>> adj;
    thread_local std::vector<double> dist;
    adj.resize(n + 2);
    // resize leaves the surviving rows filled, so links of the previous query must be cleared;
    // clear keeps their capacity.
    for (auto& v : adj) v.clear();
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < ns[i]->uCount; ++k) adj[i].push_back(ns[i]->uLinks[static_cast<size_t>(k)]);
    for (size_t i = 0; i < n; ++i) {
        // The request's links go one way, from the start to the nodes it sees and from the nodes
        // to the end they see; a shortest route never returns to the start or goes on from the
        // end.
        if (m.CheckLOS(a, ns[i]->pos)) adj[s].push_back(static_cast<uint32_t>(i));
        if (m.CheckLOS(b, ns[i]->pos)) adj[i].push_back(static_cast<uint32_t>(e));
    }
    auto pt = [&](size_t i) { return i == s ? a : i == e ? b : ns[i]->pos; };
    // 1e30 stands for not reached, and is what the function returns when no route exists.
    dist.assign(n + 2, 1e30);
    using Item = std::pair<double, uint32_t>;
    // std::greater puts the smallest pair on top, and pairs compare by distance first.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> pq;
    dist[s] = 0;
    pq.push({0, static_cast<uint32_t>(s)});
    while (!pq.empty()) {
        auto [d, u] = pq.top();
        pq.pop();
        // An entry is not updated when a shorter way turns up; a second one is pushed. A node
        // queued at 9 and then at 7 is handled at 7, and the entry at 9 is skipped here.
        if (d > dist[u]) continue;
        // Lengths are never negative, so the end's distance is final once it is taken from the
        // queue.
        if (u == e) break;
        for (uint32_t v : adj[u]) {
            const double w = (pt(u) - pt(v)).magnitude();
            // Strictly shorter only, so an equally long way doesn't queue the node again.
            if (d + w < dist[v]) {
                dist[v] = d + w;
                pq.push({dist[v], v});
            }
        }
    }
    return dist[e];
}

struct OneMap {
    OneMap() {
        const std::vector<Poly> obs = Obstacles(50);
        map.Init({Star(200)}, &obs);
    }
    NavigationMap map;
    Vector2 a{-21, -19}, b{25, -19};  // the first row of furniture stands between them
};

void BM_FindPathOneMap(benchmark::State& state) {
    OneMap w;
    size_t points = 0;
    // A null path is counted as 0 points.
    auto ask = [&] { w.map.FindPath(w.a, w.b, [&](const storyworld::NavPath& p) { points = p ? p->size() : 0; }); };
    // One query before counting starts, so memory allocated on first use stays out of the counter.
    ask();
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) ask();
    // Counting stops before the counters are stored, since filling state.counters may itself
    // allocate.
    engine::testing::gCounting = false;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(engine::testing::gAllocations.load()),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_FindPathOneMap)->Unit(benchmark::kMicrosecond);

void BM_DijkstraOneMap(benchmark::State& state) {
    OneMap w;
    for (auto _ : state) benchmark::DoNotOptimize(Dijkstra(w.map, w.a, w.b));
}
BENCHMARK(BM_DijkstraOneMap)->Unit(benchmark::kMicrosecond);

// Five main maps in a row, each a room with furniture, joined by link points.
struct FiveRegions {
    struct NoAbilities final : storyworld::INavigationSceneData {
        int32_t GetAreaAbility(int32_t) const override { return 0; }
    };
    FiveRegions() {
        engine::LogConsole::SetEcho(false);
        Core::home::HomeRegionNavigationData area;
        Core::home::HomeWorldLinkPointData links;
        Core::home::HomeNavTypeData types;
        std::vector<int32_t> mains;
        for (int r = 0; r < 5; ++r) {
            const int32_t id = 1020100 + r;
            const float x0 = static_cast<float>(r) * 20;
            mains.push_back(id);
            // Rooms are 21 wide at a pitch of 20, so neighbours overlap by one unit: room 0 spans
            // x 0 to 21 and room 1 spans 20 to 41.
            area.Add(Core::home::HomeMainMapData{{Box(x0, 0, x0 + 21, 20)}, id});
            for (int k = 0; k < 10; ++k) {
                // Two rows of five: k = 7 is column 2, row 1, at x0 + 9.4 and y = 11.
                const float ox = x0 + 3 + static_cast<float>(k % 5) * 3.2f, oy = 3 + static_cast<float>(k / 5) * 8;
                // k stays below 100, so the ids are unique across rooms; room 3 with k = 7 gets
                // 102010307.
                area.Add(Core::home::HomeObstacleMapData{{Box(ox, oy, ox + 1.5f, oy + 5)}, int64_t{id} * 100 + k, 1});
            }
            // Each room after the first is joined to the one on its left, at the middle of their
            // shared strip. For room 1 that is (20.5, 10), linking 1020100 and 1020101.
            if (r > 0) links.Add({{x0 + 0.5f, 10}, r, {id - 1, id}});
        }
        types.Add({1, mains, {}});
        types.NpcToNavTypes = {{1, {1}}};
        // The tables go into the folder before anything is loaded; the calls below ask for the
        // same names without the .bin ending.
        folder.Put("Navdata_W2A1.bin", storyworld::NavigationBake::Area(area).bytes);
        folder.Put("LinkPoint_W2.bin", storyworld::NavigationBake::LinkPoints(links).bytes);
        folder.Put("NpcToNavType_W2.bin", storyworld::NavigationBake::NpcToNavType(types).bytes);
        folder.Put("NavTypeToRegion_W2.bin", storyworld::NavigationBake::NavTypeToRegion(types).bytes);
        areas.LoadArea(1, "Navdata_W2A1");
        nav.SetLocation("LinkPoint_W2", "NpcToNavType_W2", "NavTypeToRegion_W2", 2);
        nav.PrepareLinkPointTable().get();
        nav.AreaNavIsDefaultExist = {{10201, true}};
        nav.SceneToMainMapRelation = {{10201, mains}};
        nav.InitNavigationMapManager(&areas, &abilities);
        nav.OnSettingFnAttchment(10201, 201000000001, 1);
        nav.InitNavigationMap();
        // These pointers come from nav, so they are fetched after its maps are initialised and
        // used only while this object lives.
        for (int r = 0; r < 5; ++r) legs.push_back(nav.SingleMap(1020100 + r));
        stops = {a};
        // The same points as the links above. Together with a and b they make six stops for five
        // legs, leg r running from stops[r] to stops[r + 1]; each inner stop lies in both rooms it
        // joins.
        for (int r = 1; r < 5; ++r) stops.push_back({static_cast<float>(r) * 20 + 0.5f, 10});
        stops.push_back(b);
    }
    // Must stay ahead of areas and nav: members are built in this order, both take folder.manager,
    // and destruction in reverse order lets them go first.
    tables::testing::TableFolder folder;
    storyworld::NavigationAreaTables areas{folder.manager};
    NoAbilities abilities;
    storyworld::NavigationMapManager nav{folder.manager};
    std::vector<const NavigationMap*> legs;
    Vector2 a{1, 1}, b{99, 19};
    std::vector<Vector2> stops;
};

void BM_FindPathFiveRegions(benchmark::State& state) {
    FiveRegions w;
    size_t points = 0;
    for (auto _ : state) {
        storyworld::NavPath p = w.nav.FindPath(w.a, w.b, 1);
        points = p ? p->size() : 0;
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_FindPathFiveRegions)->Unit(benchmark::kMicrosecond);

// The crossing points are given, so this adds up five separate searches, one per room, and doesn't
// choose between regions.
void BM_DijkstraFiveRegions(benchmark::State& state) {
    FiveRegions w;
    for (auto _ : state) {
        double total = 0;
        for (size_t r = 0; r < w.legs.size(); ++r) total += Dijkstra(*w.legs[r], w.stops[r], w.stops[r + 1]);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_DijkstraFiveRegions)->Unit(benchmark::kMicrosecond);

// Every segment is 2 across and 1.5 up or down, so 2.5 long; the 39 segments total 97.5.
std::vector<Vector2> Zigzag() {
    std::vector<Vector2> pts;
    for (int k = 0; k < 40; ++k) pts.emplace_back(static_cast<float>(k) * 2, (k % 2) ? 1.5f : 0.0f);
    return pts;
}

void BM_BezierForward(benchmark::State& state) {
    storyworld::BezierPath walk(Zigzag());
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        // At 0.016 per step one sweep takes about 2,500 iterations before it starts again.
        if (t > 40) t = 0;
        // Set back before each call, so none starts from a total left by the one before.
        walk.totaltime = 0;
        walk.forward(2, t);
        benchmark::DoNotOptimize(walk.targetPoint);
    }
}
BENCHMARK(BM_BezierForward);

// The floor: linear interpolation by binary search over the same points' lengths.
void BM_LinearForward(benchmark::State& state) {
    const std::vector<Vector2> pts = Zigzag();
    // Running length at each point: 0, 2.5, 5, 7.5 and so on.
    std::vector<float> len(pts.size(), 0);
    for (size_t k = 1; k < pts.size(); ++k) len[k] = len[k - 1] + (pts[k] - pts[k - 1]).magnitude();
    float t = 0;
    Vector2 at;
    for (auto _ : state) {
        t += 0.016f;
        if (t > 40) t = 0;
        // t stays at or below 40, so 2 * t reaches at most 80 of the 97.5 and the cap only guards
        // the end.
        const float d = std::min(2 * t, len.back());
        // Finds the first point beyond d, so m - 1 is the last one at or before it. For t = 3, d
        // is 6, m is 3, i is 2 and f is (6 - 5) / 2.5 = 0.4, which gives (4.8, 0.6).
        const size_t m = static_cast<size_t>(std::upper_bound(len.begin(), len.end(), d) - len.begin());
        // Limiting i to the second-last point keeps i + 1 in range even when d equals the full
        // length; f is then 1.
        const size_t i = m == 0 ? 0 : std::min(m - 1, len.size() - 2);
        const float f = (d - len[i]) / (len[i + 1] - len[i]);
        at = pts[i] * (1 - f) + pts[i + 1] * f;
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_LinearForward);

}  // namespace

BENCHMARK_MAIN();
