/*
 * Drives the scene world operator from C++ on a small sample world and checks its queries,
 * picking, placement checks, zone changes and wallpaper edits. Blocks are 16 cells wide and boxes
 * exclude their max corner, so a box from 0 to 16 covers one block. Tests change block data
 * through fixture helpers, call the operator or the placement utility, then read back zone states,
 * versions, changed block ids or instance ids. Some effects, such as saving changed blocks and
 * deleting obstacles, need frames to pass, so those tests pump the world before they look. Picking
 * and Zoning extend the common fixture with their own candidates and zone layout.
 */
#include "home/scene_world/scene_world_operator.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>

#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/placement_utility.h"
#include "home/scene_world/testing/scene_world_fixture.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/wall_block.h"
#include "home/world_data/dynamic_world_data.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace scene_world_operator_test {

using scene_testing::ObjectIdOf;
using S = ForbiddenZoneState;
constexpr auto kBuild = ObjectBlockType::Build;

// Adds nothing to the base fixture; it names the suite and is the parent of Picking and Zoning.
class SceneOps : public scene_testing::SceneWorldTest {};

TEST_F(SceneOps, ReadyFlagStaysUntilResetAndADisposedOperatorAnswersNothing) {
    Start();
    EXPECT_TRUE(scene->Valid());
    EXPECT_TRUE(scene->Ready());
    scene->Renderer()->ResetStartUpState();
    scene->CheckWorldStartReady();
    EXPECT_TRUE(scene->Ready());  // the renderer never clears it
    scene->ResetWorldReadyState();
    EXPECT_FALSE(scene->Ready());
    // Readiness comes back only while frames run, hence the pump; the calls below need a ready
    // world.
    ASSERT_TRUE(Pump([&] { return scene->Ready(); }));
    Op().SetDisplayExtendedRange(true);
    EXPECT_TRUE(Data().DisplayExtendedRange());

    SceneWorldOperator& op = Op();
    // A default-constructed operator was never bound to a world. It has to give the same empty
    // answers as one whose world is gone.
    SceneWorldOperator detached;
    for (SceneWorldOperator* o : {&detached, &op}) {
        // Disposes the world on the second pass only, so the detached operator is tried while a
        // world is still alive. The scene object itself stays, which keeps the reference op usable
        // afterwards.
        if (o == &op) scene->Dispose();
        EXPECT_EQ(o->SubmitModifyData(ModifyData::GenerateModifyNil()), 0u);
        EXPECT_EQ(o->BeginModifyDataBatch(7, nullptr), 0u);
        // These four calls return nothing; the test only asks that they come back without a world
        // to work on.
        o->EndModifyDataBatch();
        o->ApplyAutoSavePersistentChangeBlockInFrameEnd();
        o->SetBlockSyncFinishState(1, 1, true);
        o->SetViewPosition({1, 1}, 6);
        EXPECT_FALSE(o->GetDisplayExtendedRange());
        EXPECT_FALSE(o->QueryPoint(kBuild, {20, 20}));
        EXPECT_TRUE(o->QueryArea(kBuild, {0, 0, 40, 40}).empty());
        EXPECT_EQ(o->IsoQtSelect(kBuild, {0, 0, 0}), nullptr);
        EXPECT_EQ(o->CheckValidityOfEditing4Terrain(int2{20, 20}, true), EditError::UnopenedAreas);
        EXPECT_FALSE(o->ChangeForbiddenZoneState(int2{20, 20}, S::Unlock, true));
        EXPECT_FALSE(o->ChangeWallpaper({0, 0, 0}, 2));
        EXPECT_EQ(o->SelectCache().CacheCount(), 0);
    }
}

TEST_F(SceneOps, APlainWorldTakesNoSyncResultOrEditBatch) {
    rootObject = engine::GameObject::Create("IsoWorld");
    iso = rootObject->AddComponent<IsoWorld>();
    scene_testing::SampleTiles(*iso);
    // Builds the world by hand instead of through Start(), which gives one whose renderer is not
    // dynamic, as the last check confirms. The operator is bound here, so the 0 from
    // BeginModifyDataBatch comes from the kind of world.
    scene = std::make_unique<SceneWorld>();
    scene->Init(1, 0, 0, Setting(), iso, nullptr, float2{24, 24});
    Tasks();
    Op().SetBlockSyncFinishState(Utility::GetPersistentBlockId(BlockAt({0, 0}), 1, kBuild), 3, true);
    EXPECT_EQ(Op().BeginModifyDataBatch(5, nullptr), 0u);
    EXPECT_FALSE(scene->Renderer()->Dynamic());
}

