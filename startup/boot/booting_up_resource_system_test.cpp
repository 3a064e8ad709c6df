// The boot resource steps: the overwrite-install check, the repair step, the
// module manager steps, the download hooks, the package start with its
// progress and real result, the first packs, and the bundle-info rows.

#include <gtest/gtest.h>

#include <fstream>

#include "content/bundles/load_asset_mgr.h"
#include "content/runtime/bundle_infos.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/prefs.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/booting_up_resource_system.h"
#include "startup/boot/game_environment.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/boot/version_update_controller.h"
#include "startup/config/app_config.h"
#include "startup/config/path_def.h"
#include "startup/repair/repair_controller.h"
#include "startup/testing/boot_fixture.h"
#include "startup/update/res_item_data.h"

namespace {
namespace booting_up_resource_system_test {

namespace fs = std::filesystem;
using AssetBundleMgr::LoadAssetMgr;
using Core::Event::GameEventDef;

// Each test gets a freshly created boot system held in system_. The static state the steps leave
// behind (package initializer, downloads, loader hooks) outlives a test, so TearDown clears it.
class BootStepsTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        // The paths are set up before the system is created, and both come after the base
        // fixture's own set-up; TearDown undoes things in the reverse order, with the base fixture
        // last.
        PathDef::Init();
        system_ = BootingUpResourceSystem::CreateInstance();
    }
    void TearDown() override {
        system_.reset();
        BootingUpResourceSystem::ResetForTests();
        // These hooks are static function objects. DownloadHooksAlwaysAnswer leaves hooks here
        // that reach a lambda over its local vector, which is gone once that test returns, so they
        // must not survive it.
        LoadAssetMgr::DownloadDLCFunction = nullptr;
        LoadAssetMgr::DownloadAssetsFunction = nullptr;
        BootTest::TearDown();
    }
    template <class T>
    T Await(Framework::Tasks::Task<T> task) {
        // Pumps frames until the task completes, since a step may need several frames. A timeout
        // is recorded with EXPECT because gtest's ASSERT macros return without a value and cannot
        // be used in a function returning T.
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    std::shared_ptr<BootingUpResourceSystem> system_;
};

// Runs the check twice on the same system: first with no earlier content on disk, then with some,
// so that the differences in log, prefs and folders come from the files alone.
TEST_F(BootStepsTest, OverwriteCheckOnFreshAndOverwrittenInstalls) {
    // Seeded so that both outcomes are visible: the first pass must leave this key alone, the
    // second must remove it.
    Core::Prefs::SetString(BootingUpResourceConfig::PreDownloadVersion, "1.0");
    EXPECT_TRUE(Await(system_->CheckOverwriteInstallAsyncInternal()));
    EXPECT_TRUE(log_.Contains("UpdateLogic - isFirstInstall: False, isOverwrite: False"));
    EXPECT_TRUE(AppConfig::Instance().IsInited);
    EXPECT_FALSE(Core::Prefs::HasKey(BootingUpResourceConfig::IsUnpack));
    EXPECT_TRUE(Core::Prefs::HasKey(BootingUpResourceConfig::PreDownloadVersion));

    // Content of an earlier build: the unpack folder goes to the trash, the update folder too.
    fs::create_directories(persistent() / "assets");
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the check looks for it.
    std::ofstream(persistent() / "assets" / "old.bin") << "old";
    fs::create_directories(persistent() / "UpdateTemp");
    EXPECT_TRUE(Await(system_->CheckOverwriteInstallAsyncInternal()));
    EXPECT_TRUE(log_.Contains("UpdateLogic - isFirstInstall: False, isOverwrite: True"));
    // The default of -1 tells a stored 0 from a missing key; a default of 0 would let the test
    // pass with nothing written.
    EXPECT_EQ(Core::Prefs::GetInt(BootingUpResourceConfig::IsUnpack, -1), 0);
    EXPECT_FALSE(Core::Prefs::HasKey(BootingUpResourceConfig::PreDownloadVersion));
    EXPECT_FALSE(fs::exists(persistent() / "assets" / "old.bin"));
    EXPECT_FALSE(fs::exists(persistent() / "UpdateTemp"));
    EXPECT_TRUE(AppConfig::Instance().IsOverwriteInstall());
}

// Covers the step without a repair request, where it succeeds silently, and then with one, where
// exactly one open and one close event are expected and the request is used up.
TEST_F(BootStepsTest, RepairStepRaisesNoEventWithoutARequest) {
    auto open = Record(GameEventDef::BU_RS_OpenRepairFirstPack);
    auto close = Record(GameEventDef::BU_RS_CloseRepairFirstPack);
    EXPECT_TRUE(Await(system_->RepairInvalidAssetsAsync(0, 1)));
    EXPECT_TRUE(open->seen.empty());
    EXPECT_TRUE(close->seen.empty());

    // With a request and nothing damaged, the repair view opens and closes around it.
    Global::Singleton::GetInstance<AssetsUpdateEnv>();
    system_ = BootingUpResourceSystem::CreateInstance();
    // The instance from SetUp was made before the AssetsUpdateEnv singleton was asked for here.
    // The one made after it must have a controller, and the rest of the test depends on that.
    ASSERT_NE(system_->repairController(), nullptr);
    RepairController::SetRepairCode(static_cast<int32_t>(UpdateRepairCode::Whole), true);
    EXPECT_TRUE(Await(system_->RepairInvalidAssetsAsync(0, 1)));
    EXPECT_EQ(open->seen.size(), 1u);
    EXPECT_EQ(close->seen.size(), 1u);
    // The code is back to 0 after the repair, so the same request does not start another one.
    EXPECT_EQ(RepairController::GetRepairCode(), 0);
    // Clearing detaches the controller but does not destroy the system, because system_ still owns
    // it; that is why it can be queried on the next line. A null system is accepted too.
    BootingUpResourceSystem::ClearInstance(system_.get());
    EXPECT_EQ(system_->repairController(), nullptr);
    BootingUpResourceSystem::ClearInstance(nullptr);
}

// The hooks write to one shared list, so the comparison checks both that each step reaches its
// hook and that the steps ran in the order awaited.
TEST_F(BootStepsTest, ModuleManagerStepsAndTheDomainError) {
    std::vector<std::string> calls;
    std::string domainError;
    BootContentHooks hooks;
    hooks.pauseDlc = [&] { calls.push_back("pause"); };
    hooks.resumeDlc = [&] { calls.push_back("resume"); };
    hooks.initializeDlc = [&] { calls.push_back("init"); };
    // The error text is captured by reference, so assigning it later changes the next answer
    // without installing the hooks again. An empty text means success; "no tables" makes the step
    // return false and log that text.
    hooks.loadDlcInfo = [&]() -> Framework::Tasks::Task<std::string> { co_return domainError; };
    BootContentHooks::Install(hooks);
    EXPECT_TRUE(Await(system_->PauseDlc()));
    EXPECT_TRUE(Await(system_->DlcInitialize()));
    EXPECT_TRUE(Await(system_->ActiveVersionUpdate()));
    // ActiveVersionUpdate is what shows up as "resume": it lets the module manager go on after
    // PauseDlc.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "init", "resume"}));
    EXPECT_TRUE(Await(system_->DlcLoadDomain()));
    domainError = "no tables";
    EXPECT_FALSE(Await(system_->DlcLoadDomain()));
    EXPECT_TRUE(log_.Contains("UpdateLogic - TryLoadDomain: no tables"));
}

// Installs a module download but no asset queue, then calls the loader's hooks directly, so one
// hook is seen succeeding and the other refusing.
TEST_F(BootStepsTest, DownloadHooksAlwaysAnswer) {
    std::vector<std::string> asked;
    BootDownloads downloads;
    downloads.downloadByDlc = [&](const std::vector<std::string>& modules, BootDownloads::Success ok,
                                  BootDownloads::Failure) {
        for (const auto& m : modules) asked.push_back("module " + m);
        ok();
    };
    BootingUpResourceSystem::SetDownloads(downloads);
    EXPECT_TRUE(Await(system_->InitResourcesEnvironment()));
    int ok = 0;
    std::vector<std::string> failures;
    LoadAssetMgr::DownloadDLCFunction({"W1A1", "W1A2"}, [&] { ++ok; }, [&](const std::string& e) { failures.push_back(e); });
    // No asset queue installed: each asset is refused at once rather than left waiting.
    LoadAssetMgr::DownloadAssetsFunction({"a", "b"}, [&] { ++ok; }, [&](const std::string& e) { failures.push_back(e); });
    EXPECT_EQ(asked, (std::vector<std::string>{"module W1A1", "module W1A2"}));
    // Success is reported once for the whole list: two modules were asked for, yet the count is 1.
    // The asset hook below it answers per asset, hence two failures for "a" and "b".
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failures, (std::vector<std::string>{"no asset download", "no asset download"}));
    // A second call installs the same hooks again.
    EXPECT_TRUE(Await(system_->InitResourcesEnvironment()));
    // No failure callback is needed, as the module download installed above only ever calls
    // success.
    LoadAssetMgr::DownloadDLCFunction({"W1A3"}, [&] { ++ok; }, nullptr);
    EXPECT_EQ(asked.back(), "module W1A3");
}

