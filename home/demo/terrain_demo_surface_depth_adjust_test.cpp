// The demo surface sinks to height -0.03, keeping x and y; a set iso object
// wins over the own one.

#include "home/demo/terrain_demo_surface_depth_adjust.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"

namespace home {
namespace {
namespace terrain_demo_surface_depth_adjust_test {

class TerrainDemoSurfaceDepthAdjustTest : public engine::testing::EngineTest {};

// One frame drives three cases: a component that finds the iso object on its own node, one that is
// handed another node's, and one that has none.
TEST_F(TerrainDemoSurfaceDepthAdjustTest, SinksTheOwnOrTheGivenIsoObject) {
    auto* world = engine::GameObject::Create("world")->AddComponent<IsoWorld>();
    auto* own = engine::GameObject::Create("surface");
    own->transform()->SetParent(world->transform());
    auto* ownIso = own->AddComponent<IsoObject>();
    ownIso->SetPosition({4, 5, 1});
    std::vector<engine::Vector3> moves;
    // Hooked up after the first SetPosition, so moves holds only what the frame itself causes.
    ownIso->onChangePosition = [&](engine::Vector3 p) { moves.push_back(p); };
    own->AddComponent<TerrainDemoSurfaceDepthAdjust>();

    auto* other = engine::GameObject::Create("other");
    other->transform()->SetParent(world->transform());
    auto* otherIso = other->AddComponent<IsoObject>();
    otherIso->SetPosition({1, 2, 3});
    auto* holder = engine::GameObject::Create("holder");
    auto* holderIso = holder->AddComponent<IsoObject>();
    holderIso->SetPosition({0, 0, 2});
    // Must be set before the frame runs, since Start searches the own node only while this pointer
    // is null.
    holder->AddComponent<TerrainDemoSurfaceDepthAdjust>()->_isoObject = otherIso;

    // With no iso object Start has to return early; getting through the frame is the whole check.
    engine::GameObject::Create("nothing")->AddComponent<TerrainDemoSurfaceDepthAdjust>();
    engine::FrameDriver::RunFrame(0.02f);

    EXPECT_EQ(ownIso->position(), (engine::Vector3{4, 5, -0.03f}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(otherIso->position(), (engine::Vector3{1, 2, -0.03f}));
    // The holder's own object keeps height 2, which shows that the given one was used instead of
    // it, not along with it.
    EXPECT_EQ(holderIso->position(), (engine::Vector3{0, 0, 2}));
    // The node follows the new height.
    engine::Vector2 s = world->IsoToScreen({4, 5, -0.03f});
    EXPECT_NEAR(own->transform()->position().y, s.y, 1e-3f);
}

}  // namespace terrain_demo_surface_depth_adjust_test
}  // namespace
}  // namespace home
