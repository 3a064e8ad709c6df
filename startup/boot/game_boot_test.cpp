// The game's boot from its own library: started as a host starts it, it puts
// every hook of the boot in place, calls the layers above at their points
// and puts the entry on the first scene; a data root that is a plain file
// stops it before anything starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/content_version_check.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/formats/binary_bundle_writer.h"
#include "content/loading/fly_path_asset_loader.h"
#include "content/modules/ab_dlc_manager.h"
#include "content/modules/testing/dlc_fixture.h"
#include "content/requests/lua_res_manager.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/package_writer.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/core_schema_set.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "match3/core/game_oper_log.h"
#include "match3/states/recovery_level_utils.h"
#include "engine/testing/scratch_dir.h"
#include "net/sdk/zb_vendor_sdk.h"
#include "runtime/core/engine_hook.h"
#include "runtime/platform/app_store_manager.h"
#include "runtime/platform/sdk_mgr.h"
#include "engine/player_prefs.h"
#include "data/storage/archive_data_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/motion/fly_path_control.h"
#include "runtime/motion/fly_path_manager.h"
#include "runtime/platform/sys_config.h"
#include "services/analytics/data_collect_manager.h"
#include "services/gm/gm_behaviour.h"
#include "services/tracking/event_tracker_mgr.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_script_assets.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/game_boot.h"
#include "startup/boot/game_environment.h"
#include "startup/boot/player_level.h"
#include "startup/config/app_config.h"
#include "startup/repair/repair_controller.h"
#include "startup/update/update_manager.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace game_boot_test {

namespace fs = std::filesystem;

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
    // Starts boot over content of one module, "W1A1" (the one bundle of area
    // 10101), listed as row gives it; modules is the module manager, ready.
    void BootWithModule(GameBoot& boot, const dlc_testing::ModuleRow& row,
                        std::shared_ptr<AssetBundleMgr::AbDlcManager>& modules) {
        dlc_testing::ContentFolder content(root_ / "modules");
        content.Bundle("w1a1", "area one");
        content.Pack("W1A1", {"w1a1"});
        content.Build();
        std::string error;
        ASSERT_TRUE(boot.Start(options_, {}, error)) << error;
        modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        ASSERT_TRUE(modules->LoadDLCData(dlc_testing::ModuleTable({row}), &error)) << error;
        modules->InitFilePathDLCMap();
        modules->Initialize();
    }

    GameBootOptions options_;
    std::string previousRoot_;
    std::string previousStreaming_;
};

// What the boot puts in place for the game is read from each service, not
// remembered: with the GM hooks and the local databases gone, those entries
// read unset (the whole game's run shows every entry set).
TEST_F(GameBootTest, TheGamesWiringReadsEachServicesState) {
    Global::Singleton::RemoveInstance<ArchiveSQL::ArchiveDataManager>();
    Global::Singleton::RemoveInstance<Tracking::EventTrackerMgr>();
    Global::Singleton::RemoveInstance<Core::FlyPathManager>();
    const bool flyPathLoader = Core::FlyPathControl::HasAssetLoader();
    Core::FlyPathControl::SetAssetLoader(nullptr);
    const GmHooks kept = GmBehaviour::CurrentHooks();
    GmBehaviour::SetHooks({});
    const WiringReport w = GameBoot::Wiring();
    for (const char* name :
         {"GmBehaviour.hooks", "ArchiveDataManager", "EventTrackerMgr", "FlyPathManager", "FlyPathControl.assetLoader"}) {
        ASSERT_NE(w.Find(name), nullptr) << name;
        EXPECT_FALSE(w.Find(name)->set) << name;
    }
    for (const char* name : {"AbTestLogic.resolver", "GmBehaviour.sceneHook", "DataCollectManager.scriptRoute"})
        EXPECT_NE(w.Find(name), nullptr) << name;
    GmBehaviour::SetHooks(kept);
    if (flyPathLoader) AssetBundleMgr::FlyPathAssetLoader::Install();
}