TEST_F(SceneOps, QueriesAnswerForActivatedBlocksOnly) {
    Start();
    // Blocks 0..2 on each axis are activated; x or y 48 and up is not.
    const auto houses = Op().QueryPoint(kBuild, {18, 18});
    // A point query returns an optional: unset means the cell's block is not activated or not in
    // the world. Area queries have no such signal and give an empty list.
    ASSERT_TRUE(houses);
    EXPECT_EQ(houses->size(), 1u);
    EXPECT_FALSE(Op().QueryPoint(kBuild, {50, 50}));
    EXPECT_FALSE(Op().QueryPoint(kBuild, {-5, 3}));  // outside the world
    EXPECT_TRUE(Op().QueryArea(kBuild, {48, 48, 64, 64}).empty());
    // The box covers blocks (0, 0) and (1, 0). Two of the four records belong to the first, the
    // number Picking::SetUp relies on.
    EXPECT_EQ(Op().QueryArea(kBuild, {0, 0, 32, 16}).size(), 4u);
    // A box whose corners both lie off the world still covers the blocks between them.
    EXPECT_EQ(Op().QueryArea(kBuild, {-5, -5, 200, 200}).size(), Op().QueryArea(kBuild, {0, 0, 48, 48}).size());
    EXPECT_FALSE(Op().QueryArea(kBuild, {-5, -5, 200, 200}).empty());
    EXPECT_TRUE(Op().QueryArea(kBuild, {30, 30, 2, 2}).empty());  // min past max
    EXPECT_TRUE(Op().QueryForbiddenZone(int4{30, 30, 2, 2}).empty());
    EXPECT_TRUE(Op().QueryTerrainSurfaceType({30, 30, 2, 2}).empty());
    EXPECT_FALSE(Op().QueryForbiddenZone(int2{56, 56}));
    EXPECT_TRUE(Op().QueryForbiddenZone(int4{48, 48, 64, 64}).empty());
    ASSERT_TRUE(Op().QueryForbiddenZone(int2{9, 9}));
    EXPECT_EQ(Op().QueryForbiddenZone(int2{9, 9})->size(), 1u);

    // x 44..51 over the activated block x 2 and the unloaded block x 3.
    const auto types = Op().QueryTerrainSurfaceType({44, 20, 52, 22});
    // The box is 8 cells by 2, so 16 entries. Cells of the unloaded block keep their place as None
    // instead of being left out, which keeps the index of a cell independent of what is loaded.
    ASSERT_EQ(types.size(), 16u);
    for (int32_t x = 44; x < 52; ++x)
        for (int32_t y = 20; y < 22; ++y) {
            // The index takes the box size and the cell's offset from the min corner: cell (50,
            // 21) is looked up as offset (6, 1) in a size of (8, 2).
            const TerrainSurfaceType t = types[static_cast<size_t>(SceneWorldOperator::GetAabbIndex({8, 2}, {x - 44, y - 20}))];
            if (x < 48)
                EXPECT_EQ(t, TerrainSurfaceType::Ground) << x << "," << y;
            else
                EXPECT_EQ(t, TerrainSurfaceType::None) << x << "," << y;
        }
    EXPECT_EQ(Op().QueryTerrainSurfaceType({0, 0, 1, 1}).front(), TerrainSurfaceType::Water);

    // The filling forms replace what the vector held and answer as the returning ones:
    // within one block, across blocks, past the loaded ones and with min past max.
    std::vector<InstanceObjData> builds(3);
    std::vector<ForbiddenZoneInstance> zones(3);
    // Filled with 40 entries of a type the box should not report. The four boxes hold 36, 512, 16
    // and 0 cells, so the reused vector has to shrink, grow, shrink and end empty, and any
    // leftover would show in the comparison.
    std::vector<TerrainSurfaceType> types2(40, TerrainSurfaceType::Snow);
    for (const int4 box : {int4{16, 16, 22, 22}, int4{0, 0, 32, 16}, int4{44, 20, 52, 22}, int4{30, 30, 2, 2}}) {
        Op().QueryArea(kBuild, box, builds);
        Op().QueryForbiddenZone(box, zones);
        Op().QueryTerrainSurfaceType(box, types2);
        // Records are compared by instance id and in order, so both forms must also walk the
        // blocks the same way.
        std::vector<uint64_t> got, want;
        for (const auto& o : builds) got.push_back(o.instanceId);
        for (const auto& o : Op().QueryArea(kBuild, box)) want.push_back(o.instanceId);
        EXPECT_EQ(got, want) << box.x << "," << box.y;
        got.clear(), want.clear();
        for (const auto& z : zones) got.push_back(z.instanceId);
        for (const auto& z : Op().QueryForbiddenZone(box)) want.push_back(z.instanceId);
        EXPECT_EQ(got, want) << box.x << "," << box.y;
        EXPECT_EQ(types2, Op().QueryTerrainSurfaceType(box)) << box.x << "," << box.y;
    }
    EXPECT_EQ(builds.size(), 0u);  // the last box holds no cell

    const auto picked = Op().Select(kBuild, Scene({19.5f, 19.5f}));
    ASSERT_TRUE(picked);
    ASSERT_EQ(picked->size(), 1u);
    // Cell (18, 18) and the scene position of (19.5, 19.5) lie on the same house, so both ways of
    // asking must name one id.
    EXPECT_EQ((*picked)[0]->Data().instanceId, (*houses)[0].instanceId);
    const uint64_t surface = Terrain({20, 20})->SurfaceInsObjData().instanceId;
    EXPECT_NE(surface, 0u);
    EXPECT_EQ(Op().GetTerrainSurfaceInstanceObject({20, 20}),
              scene->Renderer()->GetInstanceObjectGroup(ObjectBlockType::Terrain)->GetInstanceObject(surface));
    EXPECT_EQ(Op().GetTerrainSurfaceInstanceObject({50, 50}), nullptr);
    EXPECT_NE(Op().GetForbiddenZoneInstance(int2{9, 9}, false).instanceId, 0u);
    // A miss is a record with instance id 0, not an error.
    EXPECT_EQ(Op().GetForbiddenZoneInstance(int2{5, 5}, false).instanceId, 0u);
    EXPECT_EQ(Op().GetForbiddenZoneInstance(Scene({9.5f, 9.5f}), false), Op().GetForbiddenZoneInstance(int2{9, 9}, false));
}

