/*
 * Drives the control against a fake world whose journal records each renderer fetch and each
 * switch on or off, in order. Tests set the world's styles, objects and table rows, then compare
 * the journal and the control's ids. Most use the fixture's own control, stepped by hand; the
 * script and registry tests use the one from the singleton registry.
 */
#include "ui/effects/furniture_twinkle_control.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_fixture.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/effects/effect_lua_bindings.h"
#include "ui/effects/testing/twinkle_world.h"

namespace {
namespace furniture_twinkle_control_test {

// As used here, the second argument is the area and the fourth the node. The fifth differs between
// two styles of the same node.
constexpr auto CreateFid = &storyworld::IsometricSceneUtility::CreateFid;
using Journal = std::vector<std::string>;

class TwinkleTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FurnitureTwinkleControl::World = &world;
    }
    void TearDown() override {
        // World is static and points into the fixture, so it must be reset before the fixture goes
        // away.
        FurnitureTwinkleControl::World = nullptr;
        EngineTest::TearDown();
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            // The frame runs first because Update reads the delta time that it sets.
            engine::FrameDriver::RunFrame(dt);
            control.Update();
        }
    }
    effects_testing::TwinkleWorld world;
    FurnitureTwinkleControl control;
};

TEST_F(TwinkleTest, SingleHighlightDecodesItsNodeAndSwitchesThePreviousOneOff) {
    const int64_t a = CreateFid(1, 3, 0, 12, 2, 0), a2 = CreateFid(1, 3, 0, 12, 3, 0), b = CreateFid(1, 3, 0, 40, 1, 0);
    world.styles[{3, 12}] = a;
    world.styles[{3, 40}] = b;
    world.objects = {a, a2, b};
    control.OpenFurnitureTwinkle(a);
    EXPECT_EQ(control.areaId, 3);
    EXPECT_EQ(control.fn, 12);
    EXPECT_EQ(control._preFId, a);
    control.OpenFurnitureTwinkle(a);  // re-opening blinks again
    control.OpenFurnitureTwinkle(b);
    const std::string sa = std::to_string(a), sb = std::to_string(b);
    // Reopening a gives an off and then a fresh on, and opening b switches a off before b comes
    // on.
    EXPECT_EQ(world.journal, (Journal{"renderers " + sa, "on " + sa, "off " + sa, "renderers " + sa, "on " + sa,
                                      "off " + sa, "renderers " + sb, "on " + sb}));
    // A style change on the node blinks the new object within half a second.
    control.OpenFurnitureTwinkle(a);
    world.journal.clear();
    world.styles[{3, 12}] = a2;
    // Four frames add up to 0.4 s, short of the 0.5 s interval. The fifth triggers the refresh and
    // the sixth starts counting again.
    Frames(4, 0.1f);
    EXPECT_TRUE(world.journal.empty());
    Frames(2, 0.1f);
    EXPECT_EQ(world.journal, (Journal{"renderers " + std::to_string(a2), "on " + std::to_string(a2)}));
    control.CloseFurnitureTwinkle();
    EXPECT_EQ(world.journal.back(), "off " + std::to_string(a2));
    EXPECT_EQ(control._curFId, 0);
}

// The scripts open and close a node's blink through the registry's control.
TEST_F(TwinkleTest, ScriptsOpenAndCloseABlinkThroughTheRegistrysControl) {
    // The registry's control is a different object from the fixture's, but both reach the fake
    // world through the static World pointer.
    const int64_t a = CreateFid(1, 3, 0, 12, 2, 0);
    world.styles[{3, 12}] = a;
    world.objects = {a};
    Lua::Env lua;
    ui::InstallEffectBindings(lua);
    lua.Global().Set("fid", a);
    lua.DoString("CS.FurnitureTwinkleControl.Instance:OpenFurnitureTwinkle(fid) blinking = CS.FurnitureTwinkleControl.Instance._curFId");
    EXPECT_EQ(lua.Global().Get<int64_t>("blinking"), a);
    lua.DoString("CS.FurnitureTwinkleControl.Instance:CloseFurnitureTwinkle()");
    const std::string sa = std::to_string(a);
    EXPECT_EQ(world.journal, (Journal{"renderers " + sa, "on " + sa, "off " + sa}));
    // Removing the instance keeps it from carrying over into later tests.
    Global::Singleton::RemoveInstance<FurnitureTwinkleControl>();
}

