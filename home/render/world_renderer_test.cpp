/*
 * Runs the home world renderer against a small real world and checks what becomes of its objects
 * from frame to frame. The fixture packs the sample's files and hand-made templates, starts the
 * world data, then hands that world to the renderer; tests drive both by stepping frames, since
 * loading is spread over several of them. They edit the world's records or move its centre, then
 * read the groups, pass counters, draw records and log. World, renderer and root object are shared
 * by a test and its helpers, so Build has to come before the first step.
 */
#include "home/render/world_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "content/requests/testing/requests_fixture.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "home/click/click_asset_file.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_object_flipper.h"
#include "engine/graphics.h"
#include "engine/renderer.h"
#include "home/edit/iso_world.h"
#include "home/render/decor_object.h"
#include "home/render/instance_object.h"
#include "home/render/render_kinds.h"
#include "home/render/terrain_road_instance_object.h"
#include "home/render/terrain_forbidden_zone_instance_object.h"
#include "home/render/terrain_surface_instance_object.h"
#include "home/render/wall_instance_object.h"
#include "engine/camera.h"
#include "home/render/mesh_modifier.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_config_asset.h"
#include "runtime/core/event_manager.h"
#include "home/terrain/terrain_runtime_data_proxy.h"
#include "home/world_data/ref_pool_manager.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace world_renderer_test {

namespace fs = std::filesystem;

// The root under which Build looks for assets/home. An unset variable makes getenv return null,
// from which no std::string may be built; the working directory is used then.
std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// Blocks are 16 cells wide and the centre (24, 24) lies in the block from 16 to 32. A load half
// size of 1 takes one more block on either side, so the load box covers cells 0 to 48; the unload
// half size of 2 keeps blocks one step further out. The moves in the tests rely on this gap
// between the two boxes.
WorldSettingData World1(float2 origin = {}) {
    WorldSettingData d;
    d.initialPosition = origin;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 2;
    d.areaCountSize = {2, 2};
    d.streamLoadHalfSize = 1;
    d.streamUnloadHalfSize = 2;
    d.defaultBeginPoint = {24, 24};
    d.ForbiddenZoneSize = 8;
    // The id is put together in decimal: 1, then 9001, then asset 1, giving 1900100001, which
    // still fits 32 unsigned bits. These are the same parts as in ObjectIdOf(9001, 1), the
    // template that Build gives the zone renderer.
    d.ForbiddenZoneObjectAssetId = 1u * 1000000000u + 9001u * 100000u + 1u;
    return d;
}

// Packs an id of type 1 with the decoration fields left at their defaults. The templates are
// stored under paths made from these ids, so a record refers to a template by being built from the
// same object type and asset.
uint64_t ObjectIdOf(uint32_t objectType, uint32_t asset, uint8_t flip = 0) {
    ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = objectType;
    d.objectAssetId = asset;
    d.flip = flip;
    return Utility::PackObjectId(d);
}

// Counts the late updates of the objects whose template carries it.
class CountedSubUpdate final : public engine::Component, public IInstanceObjectUpdate {
public:
    // Static, so it counts over all instances and keeps its value from one test to the next.
    // Compare a value read before a late update with one read after it instead of expecting an
    // absolute number.
    static inline int calls = 0;
    void InsObjectLateUpdate() override { ++calls; }
};

class EditedWorld final : public WorldData {
public:
    // Ids the test declares deleted by an edit. Being asked about one takes it out of the set, so
    // an id is answered with true once and with false from then on, until the test inserts it
    // again.
    std::set<uint64_t> deleted;
    bool SyncDeleteInstanceId(uint64_t id) override { return deleted.erase(id) != 0; }
};