// Pickable stand-ins placed where the sample has no building: each names a
// loaded building of block (0, 0) by its instance id.
class Picking : public SceneOps {
protected:
    void SetUp() override {
        SceneOps::SetUp();
        Start();
        point = iso->IsoToScreen({22.5f, 28.5f, 0});
        // A rectangle of no size looks up what lies under the point. A sample building there would
        // compete with the candidates and spoil the expected picks, so the set-up stops.
        for (IsoObject* o : Op().LookUpForItem(IsoRect(point.x, point.y, point.x, point.y)))
            ASSERT_NE(o->ObjectBlockType(), kBuild) << "the spot holds a building of the sample";
        const auto records = Op().QueryArea(kBuild, {0, 0, 16, 16});
        // The tests index ids[0] and ids[1], so exactly two records are required.
        ASSERT_EQ(records.size(), 2u);
        for (const auto& r : records) ids.push_back(r.instanceId);
    }
    // Makes an object on cell (22, 28) that borrows the id of a building in block (0, 0).
    // IsoQtSelect turns the picked object into the instance of that id, so a candidate is worth
    // something only while block (0, 0) is loaded. The depth is set last because it replaces the z
    // that SetPosition gave.
    IsoObject* Candidate(uint64_t instanceId, uint64_t objectId, float depth) {
        engine::GameObject* g = engine::GameObject::Create("Candidate");
        g->transform()->SetParent(rootObject->transform(), false);
        IsoObject* o = g->AddComponent<IsoObject>();
        o->SetPosition({22, 28, 0});
        o->SetInstanceId(instanceId, kBuild, objectId);
        Depth(o, depth);
        return o;
    }
    // Changes z alone, so an object moves forward or back without leaving the click point. The
    // smaller z is in front.
    static void Depth(IsoObject* o, float z) {
        const engine::Vector3 p = o->transform()->position();
        o->transform()->SetPosition({p.x, p.y, z});
    }
    // Picks at the given screen position, or at the common point when at is (0, 0); the origin
    // itself therefore can't be asked for. Returns 0 when nothing is picked.
    uint64_t Pick(uint64_t filter = 0, engine::Vector2 at = {}) {
        const engine::Vector2 p = at.x == 0 && at.y == 0 ? point : at;
        InstanceObject* o = Op().IsoQtSelect(kBuild, {p.x, p.y, 0}, filter);
        return o != nullptr ? o->Data().instanceId : 0;
    }
    engine::Vector2 point;
    std::vector<uint64_t> ids;
};

