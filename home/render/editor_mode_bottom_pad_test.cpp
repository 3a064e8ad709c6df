/*
 * Runs the pad against stub queries that return whatever a test has set, without looking at the
 * box asked for. The stub gives no answer stamp, so each UpdateMesh checks afresh and a test can
 * change buildings, zones or surface between two calls. The tests cover colours, queues and draw
 * counts, then the surface, zone, road and table rules. The last one compares a pad that is moved
 * step by step with one built anew at each place.
 */
#include "home/render/editor_mode_bottom_pad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "home/render/world_renderer.h"
#include "home/terrain/testing/terrain_grid_fixture.h"
#include "home/world_data/world_data.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace editor_mode_bottom_pad_test {

// A ground world all unlocked, with buildings and zones a test sets.
class Queries final : public IBottomPadQueries {
public:
    std::vector<InstanceObjData> builds;
    // The pad blocks cells outside every zone, so by default one unlocked zone covers cells 0 to
    // 63 on both axes.
    std::vector<ForbiddenZoneInstance> zones{Zone()};
    static ForbiddenZoneInstance Zone() {
        ForbiddenZoneInstance z;
        z.zone.state = static_cast<int32_t>(ForbiddenZoneState::Unlock);
        z.aabb = {0, 0, 64, 64};
        z.instanceId = 1;
        return z;
    }
    // The pad takes 0 as water, 255 as no surface and other values as ground.
    uint8_t surface = 1;
    // Buildings are returned even when they lie outside the box, so the pad's own test per cell
    // has to sort them out.
    void QueryArea(ObjectBlockType, int4, std::vector<InstanceObjData>& out) const override { out = builds; }
    void QueryForbiddenZone(int4, std::vector<ForbiddenZoneInstance>& out) const override { out = zones; }
    void QueryTerrainSurfaceType(int4 b, std::vector<uint8_t>& out) const override {
        // One entry per cell, as the pad indexes the answer by cell: 2 * 3 = 6 for the default
        // box.
        out.assign(static_cast<size_t>((b.z - b.x) * (b.w - b.y)), surface);
    }
};

// Gives each test a pad with its template set and a preview node, but nothing loaded yet: a test
// calls ReLoad itself once its queries are arranged.
class BottomPad : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A unit quad of four vertices, so the vertex counts below are tiles times four.
        tile = std::make_shared<engine::Mesh>();
        tile->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        tile->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        tile->triangles = {0, 1, 2, 0, 2, 3};
        tile->RecalculateBounds();
        // Without a renderer each tile lies at its plain cell coordinates and no world attributes
        // are found; without a terrain proxy roads play no part.
        pad.Init(nullptr, &modifier, &queries, nullptr, nullptr, nullptr);
        pad.Mesh(tile);
        node = engine::GameObject::Create("Preview")->transform();
        edit.aabb = {10, 10, 12, 13};  // 2 x 3 cells
        // The id a building record must carry to be taken for the object itself.
        edit.instanceId = 77;
        edit.isoTransform = node;
    }
    std::shared_ptr<engine::Mesh> tile;
    MeshModifier modifier;
    Queries queries;
    EditorModeBottomPad pad;
    EditObject edit;
    engine::Transform* node = nullptr;
};