// The sample home's world 1 seen as 3 x 3 blocks around (24, 24), with a
// template for each object kind of the sample except those left out.
class WorldRendering : public AssetBundleMgr::testing::RequestsTest {
protected:
    // Prepares just the base fixture. The world is left to Build, because tests differ in the
    // templates they leave out or extend and in the world's origin.
    void SetUp() override { RequestsTest::SetUp(); }
    // `counted`: templates that also carry a CountedSubUpdate; `drawn`: a MeshRenderer.
    void Build(const std::set<uint64_t>& leaveOut = {}, float2 origin = {}, const std::set<uint64_t>& counted = {},
               const std::set<uint64_t>& drawn = {}) {
        // Component kinds are registered by name, and the templates below list their components by
        // these same names. The terrain kinds follow further down, still before a template is
        // added.
        RegisterIsoComponentKinds();
        RegisterRenderComponentKinds();
        engine::ComponentRegistry::Register<CountedSubUpdate>("CountedSubUpdate");
        std::vector<std::pair<std::string, std::string>> files;
        const fs::path root = fs::path(SourceDir()) / "assets/home";
        for (const auto& e : fs::recursive_directory_iterator(root / "Assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            // Paths are kept relative to assets/home with forward slashes, so they read
            // "Assets/..." on every platform and match the paths the code under test asks for.
            files.emplace_back(fs::relative(e.path(), root).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        // Click polygons: a good file for one house, a broken one for the other.
        CollisionClickAsset square;
        square.clickData.push_back({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, -1}});
        // Replaces the bytes of a path that the sample already has and adds the path otherwise.
        // The early return keeps one path from being listed twice in the bundle.
        auto put = [&](const std::string& path, std::string bytes) {
            for (auto& f : files)
                if (f.first == path) return void(f.second = std::move(bytes));  // in place of the sample's own
            files.emplace_back(path, std::move(bytes));
        };
        put(*PolygonCollisionToolkit::ToClickAssetPath(InstanceObject::GetObjectPath(ObjectIdOf(1001, 1))),
            ClickAssetFile::Write(square));
        // The array is opened and not closed, so parsing fails. The click polygon test needs such
        // a file to see that the house is still shown, without polygons.
        put(*PolygonCollisionToolkit::ToClickAssetPath(InstanceObject::GetObjectPath(ObjectIdOf(1001, 2))),
            "{\"clickData\": [");
        // Templates and textures by their kind, as the home host packs them.
        RegisterTerrainComponentKinds();
        std::vector<std::tuple<std::string, std::string, std::string>> assets;
        for (auto& [path, bytes] : files) {
            const std::string ext = fs::path(path).extension().string();
            // The extension decides the kind: .prefab becomes a template, .png a texture and
            // anything else text. The bytes are moved out, so the entries of files hold no usable
            // content after this loop.
            assets.emplace_back(path, ext == ".prefab" ? "template" : ext == ".png" ? "texture" : "text", std::move(bytes));
        }
        package.AddBundle("home", assets);
        std::vector<std::pair<std::string, nlohmann::json>> templates;
        for (uint64_t id : {ObjectIdOf(1001, 1), ObjectIdOf(1001, 2), ObjectIdOf(1002, 1), ObjectIdOf(1002, 2),
                            ObjectIdOf(1003, 1), ObjectIdOf(1003, 2), ObjectIdOf(3001, 1), ObjectIdOf(4001, 1),
                            ObjectIdOf(2001, 1), ObjectIdOf(9001, 1), ObjectIdOf(2000, 1010)})
            if (leaveOut.count(id) == 0) {
                // An id in leaveOut gets no entry at all, so loading its template fails, as the
                // failed template test wants. The others start from a bare IsoObject and collect
                // extra components by id.
                nlohmann::json tree{{"name", "Object"}, {"components", {"IsoObject"}}};
                if (id == ObjectIdOf(2001, 1)) {  // the block's ground and roads, with its placeholder
                    tree["components"].push_back("TerrainSurfaceRenderer");
                    tree["components"].push_back("TerrainRoadRenderer");
                    tree["children"] = {{{"name", TerrainSurfaceInstanceObject::PlaceholderName}}};
                }
                if (id == ObjectIdOf(9001, 1)) {  // the sample's markers, by name
                    tree["components"].push_back("TerrainForbiddenZoneRenderer");
                    tree["fields"]["TerrainForbiddenZoneRenderer"] = {
                        {"template", "Assets/Home/ForbiddenZone/Lock.mesh"},
                        {"material", "Assets/Home/ForbiddenZone/Lock.mat"},
                        {"enableUnlockTemplate", "Assets/Home/ForbiddenZone/Centre.mesh"},
                        {"enableUnlockMaterial", "Assets/Home/ForbiddenZone/EnableUnlock.mat"},
                        {"unlockConfirmMaterial", "Assets/Home/ForbiddenZone/UnlockConfirm.mat"}};
                }
                if (counted.count(id) != 0) tree["components"].push_back("CountedSubUpdate");
                if (drawn.count(id) != 0) tree["components"].push_back("MeshRenderer");
                // A record picks from these lists by index. Decoration index 0 is the entry 0,
                // meaning none; index 1 is asset 1 of object type 1003. Slot 0 lies at (0.5, 0.25)
                // from the object, so a build at (20, 20) has its decoration at (20.5, 20.25).
                // Higher indexes are past the lists.
                if (id == ObjectIdOf(1002, 2)) {  // one decoration slot, one decoration
                    tree["components"].push_back("ObjectDecorationCom");
                    tree["fields"]["ObjectDecorationCom"] = {
                        {"slots", {{0.5, 0.25, 0}}},
                        {"allDecorations", {0, Utility::UnpackObjectIdToConfigObjectId(ObjectIdOf(1003, 1)) * 100000000ull}}};
                }
                templates.emplace_back(InstanceObject::GetObjectPath(id), tree);
            }
        package.AddTemplates("objects", templates);
        // The bundle and the templates are complete by now; world and renderer come after this, as
        // they load from what was packed.
        Open();
        rootObject = engine::GameObject::Create("IsoWorld");
        iso = rootObject->AddComponent<IsoWorld>();
        world.SetStreamHalfSize(1, 2);
        world.Init(1, 0, 0, World1(origin), float2{24, 24});
        // Queued main-thread tasks get one run here, before the world is required to be inited.
        // The renderer is attached to it after that.
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        ASSERT_TRUE(world.Inited());
        // No camera is passed, so the view extent is empty and the view box shrinks to the centre
        // cell. Tests that need an extent dispose the renderer and start it again with a camera.
        renderer.Init(&world, iso, nullptr, rootObject->transform());
    }
    void TearDown() override {
        // The renderer goes first because it works on the world given to Init. This also runs
        // after a test that already disposed the renderer itself, so a second Dispose in a row has
        // to do no harm.
        renderer.Dispose();
        world.Dispose();
        TerrainConfigAsset::Destroy();  // its template goes with this package
        RequestsTest::TearDown();
    }
    // One frame of the scene world: the data's step, then the renderer's.
    void Step() {
        world.Update();
        renderer.Update();
        renderer.LateUpdate();
        // The fixture's own frame closes the step. Tests that must look between the renderer's
        // update and the end of the frame call these four parts one by one instead of Step.
        Frame();
    }
    // The state is looked at before each step, so a renderer that is ready already takes no frame.
    // Running into the limit gives false, which callers turn into a failed assertion instead of an
    // endless loop.
    bool StepUntilReady(int limit = 30) {
        for (int i = 0; i < limit && renderer.StartUpState() != StartUpState::InsObjectReady; ++i) Step();
        return renderer.StartUpState() == StartUpState::InsObjectReady;
    }
    // A frame makes at most one load pass, so the groups follow a move one after the other; six
    // frames leave room for them. From (24, 24) to (40, 24) the load box goes from cells 0 to 48
    // to cells 16 to 64 in x, while the column from 0 to 16 stays inside the unload box.
    void MoveTo(float2 p) {
        world.SetCenterPoint(p, 6);
        for (int i = 0; i < 6; ++i) Step();
    }
    // Dereferences the renderer's pointer, so the group has to exist: call it after Build.
    InstanceObjectGroup& G(ObjectBlockType t) { return *renderer.GetInstanceObjectGroup(t); }
    // Two decorated builds of asset 2 at (20, 20) and (24, 20), stepped until
    // shown; each entry is a decoration index and slot. Their object ids.
    std::pair<uint64_t, uint64_t> PlaceTwoDecorated(std::pair<int, int> first, std::pair<int, int> second) {
        ObjectUnpackData d;
        d.typeId = 1;
        d.objectTypeId = 1002;
        d.objectAssetId = 2;
        // Works on the shared d but overwrites both decoration fields on each call, so nothing of
        // the first id leaks into the second. The ids differ in these fields alone, which is how
        // callers tell the two builds apart.
        const auto pack = [&d](std::pair<int, int> decor) {
            d.decorIndexId = decor.first;
            d.decorSlotIndexId = decor.second;
            return Utility::PackObjectId(d);
        };
        const std::pair<uint64_t, uint64_t> ids{pack(first), pack(second)};
        // EXPECT is used because this helper returns a value, and gtest's fatal assertions can
        // stand only in functions that return void. A refused record is therefore reported while
        // the stepping goes on.
        for (auto [id, box] : {std::pair{ids.first, int4{20, 20, 22, 22}}, std::pair{ids.second, int4{24, 20, 26, 22}}})
            EXPECT_NE(world.ApplyModifyRecord(ModifyData::GenerateAddData(ObjectBlockType::Build, box, id, 0, 0)),
                      ObjectBlock::ModifyResult::Failed);
        for (int i = 0; i < 6; ++i) Step();
        return ids;
    }
    // Finds a build that lies wholly inside the given cells; a box ending exactly on the border
    // still counts, so {12, 12, 16, 16} is inside {0, 0, 16, 16}. Objects kept out of view are not
    // searched. With several candidates the group's own order decides, and with none the result is
    // null.
    InstanceObject* FirstBuildAt(int4 cells) {
        InstanceObject* found = nullptr;
        G(ObjectBlockType::Build).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
            const int4 b = o->Data().data.aabb;
            if (!found && b.x >= cells.x && b.y >= cells.y && b.z <= cells.z && b.w <= cells.w) found = o;
        });
        return found;
    }

    // Declared before the renderer and therefore destroyed after it, so the renderer's destructor
    // still finds its world.
    EditedWorld world;
    WorldRenderer renderer;
    engine::GameObject* rootObject = nullptr;
    IsoWorld* iso = nullptr;
};

TEST_F(WorldRendering, StartUpGoesNilBlockReadyInsObjectReadyOneGroupAtATime) {
    Build();
    std::vector<StartUpState> states;
    // A value of -1 means that no pass was seen yet. That is why wallLoadFrame is checked against
    // 0 at the end as well: the build's frame would be greater than -1 even if walls had not
    // loaded.
    int wallLoadFrame = -1, buildLoadFrame = -1;
    for (int frame = 0; frame < 40 && renderer.StartUpState() != StartUpState::InsObjectReady; ++frame) {
        const int64_t wallsBefore = G(ObjectBlockType::Wall).LoadPasses();
        const int64_t buildsBefore = G(ObjectBlockType::Build).LoadPasses();
        Step();
        // Start-up spreads the work: a frame may load for one group and no more. The counters read
        // before the step show which group had that pass.
        EXPECT_LE(renderer.LastFrameLoadPasses(), 1) << frame;
        if (wallLoadFrame < 0 && G(ObjectBlockType::Wall).LoadPasses() > wallsBefore) {
            wallLoadFrame = frame;
            EXPECT_TRUE(renderer.GetGroupReadyState(ObjectBlockType::Terrain));  // walls wait for terrain
        }
        if (buildLoadFrame < 0 && G(ObjectBlockType::Build).LoadPasses() > buildsBefore) {
            buildLoadFrame = frame;
            EXPECT_TRUE(renderer.GetGroupReadyState(ObjectBlockType::Wall));
        }
        // Repeated states are folded, so the list holds just the changes. It is filled after a
        // step, which means that Nil must still be the state at the end of the first frame.
        if (states.empty() || states.back() != renderer.StartUpState()) states.push_back(renderer.StartUpState());
    }
    EXPECT_EQ(states, (std::vector<StartUpState>{StartUpState::Nil, StartUpState::BlockReady, StartUpState::InsObjectReady}));
    EXPECT_GT(buildLoadFrame, wallLoadFrame);
    EXPECT_GE(wallLoadFrame, 0);
    // The sample's nine blocks: a wall and two buildings each; walls are wall objects.
    G(ObjectBlockType::Wall).Streaming().ForEachActivated(
        [](uint64_t, InstanceObject* o) { EXPECT_NE(dynamic_cast<WallInstanceObject*>(o), nullptr); });
    EXPECT_EQ(G(ObjectBlockType::Wall).Streaming().ActivatedCount(), 9);
    EXPECT_EQ(G(ObjectBlockType::Build).Streaming().ActivatedCount(), 18);
    InstanceObject* first = FirstBuildAt({0, 0, 16, 16});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->IsoObject(), nullptr);
    // The scene object has to mirror its record: the same instance id, the box's lower corner as
    // position and the difference of its corners as size. A box from x 4 to x 6 gives position 4
    // and size 2.
    EXPECT_EQ(first->IsoObject()->InstanceId(), first->Data().instanceId);
    EXPECT_EQ(first->IsoObject()->position().x, static_cast<float>(first->Data().data.aabb.x));
    EXPECT_EQ(first->IsoObject()->size().x, static_cast<float>(first->Data().data.aabb.z - first->Data().data.aabb.x));

    // The same versions: no load pass, nothing created.
    const int64_t passes = G(ObjectBlockType::Build).LoadPasses(), made = G(ObjectBlockType::Build).CreatedObjects();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(G(ObjectBlockType::Build).LoadPasses(), passes);
    EXPECT_EQ(G(ObjectBlockType::Build).CreatedObjects(), made);
    EXPECT_EQ(renderer.LastFrameLoadPasses(), 0);
}

