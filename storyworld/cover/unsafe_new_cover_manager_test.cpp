/*
 * Drives the cover manager through its public calls with small in-memory tables, and checks the
 * result through isCovered and the read accessors. The fixture supplies sorting layers, a fake tap
 * router and a log sink; a test then loads tables, calls Init and sets fids on nodes. Most cases
 * share the layout of LoadSample, while others build their own tables to isolate polygons, tree
 * bounds or zero sizes. The last two go further down, to a scene table read from configuration
 * files and to the refusal of damaged bytes.
 */
#include "storyworld/cover/unsafe_new_cover_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/cover_tables.h"
#include "storyworld/testing/scene_tables.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {

using testing::BoxCover;
using testing::CoverListBytes;
using testing::CoverSpec;
using testing::FidToCoverBytes;

constexpr int64_t kCoverSofa = 201000000001, kCoverChair = 201000000002, kCoverShelf = 201000000003;

class CoverManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The layers have to be set before their ids are looked up by name, here and in the
        // expectations of the tests.
        engine::SortingLayer::SetLayers({"Back", "Default", "Furniture", "TopLayer"});
        furniture = engine::SortingLayer::NameToID("Furniture");
        back = engine::SortingLayer::NameToID("Back");
        engine::LogConsole::SetEcho(false);
        sink = engine::LogConsole::AddSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        CoverTapRouter router;
        // Each point with x of -40 or more lies in click area 0, even where only another area has
        // covers. This lets the tests show that the answer does not depend on the click area's
        // number.
        router.GetClickArea = [](engine::Vector3 p) { return p.x < -40 ? -1 : 0; };
        // The lookup runs when an area's tree is built, so a test has to fill infos before it sets
        // the first fid in that area. An area without an entry gets the default tree.
        router.GetAreaCoverInfo = [this](int32_t area) -> const CoverInfo* {
            auto it = infos.find(area);
            return it == infos.end() ? nullptr : it->second;
        };
        manager.SetTapRouter(router);
    }
    void TearDown() override {
        manager.Dispose();
        // The switch is static and would otherwise stay off for the tests that follow.
        UnsafeNewCoverManager::IsEnable = true;
        // The sink captures this fixture, so it has to go before the fixture does.
        engine::LogConsole::RemoveSink(sink);
        engine::SortingLayer::ResetLayers();
        EngineTest::TearDown();
    }
    // Area 0: a sofa (covers 1 and 2) and a chair (cover 2); area 1 holds no covers
    // of its own and lists the shelf, whose cover 40 lives in area 2's table.
    void LoadSample() {
        // Cover 1 spans x from -2 to 2 and cover 2 from -1 to 3, both with y from -1 to 1. A point
        // at x 0.5 is thus in both, and one at -1.5 in cover 1 only.
        ASSERT_TRUE(scene.LoadCoverBytes(0, CoverListBytes({BoxCover(1, 0, 0, 4, 2, 120, furniture),
                                                      BoxCover(2, 1, 0, 4, 2, 80, furniture)})));
        ASSERT_TRUE(scene.LoadFidToCoverBytes(0, FidToCoverBytes({{kCoverSofa, {1, 2}}, {kCoverChair, {2}}})));
        // Cover 999 is in no cover list, which exercises the search that ends without an owner.
        ASSERT_TRUE(scene.LoadFidToCoverBytes(1, FidToCoverBytes({{kCoverShelf, {40, 999}}})));
        ASSERT_TRUE(scene.LoadCoverBytes(2, CoverListBytes({BoxCover(40, 20, 20, 2, 2, 7, back)})));
        manager.Init(&scene);
    }
    bool Covered(float x, float y) { return manager.isCovered(x, y, order, layer); }

    // Declared before the manager and so destroyed after it, because the manager keeps a pointer
    // to the scene rather than a copy.
    testing::CoverScene scene;
    UnsafeNewCoverManager manager;
    std::map<int32_t, const CoverInfo*> infos;
    int32_t furniture = 0, back = 0, order = 0, layer = 0, sink = 0;
    std::vector<std::string> logs;
};