TEST_F(BottomPad, FreeIsGreenOn4900AndOneBlockedCellTurnsItRedOn5000) {
    // The object's own record never blocks.
    queries.builds.push_back({{0, 1, {10, 10, 12, 13}}, 77, ObjectBlockType::Build});
    pad.ReLoad(&edit);
    std::ostringstream at;
    at << "BottomPadPos: " << node->position();
    EXPECT_TRUE(log_.Contains(at.str()));
    // One flag for each cell of the 2 x 3 box.
    ASSERT_EQ(pad.Collisions().size(), 6u);
    EXPECT_FALSE(pad.HasCollision());
    EXPECT_EQ(pad.TileMaterial().renderQueue, EditorModeBottomPad::kFreeQueue);
    EXPECT_EQ(pad.LargeMesh().vertexCount(), 6 * 4);
    EXPECT_EQ(pad.LargeMesh().colors[0], engine::Color(0, 1, 0, 0.4f));
    EXPECT_EQ(pad.ShadowMesh().colors[0], engine::Color(0, 0, 0, 0.4f));
    // Four arrows, each a copy of the template quad.
    EXPECT_EQ(pad.ArrowMesh().vertexCount(), 4 * 4);

    // Another building on cell (11, 12): the last cell in x-outer, y-inner order.
    queries.builds.push_back({{0, 2, {11, 12, 13, 14}}, 78, ObjectBlockType::Build});
    // No ReLoad is needed for the new building to be seen, as without a stamp no answers are kept.
    pad.UpdateMesh();
    // Cell (11, 12) lands at (11 - 10) * 3 + (12 - 10) = 5. The rest of the building lies outside
    // the pad and changes nothing.
    EXPECT_EQ(pad.Collisions(), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_TRUE(pad.HasCollision());
    EXPECT_EQ(pad.TileMaterial().renderQueue, EditorModeBottomPad::kBlockedQueue);
    // The first vertex of tile 5, at four vertices a tile.
    EXPECT_EQ(pad.LargeMesh().colors[5 * 4], engine::Color(1, 0, 0, 0.4f));
    EXPECT_EQ(pad.LargeMesh().vertices[0].z, -0.5f);  // the whole pad sinks while blocked

    // Drops earlier records, so that the count below belongs to this one Update.
    engine::Graphics::ClearRecords();
    pad.Update();
    // Tiles, shadow and arrows, one draw for each mesh.
    EXPECT_EQ(engine::Graphics::meshDraws().size(), 3u);
    pad.Release();
    EXPECT_FALSE(pad.Valid());
    EXPECT_FALSE(pad.HasCollision());
    // After Release nothing more is drawn, so the count stays at three.
    pad.Update();
    EXPECT_EQ(engine::Graphics::meshDraws().size(), 3u);
}

// Every cell gets the same surface and the same zone, so a single expected flag describes the
// whole pad.
TEST_F(BottomPad, SurfaceRulesAndLockedZonesBlockCells) {
    struct Case {
        uint8_t surface;
        std::optional<BottomPadRules> rules;
        ForbiddenZoneState zone;
        bool blocked;
    };
    const Case cases[] = {
        {1, std::nullopt, ForbiddenZoneState::Unlock, false},
        {255, std::nullopt, ForbiddenZoneState::Unlock, true},          // no surface
        {0, BottomPadRules{5, true}, ForbiddenZoneState::Unlock, true},  // ground only, on water
        {0, BottomPadRules{1, true}, ForbiddenZoneState::Unlock, false}, // water only, on water
        {1, BottomPadRules{1, true}, ForbiddenZoneState::Unlock, true},
        {0, BottomPadRules{11111, true}, ForbiddenZoneState::Unlock, false},
        {1, std::nullopt, ForbiddenZoneState::Lock, true},
        {1, std::nullopt, ForbiddenZoneState::UnlockConfirm, true},
    };
    // ReLoad replaces the rules on each turn, so a row without rules does not inherit those of the
    // row before.
    for (const Case& c : cases) {
        queries.surface = c.surface;
        queries.zones[0].zone.state = static_cast<int32_t>(c.zone);
        pad.ReLoad(&edit, c.rules);
        EXPECT_EQ(pad.HasCollision(), c.blocked) << int(c.surface) << " " << static_cast<int>(c.zone);
    }
    queries.zones.clear();  // outside every zone
    queries.surface = 1;
    pad.ReLoad(&edit);
    EXPECT_TRUE(pad.HasCollision());
}

// Covers both outcomes of the road lookup as well as rows where the road could not change the
// answer and is not asked for.
TEST_F(BottomPad, ARoadCellFollowsTheSidewalkRuleInsteadOfTheGroundRule) {
    terrain_testing::GridProxy roads;
    // A second Init, only to hand the pad a road source.
    pad.Init(nullptr, &modifier, &queries, nullptr, nullptr, &roads);
    pad.Mesh(tile);
    struct Case {
        uint8_t surface;
        BottomPadRules rules;
        bool road, blocked;
    };
    // In the fourth row water fails the ground-only rule, but the road is allowed and clears the
    // cells. In the sixth the sidewalk rule is off, so the cells are blocked with or without the
    // road.
    const Case cases[] = {
        {1, {0, true}, true, false},   // anywhere, sidewalk allowed
        {1, {0, false}, true, true},   // no sidewalk: the road blocks
        {1, {0, false}, false, false},
        {0, {5, true}, true, false},   // ground only: a road over water carries it
        {0, {5, true}, false, true},
        {0, {5, false}, true, true},
        {1, {1, true}, true, false},   // water only: a road on ground carries it
        {1, {1, true}, false, true},
        {1, {1, false}, false, true},
        {0, {1, false}, false, false},
    };
    for (const Case& c : cases) {
        // Roads of the previous row would otherwise stay under the pad.
        roads.ids.clear();
        if (c.road)
            for (int32_t x = edit.aabb.x; x < edit.aabb.z; ++x)
                for (int32_t y = edit.aabb.y; y < edit.aabb.w; ++y) roads.ids[{x, y}] = 1;
        queries.surface = c.surface;
        pad.ReLoad(&edit, c.rules);
        EXPECT_EQ(pad.HasCollision(), c.blocked)
            << int(c.surface) << " ground " << c.rules.ground << " sidewalk " << c.rules.sidewalk << " road " << c.road;
    }
}

// The pad reaches the attributes through the renderer's world on each ReLoad, so a manager set
// later takes effect at the next one.
TEST_F(BottomPad, WithoutGivenRulesTheWorldsPlacementAttributesDecide) {
    WorldData world;  // not started
    WorldRenderer renderer;
    renderer.Init(&world, nullptr, nullptr, nullptr);
    pad.Init(&renderer, &modifier, &queries, nullptr, nullptr, nullptr);
    pad.Mesh(tile);
    tables::testing::TableFolder folder;
    // Config 7 stands on water only; every other object anywhere.
    folder.Put(FmBuildRestrictionAttributesManager::TableName, tables::samples::Restrictions({{7, 1, true}}));
    FmBuildRestrictionAttributesManager attributes(folder.manager);
    // The row is found by config id, which ReLoad unpacks from the object id, so the test has to
    // pack it first.
    edit.objectId = Utility::PackConfigObjectIdToObjectId(7);
    pad.ReLoad(&edit);
    EXPECT_FALSE(pad.HasCollision());  // no manager yet: anything goes
    world.SetBuildRestrictionAttributesManager(&attributes);
    pad.ReLoad(&edit);
    EXPECT_TRUE(pad.HasCollision());  // ground under a water-only object
    edit.objectId = Utility::PackConfigObjectIdToObjectId(8);
    pad.ReLoad(&edit);
    EXPECT_FALSE(pad.HasCollision());  // no row
    // Object 8 has no row, so the block can only come from the rules passed in.
    pad.ReLoad(&edit, BottomPadRules{1, true});
    EXPECT_TRUE(pad.HasCollision());  // given rules win
    renderer.Dispose();
}

// Compares bytes rather than values, so 0 and -0 count as different. It suits only element types
// without padding. Empty vectors skip memcmp, since their data pointer may be null.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameMesh(const engine::Mesh& got, const engine::Mesh& want, const char* step) {
    EXPECT_TRUE(SameBits(got.vertices, want.vertices)) << step;
    EXPECT_TRUE(SameBits(got.uv, want.uv)) << step;
    EXPECT_TRUE(SameBits(got.colors, want.colors)) << step;
    EXPECT_EQ(got.triangles, want.triangles) << step;
    // The bounds are wrapped in vectors of one element to go through the same byte comparison.
    EXPECT_TRUE(SameBits(std::vector<engine::Bounds>{got.bounds}, {want.bounds})) << step;
    EXPECT_EQ(got.layout.size(), want.layout.size()) << step;
    EXPECT_EQ(got.subMesh.indexCount, want.subMesh.indexCount) << step;
    EXPECT_EQ(got.indexFormat, want.indexFormat) << step;
}