// A renderer disposed and started again over a world has shown nothing of
// it yet: it starts from Nil and is ready only once its groups are.
TEST_F(WorldRendering, ARendererStartedAgainIsReadyOnlyOnceItLoadedAgain) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    renderer.Dispose();
    // The root object and the world stay as they were; the renderer alone begins a new life, with
    // new passes for its groups.
    renderer.Init(&world, iso, nullptr, rootObject->transform());
    EXPECT_EQ(renderer.StartUpState(), StartUpState::Nil);
    Step();  // the blocks are still in: terrain's pass starts, the others wait for it
    EXPECT_EQ(renderer.StartUpState(), StartUpState::BlockReady);
    EXPECT_EQ(G(ObjectBlockType::Build).Streaming().ActivatedCount(), 0);
    ASSERT_TRUE(StepUntilReady());
    // Nine blocks with two buildings each, as after the first start.
    EXPECT_EQ(G(ObjectBlockType::Build).Streaming().ActivatedCount(), 18);
    for (int t = 0; t < WorldRenderer::InstanceObjectGroupCount; ++t)
        EXPECT_TRUE(renderer.GetGroupReadyState(static_cast<ObjectBlockType>(t))) << t;
}

// Idle frames reuse the last version check; each kind of change to a block
// in view must still be seen on the very next check.
TEST_F(WorldRendering, ABlockChangeIsSeenAfterIdleFramesReusedTheVersionCheck) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    InstanceObjectGroup& g = G(ObjectBlockType::Build);
    const int4 load = world.LoadAABB();
    // Looks the block up anew for each change: the first one that touches the load box and has a
    // build sub-block. It need not be the block that holds the cell used by the two record
    // changes.
    auto buildBlock = [&] {
        ObjectBlock* sub = nullptr;
        world.StreamingDataOperator().ForEachActivated([&](uint64_t, BlockData* b) {
            if (sub == nullptr && Utility::IntersectAABB(b->BlockAabb(), load)) sub = b->GetBlock(ObjectBlockType::Build);
        });
        return sub;
    };
    const uint64_t house = ObjectIdOf(1001, 1);
    const int4 cell{20, 20, 21, 21};
    // The order matters. The removal takes away the record that the step before it added, and
    // clearing comes last because it empties a sub-block the other changes might need.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a raised version", [&] { buildBlock()->AddVersion(); }},
        {"an added record",
         [&] {
             ASSERT_NE(world.ApplyModifyRecord(ModifyData::GenerateAddData(ObjectBlockType::Build, cell, house, 0, 0)),
                       ObjectBlock::ModifyResult::Failed);
         }},
        {"a removed record",
         [&] {
             // An instance id is computed from the record's content, so the same object id and box
             // as in the addition lead to the id of the record to delete.
             const ObjectData d{0, house, cell};
             const auto del = ModifyData::GenerateDeleteData(ObjectBlockType::Build, house,
                                                             Utility::GetInstanceCRC64ID(d), cell, 0);
             ASSERT_NE(world.ApplyModifyRecord(del), ObjectBlock::ModifyResult::Failed);
         }},
        {"a cleared sub-block", [&] { buildBlock()->Clear(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Three frames without a change let the group settle after the previous entry, so that the
        // pass counted below belongs to this change.
        for (int i = 0; i < 3; ++i) Step();
        ASSERT_EQ(world.LoadAABB(), load);
        // Asked twice on purpose: the second answer may come from the remembered check, and this
        // is the state in which a change could be overlooked.
        ASSERT_TRUE(g.IsInCache(load));
        ASSERT_TRUE(g.IsInCache(load));
        const int64_t passes = g.LoadPasses();
        change();
        EXPECT_FALSE(g.IsInCache(load));
        Step();
        // Exactly one more pass: the change is picked up in the next frame and does not cause a
        // second load.
        EXPECT_EQ(g.LoadPasses(), passes + 1);
        EXPECT_TRUE(g.IsInCache(load));
    }
}

// Idle frames skip the group pass and walk the kept list of objects with
// sub-updates; each change to what they hang on is seen on the next frame.
TEST_F(WorldRendering, AnIdleFrameStillSeesEachChangeOnTheNextFrame) {
    const uint64_t house = ObjectIdOf(1001, 1);
    Build({}, {}, {house});
    ASSERT_TRUE(StepUntilReady());
    // Objects of the counted house shown and loaded: each takes one late update a frame.
    auto counted = [&] {
        int n = 0;
        G(ObjectBlockType::Build).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
            n += o->Data().data.objectId == house && o->SupportUpdate();
        });
        return n;
    };
    // Runs a late update on its own, without the data's step or the renderer's update before it.
    // The result is the number of calls made by this one run.
    auto lateUpdates = [&] {
        const int before = CountedSubUpdate::calls;
        renderer.LateUpdate();
        return CountedSubUpdate::calls - before;
    };
    auto viewBoxFollowsTheCentre = [&] {
        const int2 c = world.Setting().LogicPosToLogicGrid(world.CenterPoint());
        EXPECT_EQ(renderer.ViewLogicAabb(), (int4{c.x, c.y, c.x, c.y}));  // no camera: an empty extent
    };
    for (int i = 0; i < 3; ++i) Step();
    const int shown = counted();
    ASSERT_GT(shown, 0);
    EXPECT_EQ(lateUpdates(), shown);
    EXPECT_EQ(lateUpdates(), shown);

    // A record added in view: the next frame's pass loads it, and once its
    // template is in, every late frame updates it too.
    const int4 cell{20, 20, 21, 21};
    ASSERT_NE(world.ApplyModifyRecord(ModifyData::GenerateAddData(ObjectBlockType::Build, cell, house, 0, 0)),
              ObjectBlock::ModifyResult::Failed);
    // The frame is taken apart here so that the pass counter can be read directly after the
    // renderer's update.
    world.Update();
    renderer.Update();
    EXPECT_EQ(renderer.LastFrameLoadPasses(), 1);
    renderer.LateUpdate();
    Frame();
    // The template may need more frames to arrive, so up to ten are allowed. The loop stops as
    // soon as the count moves, and the assertion below requires exactly one object more.
    for (int i = 0; i < 10 && counted() == shown; ++i) Step();
    ASSERT_EQ(counted(), shown + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lateUpdates(), shown + 1);

    // The centre moves inside the load box: no pass, but the view box follows it frame by frame.
    const int4 load = world.LoadAABB();
    // From (24, 24) this leads to (27, 26), still in the block from 16 to 32. The load box is made
    // of whole blocks and does not change, so the groups have no reason for a pass.
    world.SetCenterPoint({world.CenterPoint().x + 3, world.CenterPoint().y + 2}, 6);
    for (int i = 0; i < 6; ++i) {
        Step();
        viewBoxFollowsTheCentre();
    }
    ASSERT_EQ(world.LoadAABB(), load);
    EXPECT_EQ(renderer.LastFrameLoadPasses(), 0);

    // The start-up state reset: the next frame's pass runs again and finds
    // the world shown, also when reset again at once after that pass.
    for (int i = 0; i < 2; ++i) {
        renderer.ResetStartUpState();
        Step();
        EXPECT_EQ(renderer.StartUpState(), StartUpState::InsObjectReady) << i;
    }

    // The record removed: loaded away on the next frame, and no longer updated.
    const ObjectData d{0, house, cell};
    ASSERT_NE(world.ApplyModifyRecord(ModifyData::GenerateDeleteData(ObjectBlockType::Build, house,
                                                                     Utility::GetInstanceCRC64ID(d), cell, 0)),
              ObjectBlock::ModifyResult::Failed);
    world.Update();
    renderer.Update();
    EXPECT_EQ(renderer.LastFrameLoadPasses(), 1);
    // The object is gone from the shown ones directly after the update, before the frame ends. The
    // late updates are compared on both sides of Frame() to see that the kept list let go of it
    // too.
    EXPECT_EQ(counted(), shown);
    EXPECT_EQ(lateUpdates(), shown);
    Frame();
    EXPECT_EQ(lateUpdates(), shown);
}

