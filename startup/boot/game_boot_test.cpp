// The game's boot from its own library: started as a host starts it, it puts
// every hook of the boot in place, calls the layers above at their points
// and puts the entry on the first scene; a data root that is a plain file
// stops it before anything starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/scratch_dir.h"
#include "net/sdk/zb_vendor_sdk.h"
#include "runtime/core/engine_hook.h"
#include "runtime/platform/sdk_mgr.h"
#include "services/analytics/data_collect_manager.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_script_assets.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/game_boot.h"
#include "startup/boot/game_environment.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace game_boot_test {

class GameBootTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        previousRoot_ = engine::Application::dataRoot();
        previousStreaming_ = engine::Application::streamingAssetsPath();
        Write(assets() / "startup/BootingUp/Lua/BootingUpPipeline.lua", "BootFinished = true\n");
        Write(assets() / "startup/Resources/AppConfig.json", startup_testing::kPackaged);
        options_.name = "boot test";
        options_.assets = assets().string();
        options_.data = (root_ / "root").string();
    }
    void TearDown() override {
        BootContentHooks::Install({});
        SDK::SDKMgr::Instance().sdk = std::make_shared<SDK::SDKDefault>();
        DataCollectManager::SetRecordingFile("");
        engine::Application::SetDataRoot(previousRoot_);
        engine::Application::SetStreamingAssetsPath(previousStreaming_);
        AssetBundleMgr::AssetBundleUtility::ResetPaths();
        StartupTest::TearDown();
    }
    std::filesystem::path assets() const { return root_ / "assets"; }

    GameBootOptions options_;
    std::string previousRoot_;
    std::string previousStreaming_;
};

TEST_F(GameBootTest, StartedAsTheGameStartsItEveryBootHookIsSetAndTheEntryIsOnTheFirstScene) {
    std::vector<std::string> calls;
    GameBootLayers layers;
    layers.registerKinds = [&] { calls.push_back("kinds"); };
    layers.installWorlds = [&](BootContentHooks& hooks) {
        calls.push_back("worlds");
        hooks.getUIText = [](int id) { return "text " + std::to_string(id); };
    };
    layers.beforeFirstScene = [&] {
        calls.push_back("first scene");
        // The boot's own hooks are in place when the layers' last services go in.
        EXPECT_TRUE(static_cast<bool>(BootContentHooks::Current().loadBootingUpLua));
    };
    {
        GameBoot boot;
        std::string error;
        ASSERT_TRUE(boot.Start(options_, layers, error)) << error;
        EXPECT_EQ(calls, (std::vector<std::string>{"kinds", "worlds", "first scene"}));

        const BootContentHooks hooks = BootContentHooks::Current();
        const std::vector<std::pair<const char*, bool>> set = {
            {"startAssetLoader", static_cast<bool>(hooks.startAssetLoader)},
            {"loadBootingUpLua", static_cast<bool>(hooks.loadBootingUpLua)},
            {"loadLua", static_cast<bool>(hooks.loadLua)},
            {"isContentUpdatable", static_cast<bool>(hooks.isContentUpdatable)},
            {"requestDlcManager", static_cast<bool>(hooks.requestDlcManager)},
            {"pauseDlc", static_cast<bool>(hooks.pauseDlc)},
            {"resumeDlc", static_cast<bool>(hooks.resumeDlc)},
            {"initializeDlc", static_cast<bool>(hooks.initializeDlc)},
            {"isDlcInitialized", static_cast<bool>(hooks.isDlcInitialized)},
            {"loadDlcInfo", static_cast<bool>(hooks.loadDlcInfo)},
        };
        for (const auto& [name, isSet] : set) EXPECT_TRUE(isSet) << name;
        // What a layer set on the hooks reaches the installed ones.
        ASSERT_TRUE(static_cast<bool>(hooks.getUIText));
        EXPECT_EQ(hooks.getUIText(7), "text 7");
        // The channel binding's login names are those texts.
        EXPECT_EQ(SDK::ZBVendorSDK::DisplayText(SDK::ZBVendorSDK::SDKLoginType::Account), "text 5334");

        EXPECT_TRUE(Global::EngineHook::IsInstalled());
        EXPECT_NE(dynamic_cast<ScriptBundleAssets*>(&LuaManager::Assets()), nullptr);
        EXPECT_NE(dynamic_cast<SDK::SDKRecorder*>(SDK::SDKMgr::Instance().sdk.get()), nullptr);
        EXPECT_EQ(engine::Application::dataRoot(), options_.data);

        // The boot script comes from the pipeline file.
        ASSERT_TRUE(BootContentHooks::Current().loadBootingUpLua().Result());

        engine::GameObject* entry = engine::GameObject::Find("GameEntry");
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->GetComponent<GameEntry>(), nullptr);
        EXPECT_EQ(entry->GetComponent<GameEntry>()->mainUIRoot, engine::GameObject::Find("MainUIRoot"));
        boot.Shutdown();
        EXPECT_FALSE(Global::EngineHook::IsInstalled());
    }
}

TEST_F(GameBootTest, ADataRootThatIsAFileOrAMissingPipelineStartsNothing) {
    struct Case {
        const char* what;
        bool dataIsFile;
        bool pipeline;
        const char* error;
    };
    for (const Case& c : {Case{"data root is a file", true, true, "is not a folder"},
                          Case{"no pipeline script", false, false, "cannot read"}}) {
        SCOPED_TRACE(c.what);
        if (c.dataIsFile) Write(root_ / "file", "not a folder");
        if (!c.pipeline) std::filesystem::remove(assets() / "startup/BootingUp/Lua/BootingUpPipeline.lua");
        GameBootOptions options = options_;
        if (c.dataIsFile) options.data = (root_ / "file").string();
        bool called = false;
        GameBootLayers layers;
        layers.registerKinds = [&] { called = true; };
        GameBoot boot;
        std::string error;
        EXPECT_FALSE(boot.Start(options, layers, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(called);
        EXPECT_FALSE(Global::EngineHook::IsInstalled());
        EXPECT_EQ(engine::GameObject::Find("GameEntry"), nullptr);
    }
}

}  // namespace game_boot_test
}  // namespace