// The first half drives a request by hand to its failure; the second half starts a real package
// written to disk and checks what a successful start installs.
TEST_F(BootStepsTest, PackageStartReportsRisingProgressAfterOneSecondAndItsRealResult) {
    auto request = std::make_shared<PackageInitRequest>();
    // The initializer hands out the request the test keeps, so editing its fields between frames
    // plays the part of a running package start.
    BootingUpResourceSystem::SetPackageInitializer([&](const std::string&) { return request; });
    auto percent = Record(GameEventDef::BU_UI_SetPercent);
    auto task = system_->InitializeXAsset();
    // 50 frames of 0.016 s make 0.8 s. The next 70 add 1.12 s and bring the total to 1.92 s, past
    // the first second, so progress events can appear from there on.
    Frames(50, 0.016f);  // under a second: no event
    EXPECT_TRUE(percent->seen.empty());
    request->progress = 0.5f;
    Frames(70, 0.016f);
    request->progress = 0.25f;  // the request may go back; the bar never does
    Frames(70, 0.016f);
    request->progress = 1;
    request->isDone = true;
    request->result = engine::AssetRequest::Result::Failed;
    request->error = "manifest unreadable";
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_FALSE(task.Result());
    // Needs at least two events, as the loop below would prove nothing about rising values with
    // none or one.
    ASSERT_GE(percent->seen.size(), 2u);
    float last = 0;
    for (const auto& d : percent->seen) {
        const float p = std::any_cast<float>(d.at(0));
        EXPECT_GE(p, last);
        last = p;
    }
    // The request itself went up to 1, but the bar ends at 0.3: this step fills only a part of the
    // whole start-up bar.
    EXPECT_FLOAT_EQ(last, 0.3f);
    EXPECT_FALSE(AppConfig::Instance().IsInited);  // a failed start stops before the install check

    // The package over real folders starts, installs the factory and runs the install check.
    engine::testing::PackageWriter().Version("1.0.0").Write(fs::path(AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath()),
                                                           {}, {"1.0.0"});
    // Null goes back to the default start over the packaged and download folders, which were just
    // filled with version 1.0.0.
    BootingUpResourceSystem::SetPackageInitializer(nullptr);
    const size_t shown = percent->seen.size();
    EXPECT_TRUE(Await(system_->InitializeXAsset()));
    EXPECT_EQ(percent->seen.size(), shown) << "done within its first second: no progress shown";
    EXPECT_TRUE(AppConfig::Instance().IsInited);
    ASSERT_TRUE(BootingUpResourceSystem::DownloaderFactory());
    // "jarfile" is the edge case: beginning with the letters "jar" is not enough to get the
    // WebRequest handler.
    for (auto [url, kind] : {std::pair{"jar:file:///base.apk!/a", DownloadHandlerKind::WebRequest},
                             {"jarfile", DownloadHandlerKind::HttpClient},
                             {"https://cdn.test/a", DownloadHandlerKind::HttpClient}})
        EXPECT_EQ(BootingUpResourceSystem::DownloaderFactory()(url), kind) << url;
    // A failed bundle read reaches the loader adapter's report (the failure screen's event),
    // and on-demand bundle downloads its handler.
    auto failedScreen = Record(GameEventDef::ShowABFailedConfirmUI);
    ASSERT_TRUE(engine::AssetPackage::onBundleError);
    ASSERT_TRUE(engine::AssetPackage::onAssetPassiveDownload);
    auto broken = engine::AssetPackage::LoadAsset("Assets/None.txt");
    ASSERT_TRUE(broken);
    engine::AssetPackage::onBundleError(*broken);
    broken->Release();
    // The event manager is updated by hand because no frames run between the report and the check.
    Core::Event::EventManager::Instance()->update();
    EXPECT_EQ(failedScreen->seen.size(), 1u);
}