// Follows the ground from its first display through a draw, a trip out of view and a version
// change. PieceRebuilds is the measure throughout: 16 after the first build, still 16 after the
// return, 32 after the change.
TEST_F(WorldRendering, TheTerrainPassShowsEachBlocksSurfaceRoadsAndZoneMarkers) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    // Ordered by x and then y of the lower corner, so begin() is the block at (0, 0). The later
    // part depends on that, as this block leaves the load box when the centre moves to (40, 24).
    std::map<int4, TerrainSurfaceInstanceObject*, bool (*)(const int4&, const int4&)> surfaces(
        [](const int4& a, const int4& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    int zones = 0, plain = 0;
    G(ObjectBlockType::Terrain).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
        if (auto* s = dynamic_cast<TerrainSurfaceInstanceObject*>(o))
            surfaces[o->Data().data.aabb] = s;
        else if (dynamic_cast<TerrainForbiddenZoneInstanceObject*>(o) != nullptr)
            ++zones;
        else
            ++plain;
    });
    // Nine blocks: a surface, a locked-zone object and a bush each.
    ASSERT_EQ(surfaces.size(), 9u);
    EXPECT_EQ(zones, 9);
    EXPECT_EQ(plain, 9);
    int withRoads = 0;
    for (const auto& [box, s] : surfaces) {
        EXPECT_EQ(box.z - box.x, 16);
        ASSERT_NE(s->SurfaceRenderer(), nullptr);
        // A block of 16 x 16 cells is cut into 4 x 4 pieces of 4 x 4 cells. Sixteen rebuilds
        // therefore mean that each piece was built once during start-up.
        EXPECT_EQ(s->SurfaceRenderer()->PieceRebuilds(), 16);
        EXPECT_FALSE(s->Instance()->transform()->Find(TerrainSurfaceInstanceObject::PlaceholderName)->gameObject()->activeSelf());
        if (s->RoadRenderer() != nullptr && s->RoadRenderer()->Mesh() && s->RoadRenderer()->Mesh()->vertexCount() > 0)
            ++withRoads;
    }
    EXPECT_EQ(withRoads, 2);  // the sample's road and floor blocks
    // The late update draws 16 pieces per surface, the roads and the
    // markers, which carry the materials the template names.
    engine::Graphics::ClearRecords();
    renderer.LateUpdate();
    EXPECT_GE(engine::Graphics::meshDraws().size(), 9u * 16u + 2u + 1u);
    int markers = 0;
    for (const auto& d : engine::Graphics::meshDraws())
        if (d.material != nullptr && d.material->name.rfind("Assets/Home/ForbiddenZone/", 0) == 0) ++markers;
    EXPECT_GE(markers, 1);

    // Out of view but kept, the ground stays shown; back in view, nothing is rebuilt.
    TerrainSurfaceInstanceObject* first = surfaces.begin()->second;
    const uint64_t id = first->Data().instanceId;
    MoveTo({40, 24});
    // Being unactivated means out of the load box but inside the unload box. Ground is treated
    // unlike buildings here: it stays displayed, while a building in the same position is hidden.
    ASSERT_EQ(G(ObjectBlockType::Terrain).Streaming().GetUnactivated(id), first);
    EXPECT_TRUE(first->IsDisplay());
    MoveTo({24, 24});
    ASSERT_EQ(G(ObjectBlockType::Terrain).GetInstanceObject(id), first);
    EXPECT_EQ(first->SurfaceRenderer()->PieceRebuilds(), 16);

    // A painted cell raises the surface version: that block's 16 pieces again.
    TerrainBlock* block = nullptr;
    world.StreamingDataOperator().ForEachActivated([&](uint64_t, BlockData* b) {
        if (b->BlockAabb().x == first->Data().data.aabb.x && b->BlockAabb().y == first->Data().data.aabb.y)
            block = dynamic_cast<TerrainBlock*>(b->GetBlock(ObjectBlockType::Terrain));
    });
    ASSERT_NE(block, nullptr);
    // Both versions have to go up. The block's version makes the group run a pass over it, and the
    // surface data's version tells the surface object in that pass that its pieces are out of
    // date.
    block->TerrainExtendData()->SurfaceData().AddVersion();
    block->AddVersion();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(first->SurfaceRenderer()->PieceRebuilds(), 32);
}

// Reads the road renderers after start-up. Blocks without a road mesh are passed over, and the
// sets fold equal values, so the test asks which materials and atlas halves occur, not how often.
TEST_F(WorldRendering, RoadsTakeTheirMaterialAndTextureHalfFromTheConfiguration) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    std::set<std::string> materials;
    std::set<int32_t> halves;
    G(ObjectBlockType::Terrain).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
        auto* s = dynamic_cast<TerrainSurfaceInstanceObject*>(o);
        if (s == nullptr || s->RoadRenderer() == nullptr || !s->RoadRenderer()->Mesh()) return;
        EXPECT_TRUE(s->RoadRenderer()->SelectedTexture());
        materials.insert(s->RoadRenderer()->_meshInfo->material->name);
        halves.insert(s->RoadRenderer()->_uvIndexOffset);
    });
    // Stone roads on the lower half of the atlas, plank floors on the upper.
    EXPECT_EQ(materials, (std::set<std::string>{"Road/Plank", "Road/Stone"}));
    EXPECT_EQ(halves, (std::set<int32_t>{0, 1}));
}

// Counts the foundation passes of the late update.
class CountingDrawer final : public IFoundationDrawer {
public:
    engine::Transform* root = nullptr;
    MeshModifier* modifier = nullptr;
    std::vector<size_t> drawn;  // objects with a foundation, per pass
    // Keeps what the renderer hands over, so that the test can compare it with its own root and
    // modifier.
    void InitDrawer(engine::Transform* r, MeshModifier* m) override {
        root = r;
        modifier = m;
    }
    void DrawFoundation(const InstanceObjectGroup& group) override {
        size_t n = 0;
        group.GetInstanceObjFoundation().ForEachActivated([&](uint64_t, InstanceObject* o) { n += o->Foundation(); });
        drawn.push_back(n);
    }
};

// A foundation is decided anew when SetInstanceObjVisible is called, so the test repeats that call
// after changing the world's attributes. Drawing is a separate question, answered by the Dynamic
// switch.
TEST_F(WorldRendering, FoundationsFollowThePlacementAttributesAndAreDrawnInTheOwnWorldOnly) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    InstanceObject* o = FirstBuildAt({0, 0, 16, 16});
    ASSERT_NE(o, nullptr);
    const uint64_t id = o->Data().instanceId;
    // Without the attribute tables nothing changes.
    G(ObjectBlockType::Build).SetInstanceObjVisible(id, true);
    EXPECT_FALSE(o->Foundation());

    // Two sets of rows: the first makes the building take a foundation, the second has no row that
    // asks for one. The folders are declared before the managers that read from them and so
    // outlive them.
    tables::testing::TableFolder folder, noDefault;
    folder.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{0, 2, true}}));
    noDefault.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{5, 2, true}}));
    FmBuildRestrictionAttributesManager attributes(folder.manager), without(noDefault.manager);
    world.SetBuildRestrictionAttributesManager(&attributes);
    G(ObjectBlockType::Build).SetInstanceObjVisible(id, true);
    EXPECT_TRUE(o->Foundation());

    CountingDrawer drawer;
    MeshModifier modifier;
    // A late update before a drawer was handed over has to work too.
    renderer.LateUpdate();
    renderer.InitMeshRenderer(&modifier, &drawer);
    EXPECT_EQ(drawer.root, rootObject->transform());
    EXPECT_EQ(drawer.modifier, &modifier);
    renderer.LateUpdate();
    EXPECT_TRUE(drawer.drawn.empty());  // not the player's own world
    renderer.Dynamic(true);
    renderer.LateUpdate();
    // One pass with one object: a single building was made visible while the attributes were set.
    // The others keep having no foundation until they are evaluated themselves.
    EXPECT_EQ(drawer.drawn, (std::vector<size_t>{1}));

    // An object whose row does not ask for a foundation never takes one.
    InstanceObject* other = FirstBuildAt({16, 0, 32, 16});
    ASSERT_NE(other, nullptr);
    world.SetBuildRestrictionAttributesManager(&without);
    G(ObjectBlockType::Build).SetInstanceObjVisible(other->Data().instanceId, true);
    EXPECT_FALSE(other->Foundation());
    // The world holds a plain pointer to a manager on this function's stack and lives on into
    // TearDown, so the pointer is taken back before the function ends.
    world.SetBuildRestrictionAttributesManager(nullptr);
}

