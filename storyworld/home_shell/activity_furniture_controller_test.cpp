/*
 * Checks the activity furniture controller with a real engine camera and box colliders, while an
 * in-memory scene records the patches instead of showing furniture. Place registers a tap object
 * at a chosen spot, a request goes to the controller, and Frames advances engine time and calls
 * Update. Switched then reads the recorded queue back as node and value pairs. The controller
 * finds its world through a static hook, which the fixture sets before each test and clears after
 * it.
 */
#include "storyworld/home_shell/activity_furniture_controller.h"

#include <gtest/gtest.h>

#include "services/lua/binding/lua_binding.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/home_shell/home_features_bindings.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/physics.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/testing/memory_world.h"
#include "storyworld/world/isometric_world.h"

namespace storyworld {
namespace {

// A quarter second is exact in binary, so four frames add up to precisely 1.0 and reach the check
// interval without rounding trouble.
constexpr float kActivityFrame = 0.25f;

class ActivityFurnitureTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_.AddArea(1, 3, {1});
        // Must equal the world part of the scene's fids, since a request for a fid of another
        // world is ignored.
        world_.WorldId = 2;
        world_.SceneData = &scene_;
        ActivityFurnitureController::currentWorld = [this] { return ActivityWorldContext{&world_, &clicks_}; };
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera_ = cam->AddComponent<engine::Camera>();
        // Maps the top right of the viewport into the world. With the camera centred on the origin
        // this gives half the visible width and height, so the tests place furniture relative to
        // the edge and do not depend on the screen's shape.
        const engine::Vector3 corner = camera_->ViewportToWorldPoint({1, 1, 0});
        hx_ = corner.x;
        hy_ = corner.y;
        controller_.Init();
    }
    void TearDown() override {
        // The hook captures the fixture, so it has to go before the fixture does.
        ActivityFurnitureController::currentWorld = nullptr;
        EngineTest::TearDown();
    }
    // The furniture's tap object: a box collider of half size e around c.
    engine::BoxCollider2D* Place(int32_t node, engine::Vector2 c, engine::Vector2 e = {0.5f, 0.5f}) {
        auto* go = engine::GameObject::Create("click" + std::to_string(node));
        go->transform()->SetLocalPosition({c.x, c.y, 0});
        auto* click = go->AddComponent<ClickFurIDValue>();
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        // The collider takes a full size while e is a half size: 0.5 becomes a box 1 wide, whose
        // bounds have extents of 0.5 again.
        box->size = {2 * e.x, 2 * e.y};
        // Overwrites an earlier entry for the node, so placing the same node again moves the view
        // test to the new tap object.
        clicks_.AFNIDToBasicClickObj[HomeClickMgr::GetAFNIDFomeFID(scene_.Fid(1, node, 1))] = click;
        return box;
    }
    // The (node, value) pairs queued so far, style and state patches in turn.
    std::vector<std::pair<int32_t, int64_t>> Switched() const {
        std::vector<std::pair<int32_t, int64_t>> out;
        // Each switch queues two patches, so the loop steps by two and checks that the halves
        // belong together; a lone last patch would be left out of the result.
        for (size_t i = 0; i + 1 < scene_.queue.size(); i += 2) {
            const auto& style = scene_.queue[i];
            const auto& state = scene_.queue[i + 1];
            EXPECT_EQ(style.patch.Type, FnPropertyType::Style);
            EXPECT_EQ(state.patch.Type, FnPropertyType::State);
            EXPECT_EQ(style.patch.NewValue, state.patch.NewValue);
            EXPECT_TRUE(style.mutualExclusion && !style.preview);
            EXPECT_EQ(style.patch.Area, 1);
            out.emplace_back(style.patch.FnIndex, style.patch.NewValue);
        }
        return out;
    }
    int64_t Fid(int32_t node) const { return scene_.Fid(1, node, 1); }
    // Frames of the engine, the registry updating the service after each.
    void Frames(float seconds) {
        // Frames(1.0f) runs 1.0 / 0.25 = 4 frames. Update comes after the frame so that it sees
        // the advanced time.
        for (int i = 0; i < static_cast<int>(seconds / kActivityFrame); ++i) {
            engine::FrameDriver::RunFrame(kActivityFrame);
            controller_.Update();
        }
    }

