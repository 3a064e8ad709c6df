// The start-up download seams over the update manager, against the loopback
// content server: the loader's module and single-asset hooks and the in-game
// hot update's module download.

#include "startup/boot/update_downloads.h"

#include <gtest/gtest.h>

#include "content/bundles/load_asset_mgr.h"
#include "startup/boot/hot_update_controller.h"
#include "startup/flow/testing/module_flow_fixture.h"
#include "startup/update/download_assets_handler.h"

namespace {
namespace update_downloads_test {

namespace fs = std::filesystem;
using AssetBundleMgr::LoadAssetMgr;

class UpdateDownloadsTest : public flow_testing::ModuleFlowTest {
protected:
    void SetUp() override {
        ModuleFlowTest::SetUp();
        BootingUpResourceSystem::ResetForTests();
        UpdateDownloads::Install();
        system_ = BootingUpResourceSystem::CreateInstance();
        bool ok = false;
        auto t = system_->InitResourcesEnvironment();
        ASSERT_TRUE(t.IsCompleted());
        ok = t.Result();
        ASSERT_TRUE(ok);
    }
    void TearDown() override {
        LoadAssetMgr::DownloadDLCFunction = nullptr;
        LoadAssetMgr::DownloadAssetsFunction = nullptr;
        BootingUpResourceSystem::ResetForTests();
        RepairController::SetForceDownload(nullptr);
        ModuleFlowTest::TearDown();
    }
    bool Present(const std::string& bundle) { return fs::exists(folder_->download() / folder_->Md5(bundle)); }
    // The steps of a run that fetch single files: the version tables' check-out, then the patches.
    void FetchingSteps(bool download = true) {
        std::vector<const FlowType*> steps;
        for (const auto& type : RegisteredFlowTypes())
            if (type.name == std::string("UpdateResourcesVersion") || (download && type.name == std::string("DownloadPatches")))
                steps.push_back(&type);
        manager().SetFlows(steps);
    }

    std::shared_ptr<BootingUpResourceSystem> system_;
};

TEST_F(UpdateDownloadsTest, LoaderModuleHookDownloadsThroughTheManager) {
    std::vector<std::string> answers;
    LoadAssetMgr::DownloadDLCFunction({"W1A1"}, [&] { answers.push_back("ok"); },
                                      [&](const std::string& e) { answers.push_back(e); });
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"ok"});
    EXPECT_TRUE(Present("a"));
    EXPECT_TRUE(Present("b"));
}

TEST_F(UpdateDownloadsTest, LoaderAssetHookAnswersEveryRequestThroughTheUpdateQueue) {
    manager().ServerVersion = std::make_shared<NameTable>();
    auto row = Row("Ui/Main", "the main screen bundle");
    (*manager().ServerVersion)[row->resName] = row;
    FetchingSteps();

    std::vector<std::string> answers;
    auto ok = [&](const char* tag) { return [&answers, tag] { answers.push_back(std::string(tag) + " ok"); }; };
    auto failed = [&](const char* tag) {
        return [&answers, tag](const std::string& e) { answers.push_back(std::string(tag) + " " + e); };
    };
    // A name without a row fails at once; the two requests of one row share a download.
    LoadAssetMgr::DownloadAssetsFunction({"Ui/Nothing", "Ui/Main"}, ok("first"), failed("first"));
    LoadAssetMgr::DownloadAssetsFunction({"Ui/Main"}, ok("second"), failed("second"));
    EXPECT_EQ(answers, std::vector<std::string>{"first no version row for Ui/Nothing"});
    EXPECT_EQ(UpdateManager::QueuedUpdates(), 1u);
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[1], "first ok");
    EXPECT_EQ(answers[2], "second ok");
    EXPECT_TRUE(fs::exists(patches() / row->resHash));

    // A request made while that run ends gets a run of its own and is not failed by the first.
    auto shop = Row("Ui/Shop", "the shop bundle");
    (*manager().ServerVersion)[shop->resName] = shop;
    LoadAssetMgr::DownloadAssetsFunction({"Ui/Shop"}, ok("third"), failed("third"));
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 4; }));
    EXPECT_EQ(answers[3], "third ok");
    ASSERT_TRUE(RunUntil([&] { return !manager().IsFlowRunning() && UpdateManager::QueuedUpdates() == 0; }));

    // A run that ends without the file still answers, and the asset can be asked for again.
    FetchingSteps(false);
    answers.clear();
    auto cart = Row("Ui/Cart", "the cart bundle");
    (*manager().ServerVersion)[cart->resName] = cart;
    LoadAssetMgr::DownloadAssetsFunction({"Ui/Cart"}, ok("fourth"), failed("fourth"));
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"fourth the update run ended without the file"});
    EXPECT_FALSE(manager().assetDownloadList().IsDownloading());
    LoadAssetMgr::DownloadAssetsFunction({"Ui/Cart"}, ok("fifth"), failed("fifth"));
    EXPECT_EQ(UpdateManager::QueuedUpdates(), 1u);
}

TEST_F(UpdateDownloadsTest, HotUpdateModulesComeThroughTheManagerAndStop) {
    HotUpdateSource source = HotUpdateSource::Default();
    ASSERT_TRUE(source.downloadModules);
    std::optional<std::string> done;
    std::vector<uint64_t> totals;
    auto stop = source.downloadModules({"W1A1"}, {"1.0.1"}, [&](uint64_t, uint64_t total, uint64_t) { totals.push_back(total); },
                                       [&](const std::string& e) { done = e; });
    ASSERT_TRUE(stop);
    ASSERT_TRUE(RunUntil([&] { return done.has_value(); }));
    EXPECT_EQ(*done, "");
    EXPECT_TRUE(Present("a"));
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), folder_->Bytes("a").size() + folder_->Bytes("b").size());

    // Nothing to fetch ends at once, with no handler to stop.
    done.reset();
    EXPECT_FALSE(source.downloadModules({}, {}, nullptr, [&](const std::string& e) { done = e; }));
    EXPECT_EQ(done, std::optional<std::string>(""));

    // A stopped download stops the manager's handler.
    fs::remove(folder_->download() / folder_->Md5("a"));
    server_.Serve("/c/" + folder_->Md5("a"), {200, folder_->Bytes("a"), engine::HttpServer::Fault::Stall});
    done.reset();
    stop = source.downloadModules({"W1A1"}, {}, nullptr, [&](const std::string& e) { done = e; });
    ASSERT_TRUE(stop);
    Frame();
    stop();
    RunUntil([&] { return done.has_value(); }, 20);
    EXPECT_NE(done, std::optional<std::string>(""));
    EXPECT_FALSE(Present("a"));
}

}  // namespace update_downloads_test
}  // namespace