// A repair the player asked for gives up the interrupted level: the booted
// game sends its record to analytics ("levelRecord", the record's JSON in
// "data") before the file goes.
TEST_F(GameBootTest, TheRepairsClearOfTheInterruptedLevelReportsTheRecordToAnalytics) {
    GameBoot boot;
    std::string error;
    ASSERT_TRUE(boot.Start(options_, GameBootLayers{}, error)) << error;
    // The analytics service, as the game's environment step starts it.
    DataCollectManager::Init();
    std::vector<std::pair<std::string, DataCollectManager::Record>> sent;
    DataCollectManager::SetNativeSink(
        [&sent](const std::string& name, const DataCollectManager::Record& r, const std::optional<std::string>&) {
            sent.emplace_back(name, r);
        });
    Core::GameOperLog log;
    log.version = "1.1.0.1";
    log.levelId = 7;
    log.onUseStep({2, 3}, {2, 4}, 1);
    Core::RecoveryLevelUtils::setSaveTag(true);
    ASSERT_TRUE(Core::RecoveryLevelUtils::Save(Core::SysConfig::AppDir(), log));
    const std::string record = Core::RecoveryLevelUtils::RecordPath(Core::SysConfig::AppDir());
    ASSERT_TRUE(fs::exists(record));

    RepairController::SetRepairCode(8, true);
    {
        RepairController repair;
        repair.RepairAssetsAsync();
        // The attempt runs to its end, so nothing of it outlives the test.
        for (int i = 0; i < 600 && !repair.IsRepairDone(); ++i) engine::FrameDriver::RunFrame(1.0f / 60);
        EXPECT_TRUE(repair.IsRepairDone());
    }
    EXPECT_FALSE(fs::exists(record));
    std::vector<std::string> reports;
    for (const auto& [name, fields] : sent)
        if (name == "levelRecord") reports.push_back(fields.value("data", std::string()));
    ASSERT_EQ(reports.size(), 1u);
    Core::GameOperLog reported;
    ASSERT_TRUE(reported.FromJson(reports[0])) << reports[0];
    EXPECT_EQ(reported.levelId, 7);
    EXPECT_EQ(reported.ToJson(), log.ToJson());

    DataCollectManager::SetNativeSink(nullptr);
    RepairController::ResetRepairCode();
    Core::RecoveryLevelUtils::ResetForTests();
    boot.Shutdown();
}

