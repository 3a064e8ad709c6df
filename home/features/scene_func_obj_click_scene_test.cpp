#include "home/features/scene_func_obj_click_scene.h"

#include <gtest/gtest.h>

#include "home/scene_world/testing/home_scene_fixture.h"

namespace home {
namespace {

using scene_testing::HomeSceneTest;

class SceneClickRouting : public HomeSceneTest {};

// The tap router routes a tap into a scene only when the room the
// controller is in belongs to that scene.
TEST_F(SceneClickRouting, TheRouterSeesTheCurrentSceneOfTheHome) {
    auto routed = [](const IFuncObjClickScene& s) { return (s.CurRoomId() < 0) == s.IsMainWorld(); };
    struct Case {
        const char* name;
        int32_t room;
        int64_t friendUser;
        bool mainRouted, roomRouted, friendAccess;
    };
    const Case cases[] = {
        {"own home, main world", -1, 0, true, false, false},
        {"own home, room 3", 3, 0, false, true, false},
        {"a friend's home, main world", -1, 37014, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyScene();
        Enter(c.room, c.friendUser);
        SceneFuncObjClickScene mainView(Manager(), main), roomView(Manager(), room);
        ASSERT_TRUE(Ready(c.room < 0 ? static_cast<IsometricSceneBase*>(main) : room));
        EXPECT_TRUE(mainView.HasSceneWorldController());
        EXPECT_EQ(mainView.CurRoomId(), c.room);
        EXPECT_EQ(routed(mainView), c.mainRouted);
        EXPECT_EQ(routed(roomView), c.roomRouted);
        EXPECT_EQ(mainView.FriendAccess(), c.friendAccess);
        EXPECT_EQ(mainView.SceneWorld(), main->DynamicWorld());
    }
    SceneFuncObjClickScene mainView(Manager(), main);
    Manager().PureMode = true;
    EXPECT_TRUE(mainView.PureMode());
    Manager().PureMode = false;
    // A scene gone is no world: the router drops the tap.
    DestroyScene();
    EXPECT_EQ(mainView.SceneWorld(), nullptr);
    EXPECT_FALSE(mainView.IsMainWorld());
    EXPECT_FALSE(mainView.FriendAccess());
}

}  // namespace
}  // namespace home
