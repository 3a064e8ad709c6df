#include "storyworld/navigation/navigation_map_manager.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "runtime/core/config.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/frame_clock.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_bake.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {

using namespace Core::home;
using engine::Vector2;

Poly Room(float x0, float y0, float x1, float y1) { return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

constexpr int32_t kMapA = 1020101, kMapB = 1020201, kMapC = 1020202;
constexpr int64_t kWall = 102010101, kDefault = 102010102, kBlock = 102020101;
constexpr int64_t F1 = 201000000005, F2 = 201000000006, F3 = 202000000001;

struct NoAreaAbilities : INavigationSceneData {
    int32_t GetAreaAbility(int32_t) const override { return 0; }
};

// World 2: area 1 is one room (kMapA) with a furniture wall and a default obstacle
// that a second furniture also lists; area 2 holds kMapB beside it and kMapC beyond.
// Character 11 walks kMapA and kMapB, 12 also kMapC, 13 a main map nobody activates.
struct TwoAreas : ::testing::Test {
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        sink = engine::LogConsole::AddSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        Config::IsLogOpen(true);
        Global::FrameClock::Set(&clock);

        HomeRegionNavigationData a1, a2;
        a1.Add(HomeMainMapData{{Room(0, 0, 10, 10)}, kMapA});
        a1.Add(HomeObstacleMapData{{Room(4, 0, 6, 8)}, kWall, 0});
        a1.Add(HomeObstacleMapData{{Room(1, 8.5f, 2, 9.5f)}, kDefault, 1});
        a2.Add(HomeMainMapData{{Room(9, 0, 19, 10)}, kMapB});
        a2.Add(HomeMainMapData{{Room(19, 0, 30, 10)}, kMapC});
        a2.Add(HomeObstacleMapData{{Room(14, 4, 16, 6)}, kBlock, 0});
        HomeWorldLinkPointData links;
        links.Add({{9.5f, 5}, 1, {kMapA, kMapB}});
        // Listed in kMapB but lying beyond it: the leg from point 1 has no single map.
        links.Add({{19.5f, 5}, 2, {kMapB, kMapC}});
        HomeNavTypeData types;
        types.Add({1, {kMapA, kMapB}, {}});
        types.Add({2, {kMapA, kMapB, kMapC}, {}});
        types.Add({3, {1029999, 1020301}, {}});
        types.NpcToNavTypes = {{11, {1}}, {12, {2}}, {13, {3}}};
        folder.Put("Navdata_W2A1.bin", NavigationBake::Area(a1).bytes);
        folder.Put("Navdata_W2A2.bin", NavigationBake::Area(a2).bytes);
        folder.Put("LinkPoint_W2.bin", NavigationBake::LinkPoints(links).bytes);
        folder.Put("NpcToNavType_W2.bin", NavigationBake::NpcToNavType(types).bytes);
        folder.Put("NavTypeToRegion_W2.bin", NavigationBake::NavTypeToRegion(types).bytes);
        ASSERT_TRUE(areas.LoadArea(1, "Navdata_W2A1"));
        ASSERT_TRUE(areas.LoadArea(2, "Navdata_W2A2"));
        areas.SetFidObstacles(1, F1, {kWall});
        areas.SetFidObstacles(1, F2, {kDefault});
        areas.SetFidObstacles(2, F3, {kBlock});
    }
    void TearDown() override {
        manager.Dispose();
        Global::FrameClock::Set(nullptr);
        // The log switch is process-wide: later tests find it as it was.
        Config::ResetIsLogOpen();
        engine::LogConsole::RemoveSink(sink);
    }
    void Load(NavigationMapManager& m) {
        m.SetLocation("LinkPoint_W2", "NpcToNavType_W2", "NavTypeToRegion_W2", 2);
        m.PrepareLinkPointTable().get();
        m.AreaNavIsDefaultExist = {{10201, true}, {10202, true}};
        m.SceneToMainMapRelation = {{10201, {kMapA}}, {10202, {kMapB, kMapC}}};
        m.InitNavigationMapManager(&areas, &scene);
    }
    void Furnish() {
        manager.OnSettingFnAttchment(10201, F1, 5);
        manager.OnSettingFnAttchment(10201, F2, 6);
        manager.OnSettingFnAttchment(10202, F3, 1);
        manager.InitNavigationMap();
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : logs)
            if (l == text) return true;
        return false;
    }

    tables::testing::TableFolder folder;
    NavigationAreaTables areas{folder.manager};
    NoAreaAbilities scene;
    NavigationMapManager manager{folder.manager};
    Global::ManualFrameClock clock;
    std::vector<std::string> logs;
    int sink = 0;
};