// Three runs over the same package: one pack refused, then the rest fetched, then nothing left.
// Only two of the six names in FirstPacks exist in this package, and the step still succeeds, so
// absent names are no failure.
TEST_F(BootStepsTest, FirstPacksDownloadOnlyWhatIsMissing) {
    engine::testing::PackageWriter writer;
    writer.AddRaw("BasePack", "base pack bytes").AddRaw("W1A1", "area one").Version("1.0.0");
    writer.Write(packaged(), {"BasePack", "W1A1"}, {"1.0.0"});
    ASSERT_TRUE(StartPackage());
    server_.Serve("/" + writer.file("BasePack").md5, {200, writer.file("BasePack").bytes});
    // One refused pack makes the whole step false, but the pack that did arrive is kept, as the
    // next check on the download folder shows.
    server_.Serve("/" + writer.file("W1A1").md5, {404, "gone"});
    BootingUpResourceSystem::SetFirstPackAddress([this] { return server_.base(); });
    EXPECT_FALSE(Await(BootingUpResourceSystem::DownloadAssetPacks()));
    EXPECT_TRUE(fs::exists(downloads() / writer.file("BasePack").md5));
    server_.Serve("/" + writer.file("W1A1").md5, {200, writer.file("W1A1").bytes});
    EXPECT_TRUE(Await(BootingUpResourceSystem::DownloadAssetPacks()));
    // The count is taken after the second run and compared after the third, so the check holds
    // whatever number of requests the earlier runs made.
    const int hits = server_.hits("/" + writer.file("BasePack").md5);
    // Nothing left to fetch: true without a request.
    EXPECT_TRUE(Await(BootingUpResourceSystem::DownloadAssetPacks()));
    EXPECT_EQ(server_.hits("/" + writer.file("BasePack").md5), hits);
}