TEST_F(Picking, FilterObstacleRuleDepthOrderAndPolygons) {
    // The packed object ids stand for config objects 1001, 1002 and 7001. The filter takes the
    // unpacked config id, so the cases convert shed before they pass it.
    const uint64_t house = ObjectIdOf(1001, 1), shed = ObjectIdOf(1002, 1), rock = ObjectIdOf(7001, 1);
    struct Case {
        const char* name;
        std::vector<std::tuple<int, uint64_t, float>> candidates;  // id index, object id, depth
        uint64_t filter;
        bool skipCheckOnFirst;
        int expected;  // id index, -1 none
    };
    // In the filter case the house at depth 1 is in front, yet the shed at depth 2 is picked
    // because only it matches. The rock shows the obstacle rule the same way: in front at depth 1,
    // it loses to the shed unless its own flag skips the check.
    const std::vector<Case> cases = {
        {"one", {{0, house, 1}}, 0, false, 0},
        {"front-most wins", {{0, house, 2}, {1, shed, 1}}, 0, false, 1},
        {"front-most first", {{0, house, 1}, {1, shed, 2}}, 0, false, 0},
        {"equal depth: the later", {{0, house, 1}, {1, shed, 1}}, 0, false, 1},
        {"filter", {{0, house, 1}, {1, shed, 2}}, Utility::UnpackObjectIdToConfigObjectId(shed), false, 1},
        {"filter matches none", {{0, house, 1}}, Utility::UnpackObjectIdToConfigObjectId(shed), false, -1},
        {"obstacle skipped", {{0, rock, 1}, {1, shed, 2}}, 0, false, 1},
        {"obstacle that skips the check", {{0, rock, 1}, {1, shed, 2}}, 0, true, 0},
    };
    for (const Case& c : cases) {
        std::vector<IsoObject*> made;
        for (const auto& [index, objectId, depth] : c.candidates) made.push_back(Candidate(ids[index], objectId, depth));
        made[0]->ignoreValidBuildingCheck = c.skipCheckOnFirst;
        // Forgets earlier picks. All cases click the same spot, where a remembered pick would be
        // preferred to the front-most candidate.
        Op().Reset();
        const uint64_t got = Pick(c.filter);
        EXPECT_EQ(got, c.expected < 0 ? 0 : ids[static_cast<size_t>(c.expected)]) << c.name;
        // The candidates must be gone before the next case, whose lookup at the same point would
        // find them too.
        for (IsoObject* o : made) engine::Object::DestroyImmediate(o->gameObject());
    }

    // A click polygon that misses the point (half a unit above the node) drops
    // the candidate; one that holds it keeps it.
    IsoObject* front = Candidate(ids[0], house, 1);
    Candidate(ids[1], shed, 2);
    // Makes a square reaching half units to each side of the node. The click is 0.5 above the
    // node, so a half of 0.25 misses it and a half of 3 holds it.
    auto polygon = [](float half) {
        auto a = std::make_shared<CollisionClickAsset>();
        a->clickData.push_back({{{-half, -half}, {half, -half}, {half, half}, {-half, half}}, {-half, -half}});
        return a;
    };
    front->clickAssets = {polygon(0.25f)};
    Op().Reset();
    EXPECT_EQ(Pick(), ids[1]);
    front->clickAssets = {polygon(3)};
    Op().Reset();
    EXPECT_EQ(Pick(), ids[0]);
    // The polygon still holds the point here; ignoreClick alone takes the front candidate out.
    front->ignoreClick = true;
    Op().Reset();
    EXPECT_EQ(Pick(), ids[1]);
}

TEST_F(Picking, TheCacheKeepsAPickUntilTheClickMovesAndMissesARecycledObject) {
    // A starts in front at depth 1 and B behind at depth 2. The later steps change these depths
    // without a Reset, so each answer depends on the picks before it.
    IsoObject* a = Candidate(ids[0], ObjectIdOf(1001, 1), 1);
    IsoObject* b = Candidate(ids[1], ObjectIdOf(1002, 1), 2);
    EXPECT_EQ(Pick(), ids[0]);
    EXPECT_EQ(Pick(), ids[0]);  // the same spot twice
    EXPECT_EQ(Op().SelectCache().CacheCount(), 1);
    // A is now behind B, but was picked here: a click in the box keeps it.
    Depth(a, 5);
    Depth(b, 1);
    EXPECT_EQ(Pick(0, {point.x + 0.1f, point.y}), ids[1]);  // B comes later in the lookup and is in front
    Depth(b, 6);
    EXPECT_EQ(Pick(0, {point.x + 0.1f, point.y}), ids[1]);  // both picked here: the later one, whatever its depth
    // A click outside the click box (still on both objects) starts over: the front-most wins.
    Depth(a, 3);
    Depth(b, 2);
    EXPECT_EQ(Pick(0, {point.x + 0.5f, point.y}), ids[1]);
    // The move out of the click box dropped the earlier picks of A and B; only the newest is kept.
    EXPECT_EQ(Op().SelectCache().CacheCount(), 1);

    // Block (0, 0) is recycled: the cached id names nothing, and no object is followed.
    MoveTo({56, 56});
    // The candidates still stand at the click point. Only the building records they name have
    // gone, which is what turns the next picks into misses.
    ASSERT_EQ(Data().GetActivatedBlockData(BlockAt({0, 0})), nullptr);
    EXPECT_EQ(Pick(0, {point.x + 0.5f, point.y}), 0u);
    EXPECT_EQ(Pick(), 0u);
    Candidate(12345, ObjectIdOf(1001, 1), 0);
    EXPECT_EQ(Pick(0, {point.x - 1, point.y}), 0u);  // an id no object has: a miss
}