TEST_F(CoverManagerTest, CoversFollowTheNodesThatNeedThem) {
    LoadSample();
    manager.OnSettingFnAttchment(0, kCoverSofa, 1);
    manager.OnSettingFnAttchment(0, kCoverChair, 2);
    EXPECT_TRUE(manager.IsCoverActive(0, 1));
    EXPECT_TRUE(manager.IsCoverActive(0, 2));
    // Cover 1 was held by node 1 alone and goes; the node set of cover 2 shrinks from {1, 2} to
    // {2}.
    manager.OnSettingFnAttchment(0, 0, 1);  // the sofa goes: the chair still needs cover 2
    EXPECT_FALSE(manager.IsCoverActive(0, 1));
    EXPECT_TRUE(manager.IsCoverActive(0, 2));
    EXPECT_EQ(manager.NodeFid(0, 1), 0);
    manager.OnSettingFnAttchment(0, kCoverChair, 2);  // the same fid changes nothing
    EXPECT_TRUE(manager.IsCoverActive(0, 2));
    manager.OnSettingFnAttchment(0, -5, 2);  // negative fids are ignored
    EXPECT_EQ(manager.NodeFid(0, 2), kCoverChair);
    // Node 2 is now the only holder, so cover 2 is dropped with the chair and created again for
    // the sofa, together with cover 1.
    manager.OnSettingFnAttchment(0, kCoverSofa, 2);  // another fid replaces the chair's covers
    EXPECT_TRUE(manager.IsCoverActive(0, 1));
    manager.OnSettingFnAttchment(0, 0, 2);
    EXPECT_FALSE(manager.IsCoverActive(0, 1));
    EXPECT_FALSE(manager.IsCoverActive(0, 2));
    manager.OnSettingFnAttchment(0, 777, 3);  // no row: only the fid is recorded
    EXPECT_EQ(manager.NodeFid(0, 3), 777);
    // Init made no state for area 9, so the call returns before anything is recorded and NodeFid
    // gives 0.
    manager.OnSettingFnAttchment(9, kCoverSofa, 1);  // an area the scene does not have
    EXPECT_EQ(manager.NodeFid(9, 1), 0);
    // The tree stays after its last cover goes.
    EXPECT_NE(manager.AreaTree(0), nullptr);
}

// Covers the choice between overlapping records and the values reported when nothing covers the
// point.
TEST_F(CoverManagerTest, TheLowestLayerThenOrderAnswersAndPolygonsDecide) {
    LoadSample();
    manager.OnSettingFnAttchment(0, kCoverSofa, 1);
    EXPECT_TRUE(Covered(0.5f, 0));  // inside both: 120 and 80 on one layer
    EXPECT_EQ(order, 80);
    EXPECT_EQ(layer, furniture);
    EXPECT_TRUE(Covered(-1.5f, 0));  // inside cover 1 only
    EXPECT_EQ(order, 120);
    EXPECT_FALSE(Covered(10, 10));
    // The outputs held 120 from the query before, so this also shows that a miss resets them.
    EXPECT_EQ(order, UnsafeNewCoverManager::DefaultNpcSortingOrder);
    EXPECT_EQ(layer, UnsafeNewCoverManager::DefaultNpcSortingLayerId());
    EXPECT_TRUE(UnsafeNewCoverManager::IsOnTop(order, layer));
    EXPECT_FALSE(Covered(-41, 0));  // outside every click area
    // The same point was covered above with the same tree, so only the switch can turn the answer
    // to false.
    UnsafeNewCoverManager::IsEnable = false;
    EXPECT_FALSE(Covered(0.5f, 0));
}