// Objects come back from the pool; none may bring its last life's foundation
// into a world that has no placement attributes to clear it.
TEST_F(WorldRendering, AnObjectRecycledAsAFoundationComesBackWithoutOne) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    tables::testing::TableFolder folder;
    folder.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{0, 2, true}}));
    FmBuildRestrictionAttributesManager attributes(folder.manager);
    world.SetBuildRestrictionAttributesManager(&attributes);
    // Makes as many foundations as the rows allow, so that the pool gets objects with the flag
    // set. The assertion on the count keeps the test from passing with nothing to look at.
    int foundations = 0;
    G(ObjectBlockType::Build).Streaming().ForEachActivated([&](uint64_t id, InstanceObject* o) {
        G(ObjectBlockType::Build).SetInstanceObjVisible(id, true);
        foundations += o->Foundation();
    });
    ASSERT_GT(foundations, 0);
    // Taken away before the objects are recycled. With no attributes in the next life nothing
    // evaluates the flag again, so recycling itself must have reset it.
    world.SetBuildRestrictionAttributesManager(nullptr);
    renderer.Dispose();  // every object back to its pool
    renderer.Init(&world, iso, nullptr, rootObject->transform());
    for (int i = 0; i < 6; ++i) Step();
    ASSERT_GT(G(ObjectBlockType::Build).Streaming().ActivatedCount(), 0);
    G(ObjectBlockType::Build).Streaming().ForEachActivated(
        [](uint64_t, InstanceObject* o) { EXPECT_FALSE(o->Foundation()) << o->Data().data.objectId; });
}

// A kept reference ends with its object's life: it reads null once the
// object went back to its pool, also where the pool handed the same object
// to a building again, and once an object was deleted outright.
TEST_F(WorldRendering, AKeptReferenceEndsWhenItsObjectGoesBackToThePoolOrIsDeleted) {
    // The pools serve the whole process: objects an earlier test gave back would be handed out first.
    IsoRefPoolManager::Pool().Clear();
    Build();
    ASSERT_TRUE(StepUntilReady());
    // Pairs the plain pointer with a reference. After the Dispose below the plain pointer serves
    // for comparing addresses and is no longer dereferenced, as its object may be in the pool or
    // in use by another building.
    std::vector<std::pair<InstanceObject*, engine::ObjectRef<InstanceObject>>> kept;
    G(ObjectBlockType::Build).Streaming().ForEachActivated(
        [&](uint64_t, InstanceObject* o) { kept.emplace_back(o, engine::ObjectRef<InstanceObject>(o)); });
    ASSERT_FALSE(kept.empty());
    for (const auto& k : kept) EXPECT_EQ(k.second.get(), k.first);
    renderer.Dispose();
    renderer.Init(&world, iso, nullptr, rootObject->transform());
    for (int i = 0; i < 6; ++i) Step();
    int reused = 0;
    G(ObjectBlockType::Build).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
        for (const auto& k : kept) reused += k.first == o;
        // A new reference to a reused object works, although old references to the same address
        // read null. The reference therefore has to follow the object's life and not just its
        // address.
        EXPECT_EQ(engine::ObjectRef<InstanceObject>(o).get(), o);
    });
    EXPECT_GT(reused, 0);  // the pool did hand kept objects out again
    for (const auto& k : kept) EXPECT_EQ(k.second.get(), nullptr);

    // This object has no pool or group around it, which leaves the destructor as the one thing
    // that can end the reference.
    auto* loose = new InstanceObject();
    const engine::ObjectRef<InstanceObject> ref(loose);
    EXPECT_EQ(ref.get(), loose);
    delete loose;
    EXPECT_EQ(ref.get(), nullptr);
}

// An object that stops being a foundation shows its model again: an edit
// that turns a building into an object that is none, while the foundation
// switch stays on, must not leave it without either.
TEST_F(WorldRendering, AFoundationThatStopsBeingOneIsDrawnAgain) {
    const uint64_t house = ObjectIdOf(1001, 1);
    // The house gets a MeshRenderer in its template, since its enabled state is what tells whether
    // the model is drawn.
    Build({}, {}, {}, {house});
    ASSERT_TRUE(StepUntilReady());
    tables::testing::TableFolder folder;
    folder.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{0, 2, true}}));
    FmBuildRestrictionAttributesManager attributes(folder.manager);
    world.SetBuildRestrictionAttributesManager(&attributes);
    InstanceObjectGroup& g = G(ObjectBlockType::Build);
    InstanceObject* o = nullptr;
    g.Streaming().ForEachActivated([&](uint64_t, InstanceObject* each) {
        if (o == nullptr && each->Data().data.objectId == house) o = each;
    });
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->Instance(), nullptr);
    // Reads the components again at each call, so it also gives the right answer if the instance
    // was changed in between. Exactly one renderer is expected.
    const auto drawsItsModel = [&] {
        const auto renderers = o->Instance()->GetComponentsInChildren<engine::MeshRenderer>(true);
        EXPECT_EQ(renderers.size(), 1u);
        return !renderers.empty() && renderers[0]->enabled();
    };
    ASSERT_TRUE(drawsItsModel());
    // The switch is set on the group, and the following call applies it to this one building. From
    // then on the foundation stands in for the model, whose renderer is turned off.
    g.Foundation(true);  // the edit mode's toggle
    g.SetInstanceObjVisible(o->Data().instanceId, true);
    ASSERT_TRUE(o->Foundation());
    EXPECT_FALSE(drawsItsModel());

    // A copy, because the object's own record is overwritten when the edit arrives, and the old
    // instance id is still needed to find it.
    const InstanceObjData before = o->Data();
    const uint64_t noBuilding = ObjectIdOf(9001, 1);
    ASSERT_FALSE(Utility::IsValidBuilding(noBuilding));
    // Instance id and box stay as they were and only the object id changes. The group can thus
    // refresh the object it has instead of making a new one, which is the case under test.
    world.ApplyModifyRecord(
        ModifyData::GenerateModifyData(ObjectBlockType::Build, before.instanceId, before.data.aabb, noBuilding));
    for (int i = 0; i < 6 && o->Data().data.objectId != noBuilding; ++i) Step();
    ASSERT_EQ(g.Streaming().GetActivated(before.instanceId), o);  // the same object, its record refreshed
    ASSERT_EQ(o->Data().data.objectId, noBuilding);
    EXPECT_FALSE(o->Foundation());
    EXPECT_TRUE(drawsItsModel());
    world.SetBuildRestrictionAttributesManager(nullptr);
}