TEST_F(SceneOps, GroundChecksAndBuildingFit) {
    Start();
    // Zone states by number: 1 locked, 2 unlockable, 3 unlocking, 5 open. Zones are squares of 8
    // cells given by their min corner.
    const int32_t L = 1, E = 2, U = 3, O = 5;
    // Block (1, 1): two unlocked zones over y 16..23, a locked one and an unlocking one above.
    Zones({16, 16}, {{16, 16, O}, {24, 16, O}, {16, 24, L}, {24, 24, U}});
    Zones({0, 16}, {{0, 16, E}, {8, 16, O}});
    // One water cell and one cell without surface, both inside the open zone at (16, 16), so no
    // zone state can hide the surface answer.
    Surface({17, 17}, TerrainSurfaceType::Water);
    Surface({18, 18}, TerrainSurfaceType::None);
    struct Case {
        const char* name;
        int4 box;  // a cell when z == w == 0
        bool water;
        EditError expected;
    };
    // The box (22, 26) to (26, 28) touches the locked zone left of x 24 and the unlocking one
    // right of it; the lock decides the answer. The box (16, 16) to (20, 20) holds both the water
    // at (17, 17) and the missing surface at (18, 18), and with water refused the water is
    // reported. The box ending at x 32 stays in its block because the max is excluded.
    const std::vector<Case> cases = {
        {"an unloaded cell", {56, 56, 0, 0}, true, EditError::UnopenedAreas},
        {"outside the world", {-3, 70, 0, 0}, true, EditError::UnopenedAreas},
        {"unlockable zone on water", {1, 17, 0, 0}, false, EditError::PurchaseExtension},
        {"unlocking zone", {25, 25, 0, 0}, true, EditError::WaitingExtension},
        {"lock before unlocking", {22, 26, 26, 28}, true, EditError::PurchaseExtension},
        {"water allowed", {17, 17, 0, 0}, true, EditError::None},
        {"water refused", {17, 17, 0, 0}, false, EditError::CannotBePlacedOnWater},
        {"no surface", {18, 18, 0, 0}, true, EditError::UnopenedAreas},
        {"no surface, water refused", {18, 18, 0, 0}, false, EditError::UnopenedAreas},
        {"open ground", {20, 21, 0, 0}, false, EditError::None},
        {"a box up to the block edge", {28, 20, 32, 22}, false, EditError::None},
        {"a box with water", {16, 16, 20, 20}, false, EditError::CannotBePlacedOnWater},
        {"a box into an unloaded block", {44, 20, 50, 22}, false, EditError::UnopenedAreas},
    };
    for (const Case& c : cases) {
        // A zero max corner marks a single cell and selects the overload for one cell.
        const EditError got = c.box.z == 0 && c.box.w == 0
                                  ? Op().CheckValidityOfEditing4Terrain(int2{c.box.x, c.box.y}, c.water)
                                  : Op().CheckValidityOfEditing4Terrain(c.box, c.water);
        EXPECT_EQ(got, c.expected) << c.name;
    }

    // A 2 x 3 building at (21, 20) takes cells 21..22 by 20..22.
    ObjectBlock* builds = Build({20, 20});
    // Places a blocker of one cell, tests the building, then takes the blocker away. RefreshData
    // follows both the Add and the Remove, so that each call starts from the same ground.
    const auto fits = [&](int2 blocker) {
        const ObjectData one{0, ObjectIdOf(1001, 1), {blocker.x, blocker.y, blocker.x + 1, blocker.y + 1}};
        builds->Add(one);
        builds->RefreshData();
        // The size is cut down to whole cells: 2.9 by 3.5 counts as 2 by 3. That is why blockers
        // at x 23 or y 23, just past the footprint, don't matter below.
        const bool ok = PlacementUtility::CheckGridPosCanPutBuilding(*scene, {21, 20}, {2.9f, 3.5f},
                                                                     SupportSurfaceType::OnlyGround, false);
        builds->Remove(one);
        builds->RefreshData();
        return ok;
    };
    EXPECT_FALSE(fits({22, 22}));
    EXPECT_FALSE(fits({21, 20}));
    EXPECT_TRUE(fits({23, 20}));
    EXPECT_TRUE(fits({21, 23}));
    // The ground here is open and dry, so a building that needs water is refused even though the
    // water flag is true.
    EXPECT_FALSE(PlacementUtility::CheckGridPosCanPutBuilding(*scene, {21, 20}, {2, 3}, SupportSurfaceType::OnlyWater, true));
    // Cell (16, 26) lies in the locked zone, which refuses the building whatever surface it
    // accepts.
    EXPECT_FALSE(PlacementUtility::CheckGridPosCanPutBuilding(*scene, {16, 26}, {2, 2}, SupportSurfaceType::Any, true));

    FmBuildRestrictionAttributesManager none;  // no table: any ground, roads allowed
    const auto at = PlacementUtility::SearchOnePosCanPutBuilding(*scene, none, 21, 20, ObjectIdOf(1001, 1), {2, 3}, 0);
    EXPECT_TRUE(at.found);
    EXPECT_EQ(at.cell, (int2{21, 20}));
    // The scene position returned is the centre of the found cell, not the centre of the 2 by 3
    // footprint.
    const engine::Vector2 centre = iso->IsoToScreen({21.5f, 20.5f, 0});
    EXPECT_FLOAT_EQ(at.scenePosition.x, centre.x);
    // Radius 0 tries the start alone; a radius finds the nearest free cell.
    EXPECT_FALSE(PlacementUtility::SearchOnePosCanPutBuilding(*scene, none, 19, 19, ObjectIdOf(1001, 1), {1, 1}, 0).found);
    // Cell (19, 19) is under the sample house, so the start fails. One step in y gives the free
    // cell (19, 20), well within radius 3.
    const auto near = PlacementUtility::SearchOnePosCanPutBuilding(*scene, none, 19, 19, ObjectIdOf(1001, 1), {1, 1}, 3);
    EXPECT_TRUE(near.found);
    EXPECT_EQ(near.cell, (int2{19, 20}));
}