// The rectangles are -2 to 2 and -1 to 3 on both axes and overlap widely, so the tree alone cannot
// tell the two covers apart; each point below is chosen by the polygon it falls in.
TEST_F(CoverManagerTest, BoundingRectanglesOfTwoButThePolygonOfOne) {
    CoverSpec l = BoxCover(1, 0, 0, 4, 4, 10, furniture);
    // The slanted edge is the line x + y = 0, so the triangle holds points whose sum is below
    // zero.
    l.polys = {{{-2, -2}, {2, -2}, {-2, 2}}};  // lower-left half only
    CoverSpec full = BoxCover(2, 1, 1, 4, 4, 20, furniture);
    // Two separate polygons in one record: a point needs to be in just one of them to be covered.
    full.polys = {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}, {{-1, -1}, {-0.5f, -1}, {-0.5f, -0.5f}}};
    ASSERT_TRUE(scene.LoadCoverBytes(0, CoverListBytes({l, full})));
    ASSERT_TRUE(scene.LoadFidToCoverBytes(0, FidToCoverBytes({{kCoverSofa, {1, 2}}})));
    manager.Init(&scene);
    manager.OnSettingFnAttchment(0, kCoverSofa, 1);
    EXPECT_TRUE(Covered(1.5f, 1.5f));  // both rectangles, only the second's polygons
    EXPECT_EQ(order, 20);
    // The sum is -0.3, inside the first triangle. The second cover's square starts at 1 and its
    // small triangle ends at y -0.5, so neither holds the point.
    EXPECT_TRUE(Covered(-0.8f, 0.5f));  // both rectangles, only the first's polygon
    EXPECT_EQ(order, 10);
    // The sum is 1.1, past the slanted edge, while both coordinates are short of the square's
    // corner at 1.
    EXPECT_FALSE(Covered(0.5f, 0.6f));  // both rectangles, no polygon
}

TEST_F(CoverManagerTest, ACoverStoredInAnotherAreaIsFiledInTheListingArea) {
    LoadSample();
    // Area 1 has no cover list, so the search goes through the other areas and finds cover 40 in
    // area 2.
    manager.OnSettingFnAttchment(1, kCoverShelf, 1);
    EXPECT_TRUE(manager.IsCoverActive(1, 40));
    EXPECT_FALSE(manager.IsCoverActive(1, 999));  // in no table: nothing filed
    // Owning the record is not enough to get a tree; area 2 has had no fid set on any of its
    // nodes.
    EXPECT_EQ(manager.AreaTree(2), nullptr);
    ASSERT_NE(manager.AreaTree(1), nullptr);
    EXPECT_TRUE(Covered(20, 20));  // the default tree reaches 50 each way
    EXPECT_EQ(order, 7);
    EXPECT_EQ(layer, back);
    // Area 0's tree answers for points of any click area too.
    manager.OnSettingFnAttchment(0, kCoverSofa, 1);
    EXPECT_TRUE(Covered(20, 20));
    // The cover goes through the area that listed it, although its record still sits in area 2's
    // table.
    manager.OnSettingFnAttchment(1, 0, 1);
    EXPECT_FALSE(Covered(20, 20));
}

