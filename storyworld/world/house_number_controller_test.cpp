/*
 * Checks when a tap raises the board event and when a name has nothing to be written on. The
 * fixture counts ClickHomeBoard events, so the tap tests compare that count after each call. The
 * name tests pass if the calls return without an exception in the log.
 */
#include "storyworld/world/house_number_controller.h"

#include <gtest/gtest.h>

#include "services/lua/binding/lua_binding.h"
#include "storyworld/testing/world_host_fixture.h"
#include "storyworld/world/long_tap_furniture_helper.h"

namespace storyworld {
namespace {
namespace house_number_controller_test {

using testing::WorldHostTest;
using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

class HouseNumberTest : public WorldHostTest {
protected:
    void SetUp() override {
        WorldHostTest::SetUp();
        // The callback captures this, so it has to be unregistered before the fixture object goes
        // away.
        observer = EventManager::Instance()->RegisterObserver(GameEventDef::ClickHomeBoard, [this](GameEvent&) { ++boardTaps; });
    }
    void TearDown() override {
        EventManager::Instance()->UnRegisterObserver(observer);
        // Drops the hook set by a test, which refers to that test's local variable.
        LongTapFurnitureHooks::Reset();
        WorldHostTest::TearDown();
    }
    int boardTaps = 0;
    uint32_t observer = 0;
};

TEST_F(HouseNumberTest, ATapAsksForTheEditorUnlessAMainTaskPlaysAndScriptsReachIt) {
    HouseNumberController& plate = HouseNumberController::Instance();
    EXPECT_TRUE(plate.IsInitialized());
    plate.OpenHomeNameEditorUI(0);
    EXPECT_EQ(boardTaps, 1);
    bool inMainTask = true;
    // Captures the flag by reference, so changing the local below changes what the next tap sees.
    LongTapFurnitureHooks::isInMainTask = [&] { return inMainTask; };
    plate.OpenHomeNameEditorUI(0);
    EXPECT_EQ(boardTaps, 1);
    inMainTask = false;
    Lua::Env env;
    InstallHouseNumberBindings(env);
    env.DoString("CS.HouseNumberController.OpenHomeNameEditorUI(7) CS.HouseNumberController.RefreshHomeName('Ann')");
    EXPECT_EQ(boardTaps, 2);
}

TEST_F(HouseNumberTest, ANameReachesNoPlateWithoutAWorldOrWithAnEmptyName) {
    HouseNumberController& plate = HouseNumberController::Instance();
    plate.RefreshHomeName("Ann");  // no world switched in yet: nothing to write on
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, false, 0));
    // The switch finishes later; the world has to be loaded before the name calls mean anything.
    UntilLoaded();
    plate.RefreshHomeName("");
    plate.RefreshHomeName("Ann");  // world 3 has no node 13 in its first area: no style, no plate
    EXPECT_FALSE(log_.Contains("Exception"));
}

}  // namespace house_number_controller_test
}  // namespace
}  // namespace storyworld