// The search keeps its answers between calls: each change under the box (a
// building, a zone set up again under the same version, a zone state, the
// surface, roads read again under the version they had, the block streamed
// away) must show in the next answer, which is the same as a search with
// nothing kept.
TEST_F(SceneOps, TheFreePlotSearchFollowsEveryChangeUnderItsBox) {
    Start();
    const int32_t L = 1, O = 5;
    // All four zones of block (1, 1) start open, so the first search can settle on its start cell.
    Zones({16, 16}, {{16, 16, O}, {24, 16, O}, {16, 24, O}, {24, 24, O}});
    // Any ground, no road cells under the building.
    tables::testing::TableFolder folder;
    folder.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{0, 0, false}}));
    FmBuildRestrictionAttributesManager noRoads{folder.manager};
    const uint64_t house = ObjectIdOf(1001, 1);
    // Starts at (20, 20) with radius 6. The last cell tried is 26 on either axis, and a 2 by 2
    // building there reaches 27.
    auto search = [&] {
        return PlacementUtility::SearchOnePosCanPutBuilding(*scene, noRoads, 20, 20, house, {2, 2}, 6);
    };
    // The block's roads read again (as from the bytes of a block whose data
    // comes again), now around `cell`, under the version they had.
    PutBuildingSearchResult before;
    // Lays roads on the 4 by 4 cells from one below cell to two above it, enough to cover and
    // surround a 2 by 2 building. All of them must lie in the block of cell, since they are
    // written to that one block. The ASSERT leaves only this lambda, not the test.
    auto roadsAround = [&](int2 cell) {
        PersistentTerrainExtendData* extend = Terrain(cell)->TerrainExtendData();
        ASSERT_NE(extend, nullptr);
        TerrainRoadData::RoadMap ids;
        TerrainRoadData::RoadUVMap words;
        for (int32_t x = cell.x - 1; x < cell.x + 3; ++x)
            for (int32_t y = cell.y - 1; y < cell.y + 3; ++y) {
                const int2 local = Data().Setting().LogicGridToBlockLocationGrid({x, y});
                // Roads are keyed row by row within the block: cell (29, 29) is local (13, 13),
                // which gives 13 * 16 + 13 = 221.
                const int32_t at = local.y * 16 + local.x;
                ids[at] = 1;
                words[at] = std::make_shared<const std::vector<uint64_t>>(1, 1);
            }
        // Hands the current version back in, so a search that compared versions alone would miss
        // the new roads.
        extend->RoadData().SetupData(extend->RoadData().RoadDataVersion(), std::move(ids), std::move(words));
    };
    // Gives the reference answer. The kept grid is set aside and an emptied one used for a single
    // search; then the kept grid returns, so that the next step still tests answers gathered
    // before its change. Clear() is needed because a moved-from grid has no promised content.
    auto fresh = [&] {
        PlacementFlagGrid kept = std::move(scene->PlacementGrid());
        scene->PlacementGrid().Clear();
        const PutBuildingSearchResult r = search();
        scene->PlacementGrid() = std::move(kept);
        return r;
    };
    const PutBuildingSearchResult first = search();
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.cell, (int2{20, 20}));
    ObjectBlock* builds = Build({20, 20});
    const ObjectData blocker{0, house, {20, 20, 21, 21}};
    struct Step {
        const char* name;
        std::function<void()> change;
        bool moves;  // the answer differs from the step before
    };
    // The order matters, as each step starts from the state the last one left. Locking and
    // unlocking the zone, for example, moves the answer away from (20, 20) and back. The roads
    // around (29, 29) cover 28..31, just past the 27 that the search can reach. before.cell is
    // read when its step runs, so those roads land on the latest answer.
    const std::vector<Step> steps = {
        {"a house on the found cell", [&] { builds->Add(blocker); builds->RefreshData(); }, true},
        {"the house gone", [&] { builds->Remove(blocker); builds->RefreshData(); }, true},
        {"the zone set up again locked",
         [&] { Zones({16, 16}, {{16, 16, L}, {24, 16, O}, {16, 24, O}, {24, 24, O}}); }, true},
        {"the zone unlocked", [&] { EXPECT_TRUE(Op().ChangeForbiddenZoneState(int2{20, 20}, ForbiddenZoneState::Unlock, false)); }, true},
        {"no surface under the found cell", [&] { Surface({20, 20}, TerrainSurfaceType::None); }, true},
        {"roads outside the box", [&] { roadsAround({29, 29}); }, false},
        {"the roads read again, now over the found cell", [&] { roadsAround(before.cell); }, true},
        {"the blocks streamed away", [&] { MoveTo({56, 56}); }, true},
    };
    before = first;
    for (const Step& st : steps) {
        st.change();
        // The initializers run from left to right: the search with the kept grid comes first, then
        // the one from nothing.
        const PutBuildingSearchResult got = search(), expected = fresh();
        EXPECT_EQ(got.found, expected.found) << st.name;
        EXPECT_EQ(got.cell, expected.cell) << st.name;
        // Losing the plot altogether counts as a move too, which is how the last step shows.
        EXPECT_EQ(got.found != before.found || !(got.cell == before.cell), st.moves) << st.name;
        EXPECT_EQ(search().cell, got.cell) << st.name;  // asked again, the kept answers agree
        before = got;
    }
}