// Checks the extent in logic cells and the box built from it, first without a camera, then at two
// sizes. The extent is measured from the centre, so its lower side is negative and its upper side
// positive.
TEST_F(WorldRendering, TheViewExtentComesFromTheCamera) {
    Build();
    Step();
    EXPECT_EQ(renderer.ViewLogicSize(), (int4{}));  // no camera
    engine::GameObject* cam = engine::GameObject::Create("HomeCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 160;  // screen units: five tiles of 32
    // The camera is an argument of Init, so the renderer has to be started again to get one.
    renderer.Dispose();
    renderer.Init(&world, iso, camera, rootObject->transform());
    Step();
    const int4 size = renderer.ViewLogicSize();
    EXPECT_LT(size.x, 0);
    EXPECT_GT(size.z, 0);
    EXPECT_EQ(size.x, size.y);
    EXPECT_EQ(size.z, size.w);
    const int2 c = world.Setting().LogicPosToLogicGrid(world.CenterPoint());
    // The view box is the centre's cell plus the extent. With an extent of -6 to 6 around the cell
    // (24, 24) it would be {18, 18, 30, 30}.
    EXPECT_EQ(renderer.ViewLogicAabb(), (int4{c.x + size.x, c.y + size.y, c.x + size.z, c.y + size.w}));
    // A wider view reaches further.
    camera->orthographicSize = 320;
    // The extent is worked out in the frame step, so a new camera size shows after the next one.
    Step();
    EXPECT_GT(renderer.ViewLogicSize().z, size.z);
    // Goes there and back: the camera is put on the screen position of (20, 30), and the renderer
    // must name that cell as the one under it.
    cam->transform()->SetPosition(renderer.LogicPosToScreenPos({20, 30}));
    const float2 under = renderer.GetLogicGridCameraPosition();
    EXPECT_NEAR(under.x, 20, 1e-3);
    EXPECT_NEAR(under.y, 30, 1e-3);
}

// The wall's template is left out of the package. Its walls stay without a scene object, yet
// start-up must get to ready, so a failed load has to count as settled.
TEST_F(WorldRendering, AFailedTemplateIsLoggedSettlesAndIsTriedOnceMoreOnReentry) {
    Build({ObjectIdOf(4001, 1)});
    ASSERT_TRUE(StepUntilReady());
    EXPECT_TRUE(log_.Contains("LoadAsset InstanceObject template " + std::to_string(ObjectIdOf(4001, 1))));
    InstanceObject* t = nullptr;
    uint64_t id = 0;
    G(ObjectBlockType::Wall).Streaming().ForEachActivated([&](uint64_t i, InstanceObject* o) {
        // Takes the wall that starts in the block at (0, 0), since that block leaves the load box
        // in the moves below and stays in the unload box.
        if (o->Data().data.aabb.x < 16 && o->Data().data.aabb.y < 16) {
            t = o;
            id = i;
        }
    });
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ObjState(), StreamObjState::Nil);
    EXPECT_EQ(t->IsoObject(), nullptr);
    EXPECT_EQ(t->LoadAttempts(), 1);
    // Out of the load box but kept, then back: one more try, then no more.
    MoveTo({40, 24});
    EXPECT_EQ(G(ObjectBlockType::Wall).Streaming().GetUnactivated(id), t);
    MoveTo({24, 24});
    ASSERT_EQ(G(ObjectBlockType::Wall).GetInstanceObject(id), t);
    EXPECT_EQ(t->LoadAttempts(), 2);
    MoveTo({40, 24});
    // The second return changes nothing any more: the count stays at 2, so a template that cannot
    // be loaded does not cost a request on each visit.
    MoveTo({24, 24});
    EXPECT_EQ(t->LoadAttempts(), 2);
    EXPECT_EQ(renderer.StartUpState(), StartUpState::InsObjectReady);
}

// A building that leaves the view is hidden and kept, so its return costs no new object. The
// second half lets an edit delete it while it is kept.
TEST_F(WorldRendering, ReentryReusesTheSceneObjectAndAnEditDeletedIdIsDropped) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    InstanceObject* o = FirstBuildAt({0, 0, 16, 16});
    ASSERT_NE(o, nullptr);
    const uint64_t id = o->Data().instanceId;
    engine::GameObject* scene = o->Instance();
    MoveTo({40, 24});
    // Read after the move, which may itself create objects for the blocks that came into view.
    // What counts is that the way back adds none.
    const int64_t made = G(ObjectBlockType::Build).CreatedObjects();
    EXPECT_EQ(G(ObjectBlockType::Build).GetInstanceObject(id), nullptr);  // kept, not in view
    EXPECT_FALSE(o->IsDisplay());
    EXPECT_FALSE(scene->activeSelf());
    MoveTo({24, 24});
    ASSERT_EQ(G(ObjectBlockType::Build).GetInstanceObject(id), o);
    EXPECT_EQ(o->Instance(), scene);
    EXPECT_TRUE(scene->activeSelf());
    EXPECT_EQ(G(ObjectBlockType::Build).CreatedObjects(), made);

    // Deleted by an edit while kept inside the unload box: dropped at the next display pass.
    MoveTo({40, 24});
    ASSERT_NE(G(ObjectBlockType::Build).Streaming().GetUnactivated(id), nullptr);
    world.deleted.insert(id);
    // Idle frames make no pass, so a deletion alone would not be noticed yet. Adding a building at
    // (40, 20), in the block around the present centre, changes a version in view and brings the
    // pass about.
    const auto add = ModifyData::GenerateAddData(ObjectBlockType::Build, {40, 20, 41, 21}, ObjectIdOf(1001, 1), 0, 0);
    ASSERT_NE(world.ApplyModifyRecord(add), ObjectBlock::ModifyResult::Failed);
    for (int i = 0; i < 4; ++i) Step();
    // GetAny covers shown and kept objects, so null means the group has let go of it. The pointer
    // o is not used after this.
    EXPECT_EQ(G(ObjectBlockType::Build).Streaming().GetAny(id), nullptr);
}

TEST_F(WorldRendering, ASmallMoveIsNotReplacedWhileAFlipIsApplied) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    InstanceObject* o = FirstBuildAt({16, 16, 32, 32});
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->IsoObject(), nullptr);
    const engine::Vector3 at = o->IsoObject()->position();
    o->IsoObject()->SetPosition({at.x + 0.01f, at.y, at.z});  // 0.0001 squared: under the threshold
    const InstanceObjData d = o->Data();
    // Picks a facing that differs from the present one, whatever the sample gave the building:
    // Right becomes Down, anything else becomes Right. Otherwise the edit would change nothing.
    const ObjectFlipDirection to =
        o->FlipDirection() == ObjectFlipDirection::Right ? ObjectFlipDirection::Down : ObjectFlipDirection::Right;
    const auto flip = ModifyData::GenerateModifyFlit(ObjectBlockType::Build, d.instanceId, d.data.objectId,
                                                     d.data.funcInstanceId, d.data.aabb, to);
    ASSERT_NE(world.ApplyModifyRecord(flip), ObjectBlock::ModifyResult::Failed);
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(o->FlipDirection(), to);
    // The object's own facing and that of the scene component are held separately, so both have to
    // be compared.
    EXPECT_EQ(o->Instance()->GetComponent<IsoObjectFlipper>()->currentDirection(), to);
}

// The box runs from x 15 to x 17 and so crosses the block border at 16. Both blocks name the same
// instance id, and the group has to treat the second mention as the object it already has: 18
// buildings become 19, not 20.
TEST_F(WorldRendering, AnIdListedTwiceIsShownOnce) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    // A building across the line between two blocks is listed by both.
    const auto add = ModifyData::GenerateAddData(ObjectBlockType::Build, {15, 10, 17, 12}, ObjectIdOf(1002, 1), 0, 0);
    ASSERT_NE(world.ApplyModifyRecord(add), ObjectBlock::ModifyResult::Failed);
    // Read after the edit and before the first step: the edit changes the data alone, and objects
    // are created in the passes that follow.
    const int64_t made = G(ObjectBlockType::Build).CreatedObjects();
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(G(ObjectBlockType::Build).CreatedObjects(), made + 1);
    EXPECT_EQ(G(ObjectBlockType::Build).Streaming().ActivatedCount(), 19);
}

TEST_F(WorldRendering, ObjectsTakeTheirClickPolygonsAndABrokenFileGivesNone) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    int withPolygons = 0, without = 0;
    G(ObjectBlockType::Build).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
        const uint64_t config = Utility::UnpackObjectIdToConfigObjectId(o->Data().data.objectId);
        ASSERT_NE(o->IsoObject(), nullptr);
        if (config == Utility::UnpackObjectIdToConfigObjectId(ObjectIdOf(1001, 1))) {
            ASSERT_EQ(o->IsoObject()->clickAssets.size(), 1u);
            const CollisionClickAsset& a = *o->IsoObject()->clickAssets[0];
            const engine::Vector3 at = a.GetPosition();
            // The polygon is the unit square packed by Build, taken relative to the asset's
            // position. A point half a unit from that position on both axes lies in its middle,
            // far from the edges.
            EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(&a, {at.x, at.y}, {at.x + 0.5f, at.y + 0.5f}, false));
            ++withPolygons;
        } else if (config == Utility::UnpackObjectIdToConfigObjectId(ObjectIdOf(1001, 2))) {
            EXPECT_TRUE(o->IsoObject()->clickAssets.empty());
            ++without;
        }
    });
    // The checks above run just for matching buildings; these counts make sure that both houses
    // were really met.
    EXPECT_GT(withPolygons, 0);
    EXPECT_GT(without, 0);
    EXPECT_TRUE(log_.Contains("no click polygons from"));
}

