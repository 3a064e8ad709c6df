/*
 * Drives DemoEnvironment through its asset and login events with the hooks replaced by recorders,
 * so that neither the network nor the asset system is started. Scene builds the object tree and
 * runs one frame, in which Start calls the hooks. A test then completes the assets task or
 * dispatches the login event and looks at whether the home is shown and initialised.
 */
#include "home/scene_world/demo_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "home/scene_world/scene_kinds.h"
#include "home/scene_world/scene_world_controller.h"
#include "runtime/core/event_manager.h"

namespace home {
namespace {
namespace demo_environment_test {

using Framework::Tasks::TaskCompletionSource;

class DemoEnvironmentTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tree below names its components by string, so their kinds have to be registered
        // before it is built.
        RegisterSceneComponentKinds();
        // The hooks are shared by the whole process. Without putting them back in TearDown, later
        // users would call lambdas that point at a fixture already gone.
        saved = DemoEnvironment::Current();
        DemoEnvironment::Current() = {
            [this] { return assets.Task(); },
            [this](const std::string& address) { connected.push_back(address); },
            [this] {
                // The tests tell the two users apart by this count and not by the id: it stays 0
                // when the configured user is taken.
                ++loginAsked;
                return int64_t{77};
            },
        };
    }
    void TearDown() override {
        DemoEnvironment::Current() = saved;
        EngineTest::TearDown();
    }
    // The demo scene: the starter and the inactive new home it shows.
    engine::GameObject* Scene(bool supportLogin) {
        nlohmann::json tree = nlohmann::json::parse(R"({
            "name": "Demo", "components": ["DemoEnvironment"],
            "fields": {"DemoEnvironment": {"target": "Home", "userId": 42}},
            "children": [{"name": "Home", "active": false, "components": ["SceneWorldController"]}]})");
        // Set in the tree before it is built, so the component has the value before either event
        // can arrive.
        tree["fields"]["DemoEnvironment"]["supportLogin"] = supportLogin;
        engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
        demo = root->GetComponent<DemoEnvironment>();
        home = root->transform()->Find("Home")->gameObject();
        // Until this frame has run, nothing listens for the login or waits on the assets task.
        engine::FrameDriver::RunFrame(0.02f);  // Start
        return root;
    }
    // The edit controller is missing until SceneWorldController has been initialised, which makes
    // it the visible sign that InitTarget ran.
    bool Initialised() const { return home->GetComponent<SceneWorldController>()->GetIsoEditController() != nullptr; }
    static void LoginCompletes() {
        Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::LoginCompleteResponse);
    }

    DemoEnvironment::Hooks saved;
    TaskCompletionSource<bool> assets;
    std::vector<std::string> connected;
    int loginAsked = 0;
    DemoEnvironment* demo = nullptr;
    engine::GameObject* home = nullptr;
};

TEST_F(DemoEnvironmentTest, WithoutLoginTheReadyAssetsShowTheConfiguredUsersHome) {
    engine::GameObject* root = Scene(false);
    EXPECT_EQ(connected, std::vector<std::string>{DemoEnvironment::TestServerAddress});
    EXPECT_FALSE(home->activeSelf());
    // Completing the source runs the callback registered in Start, so the effects can be checked
    // right after it.
    assets.SetResult(true);
    EXPECT_TRUE(demo->assetReady);
    EXPECT_TRUE(home->activeSelf());
    EXPECT_TRUE(Initialised());
    EXPECT_EQ(loginAsked, 0) << "the configured user, not the logged-in one";
    engine::Object::DestroyImmediate(root);
    LoginCompletes();  // heard by nobody once the demo is gone
}

TEST_F(DemoEnvironmentTest, WithLoginTheHomeWaitsForBothInEitherOrder) {
    for (bool loginFirst : {false, true}) {
        SCOPED_TRACE(loginFirst ? "login first" : "assets first");
        // A completion source can be completed only once, so each round needs a new one, and
        // before Scene, whose frame fetches the task from it.
        assets = TaskCompletionSource<bool>();
        loginAsked = 0;
        engine::GameObject* root = Scene(true);
        if (loginFirst) {
            LoginCompletes();
            EXPECT_TRUE(demo->loginReady);
            EXPECT_FALSE(Initialised());
        }
        assets.SetResult(true);
        EXPECT_TRUE(home->activeSelf());
        // With the login first, the assets complete the pair and the home is initialised at once.
        // With the assets first it is visible but has to wait for the login.
        EXPECT_EQ(Initialised(), loginFirst);
        if (!loginFirst) LoginCompletes();
        EXPECT_TRUE(Initialised());
        // The earlier event finds the other flag unset and does not ask for the user, so one
        // question in each round shows that the home was initialised once.
        EXPECT_EQ(loginAsked, 1);
        engine::Object::DestroyImmediate(root);
    }
}

TEST_F(DemoEnvironmentTest, AssetsThatDoNotStartShowNothing) {
    engine::GameObject* root = Scene(false);
    // The task ends normally here with the value false, so this covers the Result test in Start
    // and not the one for a fault.
    assets.SetResult(false);
    EXPECT_FALSE(demo->assetReady);
    EXPECT_FALSE(home->activeSelf());
    engine::Object::DestroyImmediate(root);
}

}  // namespace demo_environment_test
}  // namespace
}  // namespace home