class Zoning : public SceneOps {
protected:
    void SetUp() override {
        SceneOps::SetUp();
        Start();
        // Z spans blocks (0, 0) and (1, 0); N1 touches its edge, N2 its corner and spans (1, 0) and (1, 1).
        Zones({0, 0}, {{12, 4, 1}, {4, 4, 1}});
        // A zone crossing a block edge is stored once in each block it touches. Z covers x 12..19,
        // so its copy is set up here as well as in block (0, 0), and a state change has to reach
        // both.
        Zones({16, 0}, {{12, 4, 1}, {20, 12, 1}});
        Zones({16, 16}, {{20, 12, 1}, {16, 24, 1}});
        // Setting up the zones must not count as a change, since the tests compare the exact set
        // of changed blocks.
        Data().ClearChangeBlockIds();
    }
    std::set<uint64_t> Changed() const { return scene->WorldData()->ChangeBlockIds(); }
};

TEST_F(Zoning, UnlockOpensEveryCopyAndTheLockedNeighboursAndDeletesOnlyObstacles) {
    const ObjectData rock{0, ObjectIdOf(7001, 1), {13, 5, 14, 6}}, house{0, ObjectIdOf(1001, 1), {14, 8, 15, 9}};
    Build({13, 5})->Add(rock);
    Build({14, 8})->Add(house);
    // Both objects are in block (0, 0), so a single refresh covers the two additions.
    Build({13, 5})->RefreshData();
    EXPECT_TRUE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::Unlock, false));
    // The zone itself goes to 5 in both copies, while locked neighbours rise only from 1 to 2,
    // unlockable. N2 shares just the corner between (19, 11) and (20, 12), and that is enough.
    EXPECT_EQ(ZoneState({0, 0}, {12, 4}), 5);
    EXPECT_EQ(ZoneState({16, 0}, {12, 4}), 5);
    EXPECT_EQ(ZoneState({0, 0}, {4, 4}), 2);
    EXPECT_EQ(ZoneState({16, 0}, {20, 12}), 2);
    EXPECT_EQ(ZoneState({16, 16}, {20, 12}), 2);
    EXPECT_EQ(ZoneState({16, 16}, {16, 24}), 1);  // not touching
    // Block (1, 1) holds no part of Z; it is in the set because of its copy of N2.
    EXPECT_EQ(Changed(), (std::set<uint64_t>{BlockAt({0, 0}), BlockAt({16, 0}), BlockAt({16, 16})}));
    EXPECT_FALSE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::Unlock, false));  // already there
    // The obstacle isn't deleted within the call, so up to 10 frames are allowed for it.
    ASSERT_TRUE(Pump([&] { return !Build({13, 5})->ContainsInstanceObj(Utility::GetInstanceCRC64ID(rock)); }, 10));
    EXPECT_TRUE(Build({14, 8})->ContainsInstanceObj(Utility::GetInstanceCRC64ID(house)));
    EXPECT_TRUE(Changed().empty());  // saved at the frame's end
}

TEST_F(Zoning, AnUnlockOpensTheZonesLinkedToItOnce) {
    tables::testing::TableFolder folder;
    // Table zone 1 is Z at (12, 4), zone 2 the distant one at (16, 24), and the connection joins
    // them.
    folder.Put(tables::LockedZoneLinks::kZoneTable, tables::samples::Zones({{1, 12, 4}, {2, 16, 24}}));
    folder.Put(tables::LockedZoneLinks::kConnectionTable, tables::samples::Connections({{1, 2}}));
    folder.Put(tables::LockedZoneLinks::kVersionLimitTable, tables::samples::VersionLimits({}));
    TerrainForbiddenZoneLinkManager links(folder.manager);
    links.Init(1, Data().Setting());
    scene->SetupTerrainForbiddenZoneLinkManager(&links);
    EXPECT_TRUE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::Unlock, false));
    EXPECT_EQ(ZoneState({16, 16}, {16, 24}), 2);  // linked, though far from it
    EXPECT_TRUE(Changed().count(BlockAt({16, 16})));
    EXPECT_TRUE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::Unlock, true));  // forced again: no second call
    // False means that no link is left to open: the first unlock used it, even though the lambda
    // accepts every zone.
    EXPECT_FALSE(links.SyncLFZUnlockState({12, 4}, [](int2) { return true; }));
    // links is a local and ends with this body, while the scene lives on into TearDown, so the
    // pointer has to be cleared.
    scene->SetupTerrainForbiddenZoneLinkManager(nullptr);
}