TEST_F(TwoAreas, FurnitureReportsMarkAndActivateObstacles) {
    Load(manager);
    EXPECT_GT(manager.CalNativeSize(), 0);
    Furnish();
    EXPECT_TRUE(manager.NavMapReadyed);
    EXPECT_EQ(manager.ActiveMainMapIds(), (std::vector<int32_t>{kMapA, kMapB, kMapC}));
    // F2's obstacle is also a default one: listed once after the pass.
    EXPECT_EQ(manager.ActiveObsMapIds(), (std::vector<int64_t>{kWall, kDefault, kBlock}));
    EXPECT_EQ(manager.FindPath({1, 1}, {9, 1}, 11)->size(), 4u);  // round the wall, untidied

    // The same furniture again, or a negative id: nothing marked, no flag.
    manager.OnSettingFnAttchment(10201, F1, 5);
    manager.OnSettingFnAttchment(10201, -1, 5);
    EXPECT_FALSE(manager.IsNeedRefreshMap());
    EXPECT_TRUE(manager.NeedRefreshRegionMapIds().empty());

    // Furniture 0 takes the node's obstacles out and marks the area's main maps.
    manager.OnSettingFnAttchment(10201, 0, 6);
    EXPECT_EQ(manager.ActiveObsMapIds(), (std::vector<int64_t>{kWall, kBlock}));
    EXPECT_EQ(manager.NeedRefreshRegionMapIds(), (std::vector<int32_t>{kMapA}));
    EXPECT_TRUE(manager.IsNeedRefreshMap());
    // ... and the default obstacle is back after the next (lazy) pass.
    EXPECT_TRUE(manager.FindPath({1, 1}, {3, 1}, 11));
    EXPECT_EQ(manager.ActiveObsMapIds(), (std::vector<int64_t>{kWall, kBlock, kDefault}));

    manager.OnSettingFnAttchment(10201, 0, 5);
    NavPath open = manager.FindPath({1, 1}, {9, 1}, 11);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->size(), 2u);  // the wall is gone
    EXPECT_FALSE(manager.FindPath({1, 1}, {1.03f, 1}, 11));
    EXPECT_TRUE(Logged("can't find Path!!! 未找到单个区域内的路径！！！1020101"));
    EXPECT_FALSE(manager.FindPath({1, 1}, {9, 1}, 99));  // no region map
    EXPECT_EQ(manager.GetPointRegionId({25, 5}), kMapC);
    EXPECT_EQ(manager.GetPointRegionId({50, 5}), -1);
}

TEST_F(TwoAreas, LegsShareLinkPointsSkipAndEndEarly) {
    Load(manager);
    Furnish();
    // kMapA to kMapB over link point 1: the two legs' copies of it are tidied to one.
    NavPath p = manager.FindPath({1, 1}, {12, 2}, 11);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->front(), Vector2(1, 1));
    EXPECT_EQ(p->back(), Vector2(12, 2));
    int copies = 0;
    for (size_t k = 0; k < p->size(); ++k) {
        if ((*p)[k].Equals({9.5f, 5})) ++copies;
        if (k + 1 < p->size()) {
            EXPECT_GE(((*p)[k + 1] - (*p)[k]).sqrMagnitude(), 1e-10f);
        }
    }
    EXPECT_EQ(copies, 1);

    // The middle leg (point 1 to point 2) has no single map: the answer jumps.
    NavPath skip = manager.FindPath({1, 1}, {25, 5}, 12);
    ASSERT_TRUE(skip);
    auto at = std::find_if(skip->begin(), skip->end(), [](Vector2 v) { return v.Equals({9.5f, 5}); });
    ASSERT_NE(at, skip->end());
    EXPECT_TRUE((at + 1)->Equals({19.5f, 5}));
    EXPECT_EQ(skip->back(), Vector2(25, 5));

    // An end inside furniture of its main map: the walk stops at the nearest walkable point.
    NavPath early = manager.FindPath({1, 1}, {15, 5}, 11);
    ASSERT_TRUE(early);
    EXPECT_NEAR((early->back() - Vector2(15, 5)).magnitude(), 1.0f, 0.02f);
    EXPECT_TRUE(manager.SingleMap(kMapB)->PointIsValid(early->back()));
}

TEST_F(TwoAreas, WarningsAndAnAreaWithoutDataDoesNotEndThePass) {
    Load(manager);
    manager.SceneToMainMapRelation[10203] = {1020301};
    manager.AreaNavIsDefaultExist[10203] = true;
    manager.OnSettingFnAttchment(10203, 203000000001, 1);
    Furnish();
    EXPECT_TRUE(Logged("_sceneTable[regionId].NavigationData 为空！！3检查该区域寻路数据是否正确！！"));
    // Area 1's default obstacle still came in after the area without data.
    const auto& obs = manager.ActiveObsMapIds();
    EXPECT_NE(std::find(obs.begin(), obs.end(), kDefault), obs.end());
    EXPECT_TRUE(Logged("尋路主地图数据为空！！请先检查是否是场景数据丢失！！"));
    EXPECT_TRUE(Logged("realMainMapData 添加 1020301map id失败！！！！_homeMainMapDataDic 里不存在"));
    EXPECT_FALSE(manager.FindPath({1, 1}, {9, 1}, 13));
}

