#include "home/render/terrain_forbidden_zone_renderer.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/testing/engine_fixture.h"
#include "home/world_data/world_data.h"

namespace home {
namespace {
namespace terrain_forbidden_zone_renderer_test {

class Links final : public TerrainForbiddenZoneLinkManager {
public:
    bool GetLFZEnableUnlock(int2) override { return false; }
    bool IsVersionLimit(int2 p) override { return p.x == 40; }
};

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
    r->SetData(obj, nullptr, world.Setting(), zones);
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
    ASSERT_EQ(engine::Graphics::meshDraws().size(), 4u);
    EXPECT_EQ(engine::Graphics::meshDraws()[0].layer, 7);
    // An empty list keeps what is shown.
    r->SetData(obj, nullptr, world.Setting(), {});
    EXPECT_EQ(r->LockMarkers().size(), 2u);
    world.SetForbiddenZoneLinkManager(nullptr);
}

}  // namespace terrain_forbidden_zone_renderer_test
}  // namespace
}  // namespace home