TEST_F(GameBootTest, StartedAsTheGameStartsItEveryBootHookIsSetAndTheEntryIsOnTheFirstScene) {
    std::vector<std::string> calls;
    GameBootLayers layers;
    layers.registerKinds = [&] {
        calls.push_back("kinds");
        // The install referrer an earlier run stored (in this data root's preferences).
        engine::PlayerPrefs::SetString(SDK::AppAttributionManager::kReferrerPref, "campaign-1");
    };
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
        // The attribution is started: the stored referrer read back, the platform's listener object made.
        EXPECT_EQ(SDK::AppAttributionManager::Instance().GetInstallReferrer(), "campaign-1");
        EXPECT_NE(engine::GameObject::Find("ZBSDKBrigdeListener"), nullptr);
        engine::PlayerPrefs::DeleteKey(SDK::AppAttributionManager::kReferrerPref);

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
            {"loadBinaryProtoMergeFile", static_cast<bool>(hooks.loadBinaryProtoMergeFile)},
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

// The boot places the bundles of the built-in version table by the shipped
// list and the download folder, and the scripts read their protocol schemas
// from the descriptor container the boot opened.
TEST_F(GameBootTest, TheShippedListPlacesTheBundlesAndTheScriptsDecodeWithTheShippedSchemas) {
    const std::string shipped = "the shipped bundle", downloaded = "the downloaded bundle";
    const std::string h1 = engine::AssetPackage::Md5Hex(shipped), h2 = engine::AssetPackage::Md5Hex(downloaded);
    const fs::path patches = assets() / "streaming" / "Patches";
    Write(assets() / "startup/Resources/Version5.txt",
          "5\n\n111\t" + h1 + "\t" + std::to_string(shipped.size()) + "\tbase\n222\t" + h2 + "\t" +
              std::to_string(downloaded.size()) + "\tbase\n333\t" + std::string(32, 'c') + "\t3\tbase");
    Write(patches / "StreamingAssetsList.txt", "111\t" + h1 + "\n");
    Write(patches / h1, shipped);
    std::string schemas;
    ASSERT_TRUE(engine::FileReader::ReadAll(Com::Orvane::Tessily::Protocol::CoreSchemaSetPath(), schemas));
    const std::vector<uint8_t> container =
        AssetBundleMgr::BinaryBundleWriter().Add("core.pb", schemas).Bytes();
    engine::PackageWriter package;
    package.Version("1.0.0").AddRaw(AssetBundleMgr::ProtoResManager::MergeFileName,
                                     std::string(container.begin(), container.end()));
    package.Write(patches, {}, {"1.0.0"});
    Write(assets() / "startup/BootingUp/Lua/BootingUpPipeline.lua", R"(
        CS.BootingUpCommon.LoadProto():ContinueWith(function()
            local pb = require("pb")
            local bytes = CS.ProtoResManager.Instance:GetProtoFileData("core.pb")
            loaded = bytes ~= nil and pb.load(bytes)
            local t = "Com.Orvane.Tessily.Protocol.HeartbeatResponse"
            decoded = pb.decode(t, pb.encode(t, { ServerTime = "noon" })).ServerTime
            localPath = CS.AssetBundleUtility.LocalAssetBundlePath
            BootFinished = true
        end)
    )");
    GameBoot boot;
    std::string error;
    ASSERT_TRUE(boot.Start(options_, {}, error)) << error;
    Write(fs::path(AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath()) / h2, downloaded);
    int ran = 0;
    ASSERT_TRUE(boot.RunPipeline(600, ran));

    using AssetBundleMgr::LoadAssetMgr;
    struct Place {
        const char* bundle;
        bool isPackage;
        std::string path;
    };
    for (const Place& p : {Place{"111", true, (patches / h1).string()},
                           Place{"222", false, AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath() + "/" + h2},
                           Place{"333", false, AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath() + "/" + std::string(32, 'c')}}) {
        AssetBundleMgr::RES_ITEM_DATA* row = LoadAssetMgr::Instance()->GetResourceFullPath(p.bundle);
        ASSERT_NE(row, nullptr) << p.bundle;
        EXPECT_EQ(row->isPackage, p.isPackage) << p.bundle;
        EXPECT_EQ(row->resFullPath, p.path) << p.bundle;
    }
    EXPECT_TRUE(LoadAssetMgr::IsInPackage("111", h1));
    auto g = LuaManager::Instance()->lua->Global();
    EXPECT_TRUE(g.Get<bool>("loaded"));
    EXPECT_EQ(g.Get<std::string>("decoded"), "noon");
    EXPECT_EQ(g.Get<std::string>("localPath"), AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath());
    boot.Shutdown();
    // The next boot in this process reads its own package's descriptors.
    EXPECT_FALSE(AssetBundleMgr::ProtoResManager::Instance()->HasBundle());
}

// The scripts' bundle utility reads the version files of the configuration's
// current and next resource versions, and says content is downloading while
// either of the update manager's lists holds a row still to fetch; once the
// boot is shut down neither query stays installed.
TEST_F(GameBootTest, TheScriptsReadTheResourceVersionsAndThePendingDownloadsOfTheBoot) {
    GameBoot boot;
    std::string error;
    ASSERT_TRUE(boot.Start(options_, {}, error)) << error;
    int ran = 0;
    ASSERT_TRUE(boot.RunPipeline(600, ran));
    AppConfig::Instance().NextResVer = 6;
    auto ask = [] {
        auto r = LuaManager::Instance()->lua->DoString(
            "local u = CS.AssetBundleUtility return u.VersionFileName .. ' ' .. u.NextVersionFileName .. ' ' .. "
            "tostring(u.IsDownloadingResource())");
        return r.empty() ? std::string() : r[0].AsString();
    };
    EXPECT_EQ(ask(), "Version5.txt Version6.txt false");
    auto row = [](const char* name) {
        auto r = std::make_shared<RES_ITEM_DATA>();
        r->resName = name;
        r->resHash = std::string(32, 'a');
        r->resSize = 3;
        r->state = ResState::NeedDownload;
        return r;
    };
    UpdateManager& updates = UpdateManager::GetInstance();
    NameTable pending{{"a", row("a")}}, none;
    struct Case {
        const char* what;
        NameTable* current;
        NameTable* next;
        const char* said;
    };
    for (const Case& c : {Case{"the current version's row", &pending, nullptr, "true"},
                          Case{"only the next version's row", &none, &pending, "true"},
                          Case{"nothing left", &none, &none, "false"}}) {
        updates.CheckoutFileDownloadState(*c.current, c.next);
        EXPECT_EQ(ask(), std::string("Version5.txt Version6.txt ") + c.said) << c.what;
    }
    const WiringReport w = GameBoot::Wiring();
    EXPECT_TRUE(w.Find("AssetBundleUtility.resourceVersions")->set);
    EXPECT_TRUE(w.Find("AssetBundleUtility.downloadingResource")->set);
    // The switch of the periodic version check that the layers below start-up reach.
    ASSERT_TRUE(w.Find("ContentVersionCheck.switch")->set);
    EXPECT_TRUE(AssetBundleMgr::ContentVersionCheck::SetNeedUpdate(false));
    EXPECT_FALSE(AssetsUpdateEnv::IsNeedUpdate.load());
    AssetsUpdateEnv::IsNeedUpdate = true;
    boot.Shutdown();
    EXPECT_FALSE(GameBoot::Wiring().Find("ContentVersionCheck.switch")->set);
    EXPECT_FALSE(GameBoot::Wiring().Find("AssetBundleUtility.resourceVersions")->set);
    EXPECT_FALSE(GameBoot::Wiring().Find("AssetBundleUtility.downloadingResource")->set);
    // The next boot in this process starts from no services and no lists.
    UpdateManager::ResetForTests();
    Global::Singleton::ResetForTests();
}

// A content module requested once the player data reports a level past the
// module's forced level is a forced download.
TEST_F(GameBootTest, ModuleRequestsReadTheLevelThePlayerDataReports) {
    dlc_testing::ModuleRow row{"W1A1"};
    row.coalitionLevel = 5;
    GameBoot boot;
    std::shared_ptr<AssetBundleMgr::AbDlcManager> modules;
    ASSERT_NO_FATAL_FAILURE(BootWithModule(boot, row, modules));
    for (const int32_t level : {4, 7}) {
        UsePlayerDataLevel({{Com::Orvane::Tessily::Protocol::PropertyIdLevel, level}});
        modules->Download(std::vector<std::string>{"W1A1"}, false, false);
        EXPECT_EQ(modules->ForceUpdate(), level >= 5) << level;
        EXPECT_TRUE(modules->IsAreaDownloading(10101)) << level;
    }
    const WiringReport w = GameBoot::Wiring();
    EXPECT_TRUE(w.Find("AbDlcManager.hooks.lightGm")->set && w.Find("AbDlcManager.hooks.currentLevel")->set);
    UsePlayerDataLevel({});
    boot.Shutdown();
    EXPECT_FALSE(GameBoot::Wiring().Find("AbDlcManager.hooks.currentLevel")->set);
    AssetBundleMgr::DlcVersions::Instance().Clear();
    Global::Singleton::ResetForTests();
}

// With the configuration's light-GM switch on, a module request queues nothing; a test request still does.
TEST_F(GameBootTest, WithTheLightGmSwitchOnOnlyATestRequestDownloads) {
    std::string packaged = startup_testing::kPackaged;
    packaged.replace(packaged.find("\"lightGm\":false"), 15, "\"lightGm\":true ");
    Write(assets() / "startup/Resources/AppConfig.json", packaged);
    GameBoot boot;
    std::shared_ptr<AssetBundleMgr::AbDlcManager> modules;
    ASSERT_NO_FATAL_FAILURE(BootWithModule(boot, {"W1A1"}, modules));
    modules->Download(std::vector<std::string>{"W1A1"}, false, false);
    EXPECT_FALSE(modules->IsAreaDownloading(10101));
    modules->Download(std::vector<std::string>{"W1A1"}, false, true);
    EXPECT_TRUE(modules->IsAreaDownloading(10101)) << "a test request still downloads";
    boot.Shutdown();
    AssetBundleMgr::DlcVersions::Instance().Clear();
    Global::Singleton::ResetForTests();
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