    testing::MemoryWorld scene_{2, 3};
    IsometricWorld world_;
    HomeClickMgr clicks_;
    engine::Camera* camera_ = nullptr;
    float hx_ = 0, hy_ = 0;
    ActivityFurnitureController controller_;
};

TEST_F(ActivityFurnitureTest, WithoutCheckViewSwitchesAtOnceEvenOnScreen) {
    Place(0, {0, 0});
    controller_.ShowFurniture(Fid(0), false, 7);
    controller_.DestroyFurniture(Fid(0), false);
    // Showing writes the fid and destroying writes 0, in the order of the requests, although the
    // furniture is in the middle of the screen.
    EXPECT_EQ(Switched(), (std::vector<std::pair<int32_t, int64_t>>{{0, Fid(0)}, {0, 0}}));
    EXPECT_TRUE(controller_.WaitShowList().empty());
}

TEST_F(ActivityFurnitureTest, AVisibleFurnitureWaitsOnceAndSwitchesAtTheFirstCheckOutOfView) {
    engine::BoxCollider2D* box = Place(0, {0, 0});
    controller_.ShowFurniture(Fid(0), true, 7);
    controller_.ShowFurniture(Fid(0), true, 7);
    // The repeated request leaves a single entry, so the switch below also happens once.
    EXPECT_EQ(controller_.WaitShowList(), std::vector<int64_t>{Fid(0)});
    EXPECT_TRUE(Switched().empty());
    Frames(1.0f);  // first check: still on screen
    EXPECT_TRUE(Switched().empty());
    // Moves the furniture far beyond the right edge. The next check is due a full second after the
    // last, so the first half second changes nothing and the second half brings the switch.
    box->transform()->SetLocalPosition({hx_ + 50, 0, 0});
    Frames(0.5f);  // within a second of the last check
    EXPECT_TRUE(Switched().empty());
    Frames(0.5f);
    EXPECT_EQ(Switched(), (std::vector<std::pair<int32_t, int64_t>>{{0, Fid(0)}}));
    EXPECT_TRUE(controller_.WaitShowList().empty());
}

// The two diagonal cases fail if any corner is skipped. With centre (hx + 1, -hy - 1) and extents
// 1.5, the upper left corner is (hx - 0.5, -hy + 0.5), just inside, while the other three lie to
// the right of the screen or below it.
TEST_F(ActivityFurnitureTest, ViewTestTakesEveryCornerOfTheBounds) {
    struct Case {
        engine::Vector2 c, e;
        bool visible;
    } cases[] = {
        {{0, 0}, {0.5f, 0.5f}, true},
        {{hx_ + 10, 0}, {0.5f, 0.5f}, false},
        // Only (c.x - e.x, c.y + e.y) is inside; c - e and c + e are out.
        {{hx_ + 1, -hy_ - 1}, {1.5f, 1.5f}, true},
        // Only (c.x + e.x, c.y - e.y) is inside.
        {{-hx_ - 1, hy_ + 1}, {1.5f, 1.5f}, true},
        // Touching the edge is not inside.
        {{hx_ + 1, 0}, {1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.c.x) + "," + std::to_string(c.c.y));
        // Replaces node 1's tap object each time, so the boxes of earlier cases no longer count.
        Place(1, c.c, c.e);
        EXPECT_EQ(controller_.IsFurnitureInView(Fid(1)), c.visible);
    }
}

// A script hands the controller its camera: the view test looks through it.
TEST_F(ActivityFurnitureTest, AScriptSetsTheCameraTheViewTestLooksThrough) {
    Lua::Env lua;
    InstallHomeFeaturesBindings(lua);
    // Has no MainCamera tag, so the lookup in the first script still finds the fixture's camera.
    auto* far = engine::GameObject::Create("Far")->AddComponent<engine::Camera>();
    far->transform()->SetPosition({1000, 1000, -10});
    Place(1, {0, 0});
    lua.Global().Set(std::string("controller"), &controller_);
    lua.Global().Set(std::string("far"), far);
    EXPECT_TRUE(lua.DoString("return controller.mainCamera ~= nil and controller:IsFurnitureInView(" + std::to_string(Fid(1)) + ")")[0].AsBool())
        << "the main camera, looked up";
    // Assigning the property replaces the camera already cached by the lookup. The furniture at
    // the origin is then far outside the view of one placed at 1000, 1000.
    lua.DoString("controller.mainCamera = far");
    EXPECT_EQ(controller_.mainCamera(), far);
    EXPECT_FALSE(lua.DoString("return controller:IsFurnitureInView(" + std::to_string(Fid(1)) + ")")[0].AsBool());
}