// The proxy is made from the world data alone and finds the renderer through the registry. The
// renderer is expected there after Init and must be gone from it after Dispose.
TEST_F(WorldRendering, TheTerrainProxyConvertsScreenPositionsThroughTheMainWorld) {
    Build();
    TerrainRuntimeDataProxy proxy(world);
    ASSERT_EQ(HomeWorldRegistry::Main(), &renderer);  // world 1, the player's home
    const float2 logic{3, 5};
    const engine::Vector3 screen = renderer.LogicPosToScreenPos(logic);
    const float3 viaProxy = proxy.LogicPosToScreenPos(logic);
    EXPECT_EQ((engine::Vector3{viaProxy.x, viaProxy.y, viaProxy.z}), screen);
    // Zero is also what the proxy answers without a shown main world, so a result other than zero
    // shows that a conversion took place.
    EXPECT_NE(screen, (engine::Vector3{}));
    const float2 back = proxy.ScreenPosToLogicPos(viaProxy);
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
    // Without a shown main world: zero, and the reverse is logged.
    renderer.Dispose();
    EXPECT_EQ(HomeWorldRegistry::Main(), nullptr);
    EXPECT_EQ(proxy.LogicPosToScreenPos(logic), (float3{}));
    EXPECT_EQ(proxy.ScreenPosToLogicPos({1, 1, 0}), (float2{}));
    EXPECT_TRUE(log_.Contains("the main home world is not shown"));
}

// A surface object over a hand-made terrain block, its template built here.
class SurfaceUnderTest final : public TerrainSurfaceInstanceObject {
public:
    // Sets by hand the fields that the object's work on its terrain data relies on, so that work
    // can be tried without a template load or a group. The instance must carry an IsoObject
    // already.
    void Adopt(engine::GameObject* instance, WorldData* world, int4 aabb) {
        _instance = instance;
        _isoObject = instance->GetComponent<home::IsoObject>();
        _worldData = world;
        _data.data.aabb = aabb;
        _objectValid = true;
    }
};

// Builds what the surface object looks for in its instance: the IsoObject, a child with the
// placeholder's name, and the surface and road renderers with a splat mesh and material.
engine::GameObject* SurfaceTemplate(engine::Transform* root) {
    engine::GameObject* o = engine::GameObject::Create("Surface");
    o->transform()->SetParent(root);
    o->AddComponent<IsoObject>();
    engine::GameObject::Create(TerrainSurfaceInstanceObject::PlaceholderName)->transform()->SetParent(o->transform());
    auto* r = o->AddComponent<TerrainSurfaceRenderer>();
    r->_meshSplat = std::make_shared<engine::Mesh>();
    // Nine points, half a unit apart, span one cell; point (x, y) has index 3 * y + x. The indexes
    // below make four squares of two triangles each, starting with 0, 1, 4 and 0, 4, 3. The nine
    // points per cell are used again when vertices are picked in the test.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) r->_meshSplat->vertices.push_back({x * 0.5f, y * 0.5f, 0});
    r->_meshSplat->uv.assign(9, {});
    r->_meshSplat->triangles = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7};
    r->_meshSplat->RecalculateBounds();
    r->_matSplat = std::make_shared<engine::Material>("splat");
    o->AddComponent<TerrainRoadRenderer>();  // no roads in these blocks: nothing built
    return o;
}

// The origin is away from zero, so a place where it is added twice or forgotten shows as an
// offset. Version checks, render events and drawing are looked at on the same surface.
TEST_F(WorldRendering, SurfaceRebuildsOnAVersionChangeOnlyAndDrawsOnItsCellsWithAnOrigin) {
    Build({}, float2{100, 50});
    TerrainRuntimeDataProxy proxy(world);
    std::vector<int4> rendered, destroyed;
    auto* bus = Core::Event::EventManager::Instance();
    // The observers write to local lists by reference, so they are unregistered at the end, before
    // those lists go away.
    const uint32_t a = bus->RegisterObserver(Core::Event::GameEventDef::RenderBlockTerrain, [&](Core::Event::GameEvent& e) {
        rendered.push_back(std::any_cast<int4>(e.Data()[0]));
    });
    const uint32_t b = bus->RegisterObserver(Core::Event::GameEventDef::DestroyRenderBlockTerrain,
                                             [&](Core::Event::GameEvent& e) { destroyed.push_back(std::any_cast<int4>(e.Data()[0])); });
    TerrainBlock block;
    // Version 3, with 256 values in each list for the 16 x 16 cells of the block.
    block.CreateTerrainExtendData().SurfaceData().SetupData(ObjectIdOf(2001, 1), 3, std::vector<uint8_t>(256, 1),
                                                             std::vector<uint64_t>(256, 0), std::vector<uint64_t>(256, 0));
    {
        // The inner scope ends the surface's life before the destroy event is checked, as that
        // event is expected when the surface goes away.
        SurfaceUnderTest surface;
        engine::GameObject* instance = SurfaceTemplate(rootObject->transform());
        surface.Adopt(instance, &world, {16, 32, 32, 48});
        surface.SetTerrainBlock(&block);
        surface.SetSurfaceSources(&proxy, nullptr);
        surface.OnApplyExtendData();
        surface.OnApplyExtendData();  // the same version: nothing
        ASSERT_NE(surface.SurfaceRenderer(), nullptr);
        EXPECT_EQ(surface.SurfaceRenderer()->PieceRebuilds(), 16);
        ASSERT_EQ(rendered.size(), 1u);
        // The event names the last cells themselves, while the object's box ends one past them:
        // {16, 32, 32, 48} becomes {16, 32, 31, 47}.
        EXPECT_EQ(rendered[0], (int4{16, 32, 31, 47}));
        EXPECT_FALSE(instance->transform()->Find(TerrainSurfaceInstanceObject::PlaceholderName)->gameObject()->activeSelf());
        block.TerrainExtendData()->SurfaceData().AddVersion();
        surface.OnApplyExtendData();
        EXPECT_EQ(surface.SurfaceRenderer()->PieceRebuilds(), 32);
        EXPECT_EQ(rendered.size(), 2u);

        // Each piece on its own cells: the origin counted once.
        const TerrainSurfacePieceRenderer& piece = surface.SurfaceRenderer()->Pieces()[5];  // first cell (20, 36)
        ASSERT_TRUE(piece.Mesh());
        const engine::Vector3 first = piece.Pos() + piece.Mesh()->vertices[0];
        const engine::Vector3 want = renderer.LogicPosToScreenPos({20, 36});
        EXPECT_NEAR(first.x, want.x, 1e-3);
        EXPECT_NEAR(first.y, want.y, 1e-3);
        // Cells inside a piece also go row by row, four to a row. Cell 5 is (1, 1), and with nine
        // vertices per cell its first one is number 45; added to (20, 36) this is (21, 37).
        const engine::Vector3 cell = piece.Pos() + piece.Mesh()->vertices[9 * 5];  // unit (1, 1)
        const engine::Vector3 want11 = renderer.LogicPosToScreenPos({21, 37});
        EXPECT_NEAR(cell.x, want11.x, 1e-3);
        EXPECT_NEAR(cell.y, want11.y, 1e-3);

        engine::Graphics::ClearRecords();
        surface.Update();
        EXPECT_EQ(engine::Graphics::meshDraws().size(), 16u);
        instance->SetActive(false);
        surface.Update();
        // The records were not cleared in between, so the same total of 16 means that the hidden
        // surface added nothing.
        EXPECT_EQ(engine::Graphics::meshDraws().size(), 16u);  // a hidden surface draws nothing
    }
    EXPECT_EQ(destroyed, (std::vector<int4>{{16, 32, 31, 47}}));
    bus->UnRegisterObserver(a);
    bus->UnRegisterObserver(b);
}