TEST_F(CoverManagerTest, CoverInfoSizesTheTreeAndBadBoundsFallBackToTheDefault) {
    LoadSample();
    auto* go = engine::GameObject::Create("area0");
    // The position becomes the tree's centre: with a side of 40 the left edge is 5 - 20 = -15, as
    // expected below.
    go->transform()->SetPosition({5, 5, 0});
    auto* info = go->AddComponent<CoverInfo>();
    info->minMax[0] = -10;
    info->minMax[1] = 0;
    info->minMax[2] = 30;
    info->minMax[3] = 5;
    infos[0] = info;
    manager.OnSettingFnAttchment(0, kCoverSofa, 1);
    const GridQuadTree& t = manager.AreaTree(0)->tree();
    EXPECT_FLOAT_EQ(t.WorldLength(), 40);
    EXPECT_FLOAT_EQ(t.WorldRect().x, -15);
    EXPECT_EQ(t.NodeMaxLevel(), 4);  // floor(log2(40 / 5) + 1)
    // An area's tree is built once, so new bounds take effect only after Dispose and another Init.
    manager.Dispose();

    // A zero least length and a huge ratio: the default tree and a capped one, both logged.
    info->minMax[3] = 0;
    manager.Init(&scene);
    manager.OnSettingFnAttchment(0, kCoverSofa, 1);
    EXPECT_FLOAT_EQ(manager.AreaTree(0)->tree().WorldLength(), 100);
    EXPECT_EQ(manager.AreaTree(0)->tree().NodeMaxLevel(), 1);
    EXPECT_TRUE(Covered(0.5f, 0));
    manager.Dispose();
    // 40 / 1e-7 is 4e8, which by the formula above asks for 29 levels, more than the tree allows.
    info->minMax[3] = 1e-7f;
    manager.Init(&scene);
    manager.OnSettingFnAttchment(0, kCoverSofa, 1);
    EXPECT_EQ(manager.AreaTree(0)->tree().NodeMaxLevel(), GridQuadTree::kMaxLevel);
    int mentions = 0;
    for (const auto& l : logs) mentions += l.find("area 0") != std::string::npos;
    // One message for the unusable bounds and one for the capped depth; the first tree had good
    // bounds and logged nothing.
    EXPECT_EQ(mentions, 2);
}

// The empty cover comes first in the fid's row, so cover 6 is filed only if the loop carries on
// after the skip.
TEST_F(CoverManagerTest, AZeroSizeCoverIsSkippedAndTheRestFiled) {
    CoverSpec zero = BoxCover(5, 0, 0, 0, 0, 1, furniture);
    ASSERT_TRUE(scene.LoadCoverBytes(0, CoverListBytes({zero, BoxCover(6, 0, 0, 2, 2, 3, furniture)})));
    ASSERT_TRUE(scene.LoadFidToCoverBytes(0, FidToCoverBytes({{kCoverSofa, {5, 6}}})));
    manager.Init(&scene);
    EXPECT_NO_THROW(manager.OnSettingFnAttchment(0, kCoverSofa, 1));
    EXPECT_FALSE(manager.IsCoverActive(0, 5));
    EXPECT_TRUE(manager.IsCoverActive(0, 6));
    EXPECT_TRUE(Covered(0, 0));
    EXPECT_EQ(order, 3);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("cover 5 of area 0"), std::string::npos);
    // Node 1 is still noted as a holder of cover 5, which has no item, so the removal has to cope
    // with a missing one.
    manager.OnSettingFnAttchment(0, 0, 1);  // clearing the node is harmless
    EXPECT_FALSE(manager.IsCoverActive(0, 6));
}

// No Init is needed, as these entries are kept apart from the areas and their trees.
TEST_F(CoverManagerTest, DynamicCoversKeepTheFirstOldFid) {
    int trackA = 0, trackB = 0;
    manager.AddDynamicCover(&trackA, kCoverSofa, true);
    // A second add for the same track must change neither the fid nor the flag.
    manager.AddDynamicCover(&trackA, kCoverChair, false);
    manager.AddDynamicCover(&trackB, kCoverChair, false);
    ASSERT_NE(manager.GetDynamicCoverInfo(&trackA), nullptr);
    EXPECT_EQ(manager.GetDynamicCoverInfo(&trackA)->OldFid, kCoverSofa);
    EXPECT_TRUE(manager.GetDynamicCoverInfo(&trackA)->IsDestroyCoverWhenSkip);
    manager.RemoveDynamicCover(&trackA);
    EXPECT_EQ(manager.GetDynamicCoverInfo(&trackA), nullptr);
    EXPECT_EQ(manager.GetDynamicCoverInfo(&trackB)->OldFid, kCoverChair);
}