TEST_F(TwinkleTest, AMissingStyleObjectIsRetriedEveryHalfSecond) {
    const int64_t a = CreateFid(1, 3, 0, 12, 2, 0);
    world.styles[{3, 12}] = a;
    control.OpenFurnitureTwinkle(a);
    // The requested id is kept although no object was found, and that keeps Update refreshing. A
    // _preFId of 0 shows that nothing has been switched on yet.
    EXPECT_EQ(control._curFId, a);
    EXPECT_EQ(control._preFId, 0);
    Frames(4, 0.1f);
    world.objects.insert(a);
    EXPECT_TRUE(world.journal.empty());
    // This fifth frame completes the half second, and the object added just before is now found.
    Frames(1, 0.1f);
    EXPECT_EQ(world.journal, (Journal{"renderers " + std::to_string(a), "on " + std::to_string(a)}));
}

TEST_F(TwinkleTest, AWorldUnloadClearsTheHighlightWithoutTouchingAttachments) {
    const int64_t a = CreateFid(1, 3, 0, 12, 2, 0);
    world.styles[{3, 12}] = a;
    world.objects = {a};
    control.OpenFurnitureTwinkle(a);
    world.journal.clear();
    // The next Update sees the stopped world and closes the highlight; the empty journal proves
    // that no off call was made.
    world.running = false;
    Frames(1, 0.1f);
    EXPECT_EQ(control._curFId, 0);
    EXPECT_TRUE(world.journal.empty());
}

TEST_F(TwinkleTest, GroupSkipsFidsMissingFromTheTablesAndWaitsForThePatchLoad) {
    const int64_t a = CreateFid(1, 3, 0, 12, 2, 0), b = CreateFid(1, 4, 0, 7, 1, 0), missing = CreateFid(1, 3, 0, 99, 1, 0);
    world.styles[{3, 12}] = a;
    world.styles[{4, 7}] = b;
    // The missing fid does have an object, so it is the absent table row alone that keeps it out
    // of the group.
    world.objects = {a, b, missing};
    world.tableFids = {a, b};
    const std::vector<int64_t> first{a, missing};
    control.OpenFurnitureGroupTwinkle(first);
    EXPECT_EQ(control._twinkleGroup.size(), 1u);
    control.OpenFurnitureGroupTwinkleAfterEndPatchLoadAsset({b});
    // The second request is only waiting, so the group still holds just the first furniture until
    // the patch load ends.
    EXPECT_EQ(control._twinkleGroup.size(), 1u);
    world.EndPatchLoad(3);
    EXPECT_EQ(control._twinkleGroup.size(), 2u);
    EXPECT_TRUE(world.listeners.empty());
    EXPECT_TRUE(control.curNeedTwinkleFIds.empty());
    world.journal.clear();
    control.CloseFurnitureGroupTwinkle();
    // Switching off follows the order of joining: a from the direct call, then b from the patch
    // load.
    EXPECT_EQ(world.journal, (Journal{"off " + std::to_string(a), "off " + std::to_string(b)}));
    EXPECT_TRUE(control._twinkleGroup.empty());
}

}  // namespace furniture_twinkle_control_test
}  // namespace

// No world is set here, so this also runs OnDestroy with a null World. The registry is reset
// before and after because it is shared between tests.
TEST(TwinkleHighlights, TheRegistryControlIsTheGiftPreviewsHighlightsUntilItGoes) {
    Global::Singleton::ResetForTests();
    auto control = Global::Singleton::GetInstance<FurnitureTwinkleControl>();
    EXPECT_EQ(storyworld::IFurnitureHighlights::Installed, control.get());
    control->OnDestroy();
    EXPECT_EQ(storyworld::IFurnitureHighlights::Installed, nullptr);
    Global::Singleton::ResetForTests();
}