TEST_F(BootStepsTest, BundleInfoRowsByFolderAndGroup) {
    // In "a_b_c.d.e" the last "_" is at index 3 and the last "." at 7, which leaves "c.d". With
    // neither character present, as in "plain", the whole name is returned.
    for (auto [name, md5] : {std::pair{"name_abc123.bundle", "abc123"}, {"plain", "plain"}, {"a_b_c.d.e", "c.d"}})
        EXPECT_EQ(BundleInfoLoader::Md5Of(name), md5) << name;
    // Here the last "." is at index 4 and the last "_" at 6, so there is no span between them to
    // return.
    EXPECT_THROW(BundleInfoLoader::Md5Of("name.x_y"), std::invalid_argument);
    RES_ITEM_DATA a;
    a.resHash = "ui_0123.bundle";
    a.resSize = 7;
    // A row in two groups is listed under both modules. Its folder is left empty, which files it
    // under the catalog "".
    a.resGroupList = {"BasePack", "W1A1"};
    RES_ITEM_DATA b;
    b.resHash = "fx_4567.bundle";
    b.resFolder = "Extra";
    b.resGroupList = {"W1A1"};
    auto table = BundleInfoLoader::Build({{"ui", a}, {"fx", b}});
    // operator[] adds an empty entry for a missing key, so a missing row shows up as size 0 here
    // and as an exception from at(0) below.
    ASSERT_EQ(table[""]["BasePack"].size(), 1u);
    EXPECT_EQ(table[""]["W1A1"].at(0).fileInfo.md5, "0123");
    EXPECT_EQ(table[""]["W1A1"].at(0).fileInfo.size, 7);
    EXPECT_EQ(table["Extra"]["W1A1"].at(0).fileInfo.relativePath, "fx_4567.bundle");
}