// The world's own tables, as its area configuration names them: area 2 lists
// a cover only area 1's list holds.
TEST_F(CoverManagerTest, TheWorldsSceneTableFeedsTheCovers) {
    using U = IsometricSceneUtility;
    const int64_t sofa = U::CreateFid(2, 1, 1, 0, 1, 0), shelf = U::CreateFid(2, 2, 1, 0, 1, 0);
    tables::testing::TableFolder folder;
    testing::PutTable(folder, "AreaConfigTable", "Area/World2.bin",
                      R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/W02A01", "Cover": "Cover/A01", "FidToCover": "Cover/F01"},
                         {"AreaID": 10202, "FurnitureLocation": "FIDConfig/W02A02", "FidToCover": "Cover/F02"})");
    testing::PutArea(folder, "FurnitureID_W02", 2, 0, 1, {U::CreateFid(2, 0, 1, 0, 1, 0)});
    testing::PutArea(folder, "FIDConfig/W02A01", 2, 1, 1, {sofa});
    testing::PutArea(folder, "FIDConfig/W02A02", 2, 2, 1, {shelf});
    // Cover 40 is put in the list of area 1, while the row that asks for it is in area 2's file
    // below. Area 2 names no cover list of its own.
    folder.Put("Cover/A01.bin", CoverListBytes({BoxCover(1, 0, 0, 4, 2, 120, furniture), BoxCover(40, 20, 20, 2, 2, 7, back)}));
    folder.Put("Cover/F01.bin", FidToCoverBytes({{sofa, {1}}}));
    folder.Put("Cover/F02.bin", FidToCoverBytes({{shelf, {40}}}));
    IsometricSceneTable table(2, 0, false, nullptr, folder.manager, std::string("Area/World2"));
    ASSERT_TRUE(testing::LoadBatch({&table}));
    manager.Init(&table);
    manager.OnSettingFnAttchment(1, sofa, 0);
    // Both calls use node 0. Node records are kept per area, so the second does not replace the
    // first.
    manager.OnSettingFnAttchment(2, shelf, 0);
    EXPECT_TRUE(manager.IsCoverActive(1, 1));
    EXPECT_TRUE(manager.IsCoverActive(2, 40));
    EXPECT_TRUE(Covered(0, 0));
    EXPECT_EQ(order, 120);
    EXPECT_TRUE(Covered(20, 20));
    EXPECT_EQ(order, 7);
    EXPECT_EQ(layer, back);
    manager.OnSettingFnAttchment(1, 0, 0);
    EXPECT_FALSE(Covered(0, 0));
    // The manager belongs to the fixture and outlives the local table, so it has to let go of the
    // table before this scope ends.
    manager.Dispose();
}

// Tries a buffer cut in half, an empty one and one filled with a single byte value; each load must
// return false.
TEST(AreaCoverTables, DamagedBytesAreRefused) {
    engine::ScopedLogCapture log;
    testing::CoverScene scene;
    std::vector<uint8_t> bytes = CoverListBytes({BoxCover(1, 0, 0, 1, 1, 0, 0)});
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_FALSE(scene.LoadCoverBytes(0, cut));
    EXPECT_FALSE(scene.LoadCoverBytes(0, {}));
    // After the refused loads the area exists but has no cover list, which callers see as null.
    EXPECT_EQ(scene.Item(0)->CoverList(), nullptr);
    EXPECT_FALSE(scene.LoadFidToCoverBytes(0, std::vector<uint8_t>(16, 0xff)));
    // The same area accepts good bytes afterwards, so a refused load does not block a later one.
    ASSERT_TRUE(scene.LoadCoverBytes(0, bytes));
    const IsometricAreaTable& t = *scene.Item(0);
    // Row 0 is a real answer here; a cover that is not in the list yields an empty optional
    // instead.
    EXPECT_EQ(t.CoverRow(1), 0);
    // The list has one record, so 1 is the first index past the end; this and a negative index
    // both give null.
    EXPECT_EQ(t.CoverAt(1), nullptr);
    EXPECT_EQ(t.CoverAt(-1), nullptr);
    EXPECT_EQ(t.CoversOf(5), nullptr);
}

}  // namespace
}  // namespace storyworld
