// What the hosts put together: the level scene the game opens after the boot
// is built of the kinds the boot registers, so the board camera carries the
// interface's capture and the scene's word reaches it.

#include "tools/shared/host_boot.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/view/scene_ui_layers.h"
#include "qa/level_scene_entry.h"
#include "qa/testing/levels_dir.h"
#include "qa/testing/persistent_folder_test.h"
#include "runtime/core/singleton.h"
#include "services/files/file_manager.h"
#include "services/files/qm_aes.h"
#include "services/lua/bundle_res_manager.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_script_assets.h"
#include "ui/effects/effect_kinds.h"
#include "ui/effects/game_camera_capture.h"
#include "ui/framework/ui_manager.h"

namespace {
namespace host_boot_test {

class HostBootTest : public Core::QA::testing::PersistentFolderTest {
protected:
    HostBootTest() : PersistentFolderTest("tessily_host_boot_") {}
};

// Builds the scene without playing a level and follows the capture flag from the scene to the
// component on the child named GameCamera.
TEST_F(HostBootTest, TheLevelScenesBoardCameraCarriesTheCaptureTheBootRegisters) {
    // As the boot's interface layer registers them.
    ui::RegisterEffectKinds();
    Core::QA::LevelSceneEntry::Options options;
    options.levelsDir = Core::QA::testing::SampleLevelsDir();
    options.ownScene = false;
    Core::QA::LevelSceneEntry entry(options);
    ASSERT_NE(entry.scene(), nullptr);
    engine::Transform* camera = entry.scene()->gameObject()->transform()->Find("GameCamera");
    ASSERT_NE(camera, nullptr);
    auto* capture = camera->gameObject()->GetComponent<GameCameraCapture>();
    ASSERT_NE(capture, nullptr);
    // The flag starts off, so the true seen further down has to come from SetCanCapture.
    EXPECT_FALSE(capture->canCapture());
    entry.scene()->SetCanCapture(true);
    EXPECT_TRUE(capture->canCapture()) << "the scene's word reaches the board camera";
    entry.scene()->SetCanCapture(false);
    EXPECT_FALSE(capture->canCapture());
}

// The scripts' interface manager hands out the layers: the level's goal
// flights and its goal holders go under the layer it gives for 40, and the
// flights' bounds grow with the scale of layer 30's parent.
TEST_F(HostBootTest, TheLevelScenesInterfaceLayersAreTheScriptsUIManagers) {
    ::FileManager::ResetForTests();
    ::FileCipherKey::Set("k3yForTestsOnly!");
    ::LuaManager::ResetForTests();
    ::BundleResManager::ResetForTests();
    Global::Singleton::ResetForTests();
    auto assets = std::make_shared<::ScriptBundleAssets>();
    auto boot = std::make_shared<::MemoryScriptBundle>();
    // The pipeline script is empty, so it defines no interface manager; the Lua chunk below
    // supplies UIManagerCSWrapper and its layers.
    boot->PutScript("BootingUp.Lua.BootingUpPipeline", "");
    assets->SetBootingUpBundle(boot);
    ::LuaManager::SetAssets(assets);
    ::LuaManager::Instance()->BootingUpInit();
    // As the interface kit's boot layer installs it.
    UIManager::InstallSceneUiLayers();
    {
        // The inner block ends the entry's life before the layer hook is cleared and the Lua
        // manager is reset below.
        Core::QA::LevelSceneEntry::Options options;
        options.levelsDir = Core::QA::testing::SampleLevelsDir();
        options.ownScene = false;
        Core::QA::LevelSceneEntry entry(options);
        ::LuaManager::Instance()->doString(R"(
            local hud = CS.GameObject.Create("Hud")
            local l30 = CS.GameObject.Create("UiLayer30")
            l30.transform:SetParent(hud.transform, false)
            local l40 = CS.GameObject.Create("UiLayer40")
            UILayers = { [30] = l30.transform, [40] = l40.transform }
            UIManagerCSWrapper = {}
            function UIManagerCSWrapper:GetLayer(i) return UILayers[i] end
        )");
        // Hud is the parent of layer 30, while layer 40 has no parent. Scaling Hud by 2 therefore
        // changes the flights' bounds but leaves the layer that holds the flights alone.
        engine::GameObject::Find("Hud")->transform()->SetLocalScale({2, 2, 1});
        ASSERT_NE(Global::Singleton::GetInstance<UIManager>(), nullptr);
        engine::GameObject* layer40 = engine::GameObject::Find("UiLayer40");
        ASSERT_NE(layer40, nullptr);
        // Goes from C++ through the installed hook to the Lua GetLayer and back; equal pointers
        // show that the transform stored under UILayers[40] is the one returned.
        ASSERT_EQ(Core::SceneUiLayers::GetLayer(40), layer40->transform());
        std::string why;
        // The layers and Hud's scale have to be in place before the level is played, because the
        // flights' parent and limits are compared straight afterwards.
        ASSERT_TRUE(entry.Play(1, why)) << why;
        Core::CollectTargetManager& flights = Core::CollectTargetManager::Instance();
        ASSERT_TRUE(flights.IsInited());
        ASSERT_NE(flights.effectRoot.get(), nullptr);
        EXPECT_EQ(flights.effectRoot->transform()->parent(), layer40->transform());
        // Hud's scale of 2 gives twice the constant on each axis; an unchanged constant would mean
        // layer 30's parent was not consulted.
        EXPECT_FLOAT_EQ(flights.limit.x, 2 * Core::CollectTargetManager::LimitValueX);
        EXPECT_FLOAT_EQ(flights.limit.y, 2 * Core::CollectTargetManager::LimitValueY);
        // The cap of 200000 frames at 1/60 s is about 3333 s of engine time. The loop stops as
        // soon as the level ends, and a level that does not end fails the next assertion instead
        // of hanging the test.
        for (int i = 0; i < 200000 && !entry.Ended(); ++i) engine::FrameDriver::RunFrame(1.0f / 60.0f);
        ASSERT_TRUE(entry.Ended());
        ASSERT_TRUE(entry.result().goalFlights);
        // At least one goal flight must have happened, or the check of the holder below would have
        // no landed item behind it.
        ASSERT_GT(*entry.result().goalFlights, 0);
        engine::GameObject* holders = Core::GameTargetResManager::cacheRoot();
        ASSERT_NE(holders, nullptr) << "the landed goal items wait in their holder";
        EXPECT_EQ(holders->transform()->parent(), layer40->transform());
    }
    // The hook is static and outlives this test, so it is cleared before the singletons and Lua
    // are reset; a later layer lookup must not reach a manager that has been torn down.
    Core::SceneUiLayers::getLayer = nullptr;
    Global::Singleton::ResetForTests();
    ::LuaManager::ResetForTests();
    ::BundleResManager::ResetForTests();
    ::FileCipherKey::Reset();
    ::FileManager::ResetForTests();
}

}  // namespace host_boot_test
}  // namespace