// Drives the steps through the Lua bindings and compares what scripts see with the C++ objects
// behind them.
TEST_F(BootStepsTest, ThePipelineRunsTheStepsFromLua) {
    Global::Singleton::GetInstance<AssetsUpdateEnv>();
    Lua::Env env;
    InstallStartupBindings(env);
    env.DoString(R"(
        sys = CS.BootingUpResourceSystem.CreateInstance()
        step = sys:CheckOverwriteInstallAsyncInternal()
        CS.RepairController.SetRepairCode(1, true)
        CS.RepairController.SetRepairCode(8, true)
    )");
    // step is a Lua global, so it survives between DoString calls and can be polled while frames
    // run.
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return step.IsCompleted").at(0).AsBool(); }));
    auto r = env.DoString(R"(
        local v = CS.VersionUpdateController.Instance()
        local assets = CS.AssetsUpdateEnv.Instance()
        return step.Result, CS.RepairController.GetRepairCode(), v ~= nil, sys.RepairController ~= nil,
            assets.VersionUpdateController == v, assets:IsInitialized()
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    // The codes 1 and 8 add up to 9: with true as second argument a code joins those already set
    // instead of replacing them.
    EXPECT_EQ(r[1].AsInteger(), 9);
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool()) << "the service's controller is the one the scripts reach by name";
    EXPECT_TRUE(r[5].AsBool());
    // Switched off from a script, the service's frames leave the controller alone.
    auto* controller = Global::Singleton::GetInstance<AssetsUpdateEnv>()->versionUpdateController();
    // The hooks are shared by the whole process, so the current set is kept and put back at the
    // end.
    const BootContentHooks saved = BootContentHooks::Current();
    BootContentHooks hooks = saved;
    hooks.isContentUpdatable = [] { return true; };
    BootContentHooks::Install(hooks);
    // The controller may have been updated during the frames above, so only the difference from
    // this count matters.
    const int before = controller->updates();
    env.DoString("CS.AssetsUpdateEnv.Instance():Update()");
    EXPECT_EQ(controller->updates(), before + 1);
    env.DoString("CS.AssetsUpdateEnv.IsNeedUpdate = false; CS.AssetsUpdateEnv.Instance():Update()");
    EXPECT_EQ(controller->updates(), before + 1);
    // IsNeedUpdate is static and the script switched it off; left like that, it would stop the
    // service's updates in later tests.
    AssetsUpdateEnv::IsNeedUpdate = true;
    BootContentHooks::Install(saved);
    EXPECT_TRUE(AppConfig::Instance().IsInited);
}

}  // namespace booting_up_resource_system_test
}  // namespace