// The two requests compare world ids and stop silently. The direct switch makes no such
// comparison; it depends on the scene's table knowing the fid and logs a warning when it does not.
TEST_F(ActivityFurnitureTest, OtherWorldsFidsAreIgnoredExceptByTheDirectSwitch) {
    testing::MemoryWorld other(3, 3);
    const int64_t fid = other.Fid(1, 0, 1);
    controller_.ShowFurniture(fid, false, 1);
    controller_.DestroyFurniture(fid, false);
    EXPECT_TRUE(scene_.queue.empty());
    controller_.ChangeFurnitureState(fid, true);  // area 1 node 0 of this scene's table does not list it
    EXPECT_TRUE(log_.Contains("ActivityFurnitureController no furnitureId " + std::to_string(fid)));
    controller_.ChangeFurnitureState(Fid(2), true);
    EXPECT_EQ(Switched(), (std::vector<std::pair<int32_t, int64_t>>{{2, Fid(2)}}));
}

TEST_F(ActivityFurnitureTest, FurnitureWithoutTapObjectOrColliderIsLoggedOnceAndSwitched) {
    auto* noCollider = engine::GameObject::Create("bare")->AddComponent<ClickFurIDValue>();
    clicks_.AFNIDToBasicClickObj[HomeClickMgr::GetAFNIDFomeFID(Fid(1))] = noCollider;
    // The second round shows that an error logged once does not stop later switches: two pieces in
    // two rounds give four switches but one line of each error.
    for (int round = 0; round < 2; ++round) {
        controller_.ShowFurniture(Fid(0), true, 1);  // no tap object at all
        controller_.ShowFurniture(Fid(1), true, 1);
        Frames(1.0f);
    }
    EXPECT_EQ(Switched().size(), 4u);
    EXPECT_TRUE(controller_.WaitShowList().empty());
    size_t missing = 0, colliderless = 0;
    for (const auto& line : log_.Lines()) {
        // Adds the comparison's result as 0 or 1, which counts the matching lines.
        missing += line.text.find("GetBaseClickObjWithAFNID can not null") != std::string::npos;
        colliderless += line.text.find("Collider2D can not null") != std::string::npos;
    }
    EXPECT_EQ(missing, 1u);
    EXPECT_EQ(colliderless, 1u);
}

// Covers both ways of overtaking a waiting request: one that has to wait itself moves the fid to
// the other list, and one that acts at once just removes it.
TEST_F(ActivityFurnitureTest, TheLastRequestWinsOverOneWaitingInTheOtherList) {
    Place(0, {0, 0});
    Place(1, {0, 0});
    controller_.DestroyFurniture(Fid(0), true);
    controller_.ShowFurniture(Fid(0), true, 1);
    EXPECT_TRUE(controller_.WaitDestroyList().empty());
    EXPECT_EQ(controller_.WaitShowList(), std::vector<int64_t>{Fid(0)});
    controller_.ShowFurniture(Fid(1), true, 1);
    controller_.DestroyFurniture(Fid(1), false);  // switched off at once, no later show
    EXPECT_EQ(controller_.WaitShowList(), std::vector<int64_t>{Fid(0)});
    controller_.ClearData();
    EXPECT_TRUE(controller_.WaitShowList().empty());
    // Nothing is in view from here on, so any entry that ClearData had left would be switched
    // within these two seconds. The sole switch expected is the direct destroy of node 1.
    camera_->transform()->SetLocalPosition({1000, 0, 0});
    Frames(2.0f);
    EXPECT_EQ(Switched(), (std::vector<std::pair<int32_t, int64_t>>{{1, 0}}));
}

}  // namespace
}  // namespace storyworld