TEST_F(Zoning, PastStatesNeedForceAndUnlockingOpensNoNeighbour) {
    EXPECT_TRUE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::Unlocking, false));
    EXPECT_EQ(ZoneState({16, 0}, {12, 4}), 3);
    // The neighbour stays at 1: opening neighbours belongs to Unlock, not to Unlocking.
    EXPECT_EQ(ZoneState({0, 0}, {4, 4}), 1);
    EXPECT_FALSE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::Unlocking, false));
    // EnableUnLock is 2 and the zone is at 3. Going back needs the force flag, as does nothing
    // else in this sequence.
    EXPECT_FALSE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::EnableUnLock, false));
    EXPECT_TRUE(Op().ChangeForbiddenZoneState(int2{13, 6}, S::EnableUnLock, true));
    EXPECT_EQ(ZoneState({0, 0}, {12, 4}), 2);
    // Force overrides the order of the states, but it can't stand in for a zone.
    EXPECT_FALSE(Op().ChangeForbiddenZoneState(int2{2, 2}, S::Unlock, true));  // no zone there
}

TEST_F(Zoning, ForcedCellUnlockIsSavedAndAHalfLoadedZoneChangesNothing) {
    EXPECT_TRUE(Op().ForceForbiddenZoneUnlock(int2{13, 6}));
    EXPECT_EQ(ZoneState({0, 0}, {12, 4}), 5);
    EXPECT_EQ(ZoneState({16, 0}, {12, 4}), 5);
    EXPECT_EQ(ZoneState({0, 0}, {4, 4}), 1);  // neighbours stay
    // With no neighbour opened, only the two blocks holding Z are marked, not the three of a
    // normal unlock.
    EXPECT_EQ(Changed(), (std::set<uint64_t>{BlockAt({0, 0}), BlockAt({16, 0})}));
    ASSERT_TRUE(Pump([&] { return Changed().empty(); }, 5));  // the save took them

    // A zone over x 44..51 reaches the unloaded block x 3.
    Zones({40, 4}, {{44, 4, 1}});
    Data().ClearChangeBlockIds();
    for (S s : {S::Unlock, S::Unlocking})
        EXPECT_FALSE(Op().ChangeForbiddenZoneState(int2{45, 5}, s, true));
    EXPECT_FALSE(Op().ForceForbiddenZoneUnlock(int2{45, 5}));
    EXPECT_FALSE(Op().ChangeForbiddenZoneEnableUnlockState(int2{45, 5}));
    EXPECT_EQ(ZoneState({40, 4}, {44, 4}), 1);
    EXPECT_TRUE(Changed().empty());
    EXPECT_TRUE(log_.Contains("is not loaded"));
}

TEST_F(SceneOps, AWallpaperSetToItsOwnIdMarksTheBlockButRaisesNoVersion) {
    Start();
    BlockData* block = Data().GetActivatedBlockData(BlockAt({16, 16}));
    auto* wall = dynamic_cast<WallBlock*>(block->GetBlock(ObjectBlockType::Wall));
    ASSERT_NE(wall->WallExtendData(), nullptr);
    WallpaperData& papers = wall->WallExtendData()->WallpaperData();
    // Taken before any edit; papers is a reference, so the later reads see the live version.
    const int32_t version = papers.Version();
    Data().ClearChangeBlockIds();
    // Inside the wall's click outline, just above its node.
    InstanceObject* shown =
        scene->Renderer()->GetInstanceObjectGroup(ObjectBlockType::Wall)->GetInstanceObject(
            Utility::GetInstanceCRC64ID(ObjectIdOf(4001, 1), {16, 31, 20, 32}));
    ASSERT_NE(shown, nullptr);
    // The click is placed relative to the wall's own node, half a unit above it. Moving 5 units
    // sideways leaves the outline, and nothing is changed.
    const engine::Vector3 node = shown->IsoObject()->transform()->position();
    const engine::Vector3 at{node.x, node.y + 0.5f, 0};
    EXPECT_FALSE(Op().ChangeWallpaper({node.x + 5, node.y + 0.5f, 0}, 1));  // outside the outline
    EXPECT_TRUE(Op().ChangeWallpaper(at, 1));
    EXPECT_EQ(papers.Version(), version);
    // The call with the id the wall already has succeeds and marks the block as changed, yet the
    // version stays. Only the different id 2 raises it, by exactly one.
    EXPECT_EQ(Data().ChangeBlockIds(), std::set<uint64_t>{block->BlockId()});
    EXPECT_TRUE(Op().ChangeWallpaper(at, 2));
    EXPECT_EQ(papers.Version(), version + 1);
    // Wallpaper is looked up by the wall's whole cell box, the same one its instance id was made
    // from above.
    EXPECT_EQ(papers.GetData(int4{16, 31, 20, 32}).wallpaperInfo.wallpaperId, 2);
    EXPECT_FALSE(Op().ChangeWallpaper(Scene({20.0f, 20.0f}), 2));  // no wall there
}

}  // namespace scene_world_operator_test
}  // namespace
}  // namespace home