// Each move of the kept pad rewrites only what changed; its tiles must be
// exactly those a pad built afresh at the same place draws.
TEST_F(BottomPad, AMovedPadDrawsTheMeshAFreshPadBuildsThere) {
    auto other = std::make_shared<engine::Mesh>();  // as many vertices, another shape and order
    other->vertices = {{-0.5f, 0.25f, 0.1f}, {0.5f, 0.25f, 0}, {0.5f, -0.75f, 0}, {-0.5f, -0.75f, 0.2f}};
    other->uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    other->triangles = {0, 2, 1, 0, 3, 2};
    other->RecalculateBounds();
    // Occupies the single cell (15, 12).
    const InstanceObjData blocker{{0, 2, {15, 12, 16, 13}}, 78, ObjectBlockType::Build};
    struct Step {
        const char* name;
        int4 aabb;
        bool blocker, flip;
        std::shared_ptr<engine::Mesh> templ;  // none: unchanged
    };
    // The second and third steps are both blocked, but the red tile moves from index 1 * 3 + 1 = 4
    // to 1 * 3 + 0 = 3, so two tiles change colour while the rest stay. The larger object goes
    // from six tiles to nine and therefore flips.
    const Step steps[] = {
        {"free cell", {12, 11, 14, 14}, false, false, nullptr},
        {"blocked cell", {14, 11, 16, 14}, true, false, nullptr},
        {"blocked, another cell", {14, 12, 16, 15}, true, false, nullptr},
        {"free again", {11, 10, 13, 13}, true, false, nullptr},
        {"larger object", {11, 10, 14, 13}, true, true, nullptr},
        {"larger object moved onto the block", {13, 10, 16, 13}, true, false, nullptr},
        {"another template", {13, 10, 16, 13}, true, false, other},
        {"another template, moved", {10, 10, 13, 13}, false, false, nullptr},
    };
    // The node stands at the corner of the box, in whole numbers. Small whole floats add and
    // subtract exactly, so shifted positions can match fresh ones bit for bit.
    node->SetPosition({10, 10, 0});
    pad.ReLoad(&edit);
    std::shared_ptr<engine::Mesh> templ = tile;
    for (const Step& s : steps) {
        queries.builds.clear();
        if (s.blocker) queries.builds.push_back(blocker);
        // The preview moves with its box; a new size is laid out afresh, as a flip is.
        node->SetPosition({static_cast<float>(s.aabb.x), static_cast<float>(s.aabb.y), 0});
        edit.aabb = s.aabb;
        if (s.templ) {
            templ = s.templ;
            // Setting a template also clears the record of built tiles, so the next update writes
            // the whole mesh again.
            pad.Mesh(templ);
        }
        if (s.flip)
            pad.Flip();
        else
            pad.UpdateMesh();
        // The fresh pad has its own modifier and so shares no mesh-building state with the kept
        // one.
        MeshModifier freshModifier;
        EditorModeBottomPad fresh;
        fresh.Init(nullptr, &freshModifier, &queries, nullptr, nullptr, nullptr);
        fresh.Mesh(templ);
        fresh.ReLoad(&edit);
        // Every step's box includes row 12 and starts at or before column 15, so reaching past x =
        // 15 is enough to cover the blocker.
        EXPECT_EQ(pad.HasCollision(), s.blocker && s.aabb.z > 15) << s.name;
        ExpectSameMesh(pad.LargeMesh(), fresh.LargeMesh(), s.name);
    }
}

}  // namespace editor_mode_bottom_pad_test
}  // namespace
}  // namespace home