class ZonesUnderTest final : public TerrainForbiddenZoneInstanceObject {
public:
    // Sets the same fields as the surface's version above. The test calls it once per life on one
    // object, and the new instance then takes the place of the old.
    void Adopt(engine::GameObject* instance, WorldData* world, int4 aabb) {
        _instance = instance;
        _isoObject = instance->GetComponent<home::IsoObject>();
        _worldData = world;
        _data.data.aabb = aabb;
        _objectValid = true;
    }
};

TEST_F(WorldRendering, ZoneMarkersAreFedOncePerVersionAndAgainAfterReuse) {
    Build();
    TerrainBlock block;
    const ForbiddenZone zones[] = {{0, 0, static_cast<int32_t>(ForbiddenZoneState::Lock)},
                                   {8, 0, static_cast<int32_t>(ForbiddenZoneState::EnableUnLock)}};
    block.CreateTerrainExtendData().ForbiddenZoneData().SetupData(4, int4{0, 0, 16, 16}, zones);
    ZonesUnderTest o;
    // One object goes through two lives, each with a new instance and renderer. The block's
    // version is 4 in both, so just the reset on recycling can make the second life apply it.
    for (int life = 0; life < 2; ++life) {
        engine::GameObject* instance = engine::GameObject::Create("Zones");
        instance->AddComponent<IsoObject>();
        auto* r = instance->AddComponent<TerrainForbiddenZoneRenderer>();
        o.Adopt(instance, &world, {0, 0, 16, 16});
        o.SetTerrainBlock(&block);
        o.OnApplyExtendData();
        EXPECT_EQ(o.AppliedVersion(), 4);
        EXPECT_EQ(r->LockMarkers().size(), 2u);
        EXPECT_EQ(r->EnableUnlockMarkers().size(), 1u);
        // One zone instead of two, under the unchanged version 4. If the data were read again, the
        // lock markers would drop to one; two markers show that the version check stopped it.
        block.TerrainExtendData()->ForbiddenZoneData().SetupData(4, int4{0, 0, 16, 16}, std::span<const ForbiddenZone>(zones, 1));
        o.OnApplyExtendData();  // the same version: not fed again
        EXPECT_EQ(r->LockMarkers().size(), 2u);
        // Puts both zones back for the next life, which expects the same counts as the first.
        block.TerrainExtendData()->ForbiddenZoneData().SetupData(4, int4{0, 0, 16, 16}, zones);
        o.OnRecycle();  // reused: applied again although the version is the same
        EXPECT_EQ(o.AppliedVersion(), -1);
    }
}

// The two builds share a template and differ in their decoration index. The boxes put them in the
// block from 16 to 32, so the move below takes them out of the load box but not out of the unload
// box.
TEST_F(WorldRendering, ADecoratedObjectPutsItsDecorationInItsSlotAndRecyclesIt) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    const auto placed = PlaceTwoDecorated({1, 0}, {0, 0});
    const uint64_t decorated = placed.first, plain = placed.second;
    InstanceObject* withDecor = nullptr;
    InstanceObject* without = nullptr;
    G(ObjectBlockType::Build).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
        if (o->Data().data.objectId == decorated) withDecor = o;
        if (o->Data().data.objectId == plain) without = o;
    });
    ASSERT_NE(withDecor, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->DecorObject(), nullptr);  // index 0: no decoration
    ASSERT_NE(withDecor->DecorObject(), nullptr);
    ASSERT_TRUE(withDecor->DecorObject()->ObjectReady());
    ASSERT_NE(withDecor->DecorObject()->IsoObject(), nullptr);
    // The build's corner (20, 20) plus the slot (0.5, 0.25) from the template.
    const engine::Vector3 at = withDecor->DecorObject()->IsoObject()->position();
    EXPECT_FLOAT_EQ(at.x, 20.5f);
    EXPECT_FLOAT_EQ(at.y, 20.25f);
    // Out of view but kept: hidden with its decoration, which stays ready for its return.
    MoveTo({56, 56});
    ASSERT_EQ(G(ObjectBlockType::Build).Streaming().GetUnactivated(withDecor->Data().instanceId), withDecor);
    // The condition is asked directly with two boxes. The build from 20 to 22 does not touch the
    // first and lies within the second, where it must not be unloaded.
    EXPECT_TRUE(withDecor->UnloadCondition({48, 48, 64, 64}));  // no overlap, decoration ready
    EXPECT_FALSE(withDecor->UnloadCondition({16, 16, 32, 32}));
    EXPECT_TRUE(withDecor->DecorObject()->ObjectReady());
}

// A decoration index or slot past the template's lists makes no decoration;
// a foundation asked of a hidden object changes nothing; turning an object to
// the facing it has does not place it again.
TEST_F(WorldRendering, OutOfRangeDecorationsHiddenFoundationsAndTheSameFacingChangeNothing) {
    Build();
    ASSERT_TRUE(StepUntilReady());
    // The template has two decorations and one slot. The first build asks for decoration 9 in slot
    // 0, the second for decoration 1 in slot 9, so each goes past a different list.
    const auto placed = PlaceTwoDecorated({9, 0}, {1, 9});
    const uint64_t pastIndex = placed.first, pastSlot = placed.second;
    std::vector<InstanceObject*> shown;
    G(ObjectBlockType::Build).Streaming().ForEachActivated([&](uint64_t, InstanceObject* o) {
        if (o->Data().data.objectId == pastIndex || o->Data().data.objectId == pastSlot) shown.push_back(o);
    });
    ASSERT_EQ(shown.size(), 2u);
    for (InstanceObject* o : shown) {
        // The object itself is ready in spite of the bad index: a decoration that cannot be made
        // must not hold up its owner.
        EXPECT_TRUE(o->ObjectReady());
        EXPECT_EQ(o->DecorObject(), nullptr) << o->Data().data.objectId;
    }

    InstanceObject* o = shown[0];
    ASSERT_NE(o->IsoObject(), nullptr);
    tables::testing::TableFolder folder;
    folder.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{0, 2, true}}));
    FmBuildRestrictionAttributesManager attributes(folder.manager);
    world.SetBuildRestrictionAttributesManager(&attributes);
    // The same request is made twice, hidden and then shown. The attributes are equal in both
    // cases, so display is what makes the difference.
    o->SetDisplay(false);
    o->Foundation(true);
    EXPECT_FALSE(o->Foundation());
    o->SetDisplay(true);
    o->Foundation(true);
    EXPECT_TRUE(o->Foundation());  // shown, the row asks for one
    world.SetBuildRestrictionAttributesManager(nullptr);

    const ObjectFlipDirection facing = o->FlipDirection();
    const engine::Vector3 before = o->IsoObject()->position();
    // Moved by hand to a place its record does not give. Had the same facing placed the object
    // again, x would be back at its old value.
    o->IsoObject()->SetPosition({before.x + 3, before.y, before.z});
    o->SetFlip(facing);
    EXPECT_FLOAT_EQ(o->IsoObject()->position().x, before.x + 3);
    EXPECT_EQ(o->FlipDirection(), facing);

    // A box without width or depth, or an iso object without height, keeps a
    // size of 0.1 on that side; the other sides are the box's.
    o->IsoObject()->SetSize({1, 1, 0});
    // Width is 4 - 4 = 0 and becomes 0.1, depth is 6 - 4 = 2 and stays, and the height of 0
    // becomes 0.1.
    o->SetSize({4, 4, 4, 6});
    EXPECT_FLOAT_EQ(o->IsoObject()->size().x, 0.1f);
    EXPECT_FLOAT_EQ(o->IsoObject()->size().y, 2.0f);
    EXPECT_FLOAT_EQ(o->IsoObject()->size().z, 0.1f);
    // Width is 7 - 4 = 3, while depth is 3 - 4 = -1 and becomes 0.1. A negative side is thus
    // raised to the minimum and not turned into its absolute value.
    o->SetSize({4, 4, 7, 3});  // an inverted box too
    EXPECT_FLOAT_EQ(o->IsoObject()->size().x, 3.0f);
    EXPECT_FLOAT_EQ(o->IsoObject()->size().y, 0.1f);
}

}  // namespace world_renderer_test
}  // namespace
}  // namespace home
