/*
 * Checks the zone markers at two levels: the matrices SetData builds, and the draws UpdateRender
 * records in engine::Graphics. One test sets the assets by hand and covers the choice by state,
 * box and version limit; the other builds objects from a JSON tree and loads their assets by name.
 * The draw records are cleared before each counted update, so a count covers a single frame.
 */
#include "home/render/terrain_forbidden_zone_renderer.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/object_tree.h"
#include "engine/transform.h"
#include "engine/testing/engine_fixture.h"
#include "home/render/render_kinds.h"
#include "home/world_data/world_data.h"

namespace home {
namespace {
namespace terrain_forbidden_zone_renderer_test {

// Stands in for the link manager with a rule that is easy to aim at: a cell is version limited
// exactly when its x is 40.
class Links final : public TerrainForbiddenZoneLinkManager {
public:
    bool GetLFZEnableUnlock(int2) override { return false; }
    bool IsVersionLimit(int2 p) override { return p.x == 40; }
};

// Builds a zone whose box starts at (x, y) and spans size cells each way. The id stays distinct
// and above zero for y from 0 to 999: (0, 0) gives 1 and (10, 20) gives 10021.
ForbiddenZoneInstance Zone(int32_t x, int32_t y, ForbiddenZoneState s, int32_t size = 3) {
    ForbiddenZoneInstance z;
    z.zone = {x, y, static_cast<int32_t>(s)};
    z.aabb = {x, y, x + size, y + size};
    z.instanceId = static_cast<uint64_t>(x * 1000 + y + 1);
    return z;
}

class ZoneMarkers : public engine::testing::EngineTest {};

TEST_F(ZoneMarkers, MarkersByStateInsideTheBoxAndNoneWhenVersionLimited) {
    WorldData world;  // not started: its setting maps cells one to one
    Links links;
    world.SetForbiddenZoneLinkManager(&links);
    auto* r = engine::GameObject::Create("Zones")->AddComponent<TerrainForbiddenZoneRenderer>();
    r->templateMesh = std::make_shared<engine::Mesh>();
    r->enableUnlockTemplate = std::make_shared<engine::Mesh>();
    r->material = std::make_shared<engine::Material>("lock");
    r->enableUnlockMaterial = std::make_shared<engine::Material>("enable");
    r->unlockConfirmMaterial = std::make_shared<engine::Material>("confirm");
    // The layer differs from the default 0, so the check on the recorded draw shows that this
    // value reached the draw call.
    r->SetLayerId(7, &world);
    InstanceObjData obj;
    obj.data.aabb = {0, 0, 48, 48};
    const std::vector<ForbiddenZoneInstance> zones = {
        Zone(10, 20, ForbiddenZoneState::EnableUnLock),  // a lock marker and a centre marker at (11, 21)
        Zone(0, 0, ForbiddenZoneState::Lock),
        Zone(48, 8, ForbiddenZoneState::UnlockConfirm),  // min corner on the box's max edge: drawn
        Zone(49, 8, ForbiddenZoneState::Lock),           // outside
        Zone(8, 8, ForbiddenZoneState::Unlock),
        Zone(16, 16, ForbiddenZoneState::Unlocking),
        Zone(40, 0, ForbiddenZoneState::Lock),  // version limited
    };
    // With no iso world the markers stay at the setting's world positions, which lets the test
    // compute the expected centre itself.
    r->SetData(obj, nullptr, world.Setting(), zones);
    // The two are the zones at (10, 20) and (0, 0). The other Lock zones drop out, (49, 8) because
    // 49 is past the box's 48 and (40, 0) through the version limit.
    EXPECT_EQ(r->LockMarkers().size(), 2u);
    ASSERT_EQ(r->EnableUnlockMarkers().size(), 1u);
    EXPECT_EQ(r->UnlockConfirmMarkers().size(), 1u);
    const engine::Vector3 centre = r->EnableUnlockMarkers()[0].GetPosition();
    const float2 want = world.Setting().LogicGridToWorldPos(float2{11, 21});
    EXPECT_EQ(centre.x, want.x);
    EXPECT_EQ(centre.y, want.y);

    engine::Graphics::ClearRecords();
    r->UpdateRender();
    EXPECT_EQ(engine::Graphics::meshDraws().size(), 2u);  // without the extended range: centres only
    world.DisplayExtendedRange(true);
    engine::Graphics::ClearRecords();
    r->UpdateRender();
    // Two lock markers join the centre of (10, 20) and the centre of (48, 8). The markers were not
    // rebuilt in between, so the range flag acts at draw time.
    ASSERT_EQ(engine::Graphics::meshDraws().size(), 4u);
    EXPECT_EQ(engine::Graphics::meshDraws()[0].layer, 7);
    // An empty list keeps what is shown.
    r->SetData(obj, nullptr, world.Setting(), {});
    EXPECT_EQ(r->LockMarkers().size(), 2u);
    // The link manager is a local declared after the world and so is destroyed before it;
    // detaching it leaves the world no pointer to a dead object.
    world.SetForbiddenZoneLinkManager(nullptr);
}

// The five assets come from the template by name; a zone object whose
// template lacks the lock marker's mesh draws nothing at all, its centre
// markers included.
TEST_F(ZoneMarkers, TheTemplateNamesTheMarkersAndWithoutTheLockMeshNothingIsDrawn) {
    // The tree below names its component type as a string, so the render kinds are registered
    // before it is checked and built.
    RegisterRenderComponentKinds();
    const std::string quad = R"({"vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "triangles": [0, 1, 2]})";
    // The reader answers from memory by suffix alone: the same single triangle for a .mesh name,
    // an empty JSON object for a .mat name, and nothing for other names.
    HomeContentReader reader([&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        if (name.ends_with(".mesh")) return std::vector<uint8_t>(quad.begin(), quad.end());
        if (name.ends_with(".mat")) return std::vector<uint8_t>{'{', '}'};
        return std::nullopt;
    });
    // The second child leaves out "template", so its lock mesh name stays empty and loading skips
    // that slot. It also has no confirm material.
    auto tree = nlohmann::json::parse(R"({"name": "Zones", "children": [
        {"name": "Whole", "components": ["TerrainForbiddenZoneRenderer"],
         "fields": {"TerrainForbiddenZoneRenderer": {"template": "Zone/Lock.mesh", "material": "Zone/Lock.mat",
             "enableUnlockTemplate": "Zone/Centre.mesh", "enableUnlockMaterial": "Zone/Enable.mat",
             "unlockConfirmMaterial": "Zone/Confirm.mat"}}},
        {"name": "NoLockMesh", "components": ["TerrainForbiddenZoneRenderer"],
         "fields": {"TerrainForbiddenZoneRenderer": {"material": "Zone/Lock.mat",
             "enableUnlockTemplate": "Zone/Centre.mesh", "enableUnlockMaterial": "Zone/Enable.mat"}}}]})");
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(errors.empty()) << errors[0];
    engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
    auto rendererOf = [&](const char* name) {
        return root->transform()->Find(name)->gameObject()->GetComponent<TerrainForbiddenZoneRenderer>();
    };
    WorldData world;
    world.DisplayExtendedRange(true);
    InstanceObjData obj;
    obj.data.aabb = {0, 0, 48, 48};
    const std::vector<ForbiddenZoneInstance> zones = {Zone(10, 20, ForbiddenZoneState::EnableUnLock),
                                                      Zone(0, 0, ForbiddenZoneState::UnlockConfirm)};
    // Both objects get the same zones, world and layer, so a difference in what they draw comes
    // from their assets alone.
    for (const char* name : {"Whole", "NoLockMesh"}) {
        TerrainForbiddenZoneRenderer* r = rendererOf(name);
        r->LoadContentAssets(reader);
        r->SetLayerId(3, &world);
        r->SetData(obj, nullptr, world.Setting(), zones);
    }
    TerrainForbiddenZoneRenderer* whole = rendererOf("Whole");
    ASSERT_NE(whole->material, nullptr);
    EXPECT_EQ(whole->material->name, "Zone/Lock.mat");
    EXPECT_EQ(whole->enableUnlockMaterial->name, "Zone/Enable.mat");
    EXPECT_EQ(whole->unlockConfirmMaterial->name, "Zone/Confirm.mat");
    ASSERT_NE(whole->templateMesh, nullptr);
    // Three vertices match the JSON handed out above, which shows that the mesh was parsed and not
    // merely created.
    EXPECT_EQ(whole->templateMesh->vertexCount(), 3);
    engine::Graphics::ClearRecords();
    whole->UpdateRender();
    // The EnableUnLock zone gives a lock marker and a centre, the UnlockConfirm zone only a
    // centre: 2 + 1 = 3.
    ASSERT_EQ(engine::Graphics::meshDraws().size(), 3u);  // a lock marker and two centres
    // The indices rely on the drawing order: lock markers first, then the EnableUnLock centres,
    // then the UnlockConfirm ones.
    EXPECT_EQ(engine::Graphics::meshDraws()[0].material->name, "Zone/Lock.mat");
    EXPECT_EQ(engine::Graphics::meshDraws()[2].material->name, "Zone/Confirm.mat");

    TerrainForbiddenZoneRenderer* bare = rendererOf("NoLockMesh");
    EXPECT_EQ(bare->templateMesh, nullptr);
    // The centre marker is built although the lock mesh is missing, so the empty draw list below
    // comes from the check made when drawing.
    EXPECT_EQ(bare->EnableUnlockMarkers().size(), 1u);
    engine::Graphics::ClearRecords();
    bare->UpdateRender();
    EXPECT_TRUE(engine::Graphics::meshDraws().empty());
    engine::Object::DestroyImmediate(root);
}

}  // namespace terrain_forbidden_zone_renderer_test
}  // namespace
}  // namespace home