TEST_F(TwoAreas, WithoutLinkPointTableNothingIsBuilt) {
    NavigationMapManager bare(folder.manager);
    bare.SetLocation(std::nullopt, "", std::nullopt, 2);
    bare.PrepareLinkPointTable().get();
    bare.InitNavigationMapManager(&areas, &scene);
    bare.OnSettingFnAttchment(10201, F1, 5);
    bare.InitNavigationMap();
    EXPECT_FALSE(bare.IsValid());
    EXPECT_FALSE(bare.NavMapReadyed);
    EXPECT_TRUE(bare.IsNeedRefreshMap());
    EXPECT_EQ(bare.CalNativeSize(), 0);
    bare.Dispose();
}

TEST_F(TwoAreas, TaskJumpRebuildsAfterOneSecondAndDisposeUnregisters) {
    Load(manager);
    Furnish();
    auto* time = Core::Manager::TimeManager::Instance();
    // Frames of 0.1 s.
    auto step = [&](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) {
            clock.Advance(0.1f);
            time->Update();
        }
    };
    manager.OnSettingFnAttchment(10201, 0, 5);
    ASSERT_TRUE(manager.IsNeedRefreshMap());
    ASSERT_NE(manager.TaskJumpHandle(), 0u);
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::GMTaskJump);
    step(0.9f);
    EXPECT_TRUE(manager.IsNeedRefreshMap());
    step(0.2f);
    EXPECT_FALSE(manager.IsNeedRefreshMap());

    // kMapA jump pending at Dispose never runs; later jumps reach no observer.
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::GMTaskJump);
    manager.Dispose();
    EXPECT_EQ(manager.TaskJumpHandle(), 0u);
    EXPECT_FALSE(manager.NavMapReadyed);
    EXPECT_EQ(manager.CalNativeSize(), 0);
    EXPECT_FALSE(Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::GMTaskJump));
    step(1.5f);
    EXPECT_FALSE(manager.NavMapReadyed);
}

}  // namespace
}  // namespace storyworld

namespace storyworld {
namespace {

TEST_F(TwoAreas, DamagedTablesAreRefusedByNameAndCountAsMissing) {
    std::vector<uint8_t> bad = {12, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3, 4};
    folder.Put("Navdata_W2A9.bin", bad);
    folder.Put("LinkPoint_W9.bin", bad);
    EXPECT_FALSE(areas.LoadArea(9, "Navdata_W2A9"));
    EXPECT_FALSE(areas.HasAreaTable(9) && areas.NavigationData(9) != nullptr);
    bool named = false;
    for (const auto& l : logs) named = named || l.find("Navdata_W2A9") != std::string::npos;
    EXPECT_TRUE(named);

    NavigationMapManager m(folder.manager);
    m.SetLocation("LinkPoint_W9", "NpcToNavType_W2", "NavTypeToRegion_W2", 2);
    m.PrepareLinkPointTable().get();
    m.SceneToMainMapRelation = {{10201, {kMapA}}};
    m.AreaNavIsDefaultExist = {{10201, true}};
    m.InitNavigationMapManager(&areas, &scene);
    m.OnSettingFnAttchment(10201, F1, 5);
    m.InitNavigationMap();
    bool warned = false;  // the console logger puts its own prefix in front
    for (const auto& l : logs) warned = warned || l.find("NavigationMapManager - InitWorldRegionMap _npcToNavTypeMap is null") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_FALSE(m.FindPath({1, 1}, {9, 1}, 11));
    m.Dispose();
}

}  // namespace
}  // namespace storyworld

namespace storyworld {
namespace {

struct AbilityBits final : INavigationSceneData {
    int32_t area2 = 0;
    int32_t GetAreaAbility(int32_t area) const override { return area == 2 ? area2 : 0; }
};

TEST_F(TwoAreas, AnUnlockedAreaJoinsAtTheNextQuery) {
    AbilityBits bits;
    manager.SetLocation("LinkPoint_W2", "NpcToNavType_W2", "NavTypeToRegion_W2", 2);
    manager.PrepareLinkPointTable().get();
    manager.AreaNavIsDefaultExist = {{10201, true}, {10202, false}};
    manager.SceneToMainMapRelation = {{10201, {kMapA}}, {10202, {kMapB, kMapC}}};
    manager.InitNavigationMapManager(&areas, &bits);
    Furnish();
    EXPECT_EQ(manager.ActiveMainMapIds(), (std::vector<int32_t>{kMapA}));
    NavPath locked = manager.FindPath({1, 1}, {12, 2}, 11);  // area 2 is locked: the walk ends at area 1's edge
    ASSERT_TRUE(locked);
    EXPECT_LE(locked->back().x, 10.0f);

    bits.area2 = static_cast<int32_t>(AreaAbility::Navigation);
    manager.UnlockRegion(2);
    EXPECT_TRUE(manager.IsNeedUnlockMap());
    EXPECT_EQ(manager.NeedRefreshRegionMapIds(), (std::vector<int32_t>{kMapB, kMapC}));
    NavPath p = manager.FindPath({1, 1}, {12, 2}, 11);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->back(), Vector2(12, 2));
    EXPECT_FALSE(manager.IsNeedUnlockMap());
    EXPECT_EQ(manager.ActiveMainMapIds(), (std::vector<int32_t>{kMapA, kMapB, kMapC}));
}

}  // namespace
}  // namespace storyworld
