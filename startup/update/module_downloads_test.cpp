/*
 * Runs module downloads end to end against a loopback server: through the update manager directly,
 * through the module manager, and through the background plug-in. The fixtures build content whose
 * files are served under their MD5, and faults on single routes spoil, cut or stall a transfer.
 * Time moves frame by frame through Frames and RunUntil, so waits of many seconds pass quickly.
 * Singletons, hooks, base addresses and the download engine are process-wide, so the fixtures set
 * them up before a test and clear them afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "content/modules/ab_dlc_manager.h"
#include "content/modules/testing/dlc_fixture.h"
#include "engine/asset_package.h"
#include "engine/headless_download_plugin.h"
#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/testing/package_writer.h"
#include "runtime/core/main_thread_task_manager.h"
#include "services/device/background_download_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"
#include "startup/boot/hot_update_controller.h"
#include "startup/config/app_config.h"
#include "startup/flow/hot_update_flow.h"
#include "startup/testing/startup_fixture.h"
#include "startup/update/content_download_batch.h"
#include "startup/update/download_assets_handler.h"
#include "startup/update/module_download_engine.h"
#include "startup/update/testing/update_fixture.h"
#include "startup/update/update_listener.h"

namespace AssetBundleMgr {
namespace {
namespace module_downloads_test {

using engine::HttpServer;
using Route = HttpServer::Route;

// Fixture for downloads through the update manager, with or without a module manager on top. Tests
// build the content folder, serve its files, start a run and step frames until its callbacks fire.
class ModuleDownloadsTest : public update_testing::UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        Global::Singleton::ResetForTests();
        // A bus of the test's own; the process-wide one comes back afterwards
        // (dropping it would lose it, and what it holds, for the rest of the run).
        previousBus_ = Core::Event::EventManager::Instance();
        Core::Event::EventManager::Instance(&bus_);
        folder_ = std::make_unique<dlc_testing::ContentFolder>(persistent() / "content");
        // Two addresses in order: runs start at "c" and move to "d" for the next attempt after a
        // failure.
        ContentDownloadBatch::SetBaseAddresses({server_.base() + "c", server_.base() + "d"});
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        DownloadAssetsHandler::onAnalytics = [this](const std::string& e, const std::string& t) {
            analytics_.push_back(e + ":" + t);
        };
        AbDlcManager::SetHooks({});
    }
    void TearDown() override {
        // The manager goes first, while the singletons and the bus it works with still exist.
        mgr_.reset();
        Global::Singleton::ResetForTests();
        UpdateTest::TearDown();
        AbDlcManager::SetDownloadEngine(nullptr);
        AbDlcManager::SetHooks({});
        DownloadAssetsHandler::onAnalytics = nullptr;
        ContentDownloadBatch::SetBaseAddresses({});
        DlcVersions::Instance().Clear();
        Core::Event::EventManager::Instance(previousBus_);
    }
    // Serves every bundle under "c/<md5>" unless a route is given.
    void Serve(const std::string& prefix, const std::string& bundle, Route route = {}) {
        // A route left at its default gets the bundle's real bytes; one with its own body or
        // another status is served as given.
        if (route.body.empty() && route.status == 200) route.body = folder_->Bytes(bundle);
        server_.Serve("/" + prefix + "/" + folder_->Md5(bundle), route);
    }
    std::string SavePath(const std::string& bundle) {
        return (folder_->download() / folder_->Md5(bundle)).string();
    }
    // Looks at existence alone; tests that care about the content read the file as well.
    bool Present(const std::string& bundle) { return std::filesystem::exists(SavePath(bundle)); }
    // The module W1A1 of one 3000-byte file whose transfer stalls after 10
    // bytes, and a manager over the update manager's downloads.
    void StartStalledModule(std::function<int64_t()> freeSpace) {
        folder_->Bundle("big", std::string(3000, 'b'));
        folder_->Pack("W1A1", {"big"});
        folder_->Build();
        // Only "c" serves the file and it stops after 10 of 3000 bytes, so the transfer stays open
        // until the test ends it or releases the server.
        Serve("c", "big", {200, std::string(3000, 'b'), HttpServer::Fault::StallAfter, 10});
        InstallModuleDownloads();
        AbDlcHooks hooks;
        hooks.noNetwork = [] { return false; };
        hooks.freeSpace = std::move(freeSpace);
        AbDlcManager::SetHooks(hooks);
        mgr_ = std::make_unique<AbDlcManager>();
        // A fatal assertion leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(mgr_->LoadDLCData(dlc_testing::ModuleTable({{"W1A1"}})));
        mgr_->InitAreaDownloaded();
        mgr_->Initialize();
    }
    void Frames(float seconds, float dt = 0.1f) {
        // The small slack absorbs float rounding: 0.5 s in steps of 0.1 gives five frames, not a
        // sixth when the sum lands just under 0.5.
        for (float t = 0; t < seconds - 1e-4f; t += dt) Step(dt);
    }
    void Step(float dt = 0.1f) {
        Frame(dt);
        // The module manager is advanced after the frame, so it sees what the frame delivered.
        // Tests without one step the frame alone.
        if (mgr_) mgr_->Update();
    }

    Core::Event::EventManager bus_;
    // Not owned; the bus that was installed before the test and is put back by TearDown.
    Core::Event::EventManager* previousBus_ = nullptr;
    std::unique_ptr<dlc_testing::ContentFolder> folder_;
    std::unique_ptr<AbDlcManager> mgr_;
    std::vector<std::string> analytics_;
};

// Requests with nothing to do, or with no version to work from, must answer through their
// callbacks without a running download.
TEST_F(ModuleDownloadsTest, EmptyRequestsEndAtOnce) {
    folder_->Build();
    std::vector<std::string> seen;
    auto h = UpdateManager::DownloadByDLC(
        {}, [&] { seen.push_back("done"); }, nullptr, nullptr, nullptr, nullptr, nullptr,
        [&](uint64_t a, uint64_t b, uint64_t c) { seen.push_back(std::to_string(a + b + c)); });
    EXPECT_EQ(h, nullptr);
    // The size callback comes before completion, and its three zeros are added up to "0".
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "done"}));
    std::string result = "unset";
    UpdateManager::GetInstance().DownLoadAsyncWithSource("s", nullptr, nullptr, [&](const std::string& e) { result = e; },
                                                         nullptr, nullptr, {"W1A1"});
    EXPECT_EQ(result, "version is null");
    result = "unset";
    UpdateManager::GetInstance().DownLoadAsync(nullptr, nullptr, [&](const std::string& e) { result = e; }, nullptr,
                                               nullptr, {"W1A1"});
    EXPECT_EQ(result, "version is null");  // the same without a source name
    // The total state is the manager's listener's record.
    EXPECT_EQ(UpdateManager::GetTotalState(), nullptr);
    auto listener = std::make_shared<UpdateListener>();
    listener->downloadProgress.progress = 0.5f;
    UpdateManager::GetInstance().listener = listener;
    // Compares addresses: the state is the listener's own record, so later changes to it are seen
    // without asking again.
    ASSERT_EQ(UpdateManager::GetTotalState(), &listener->downloadProgress);
    UpdateManager::GetInstance().listener = nullptr;
    auto forced = UpdateManager::GetInstance().ForceDownloadAsync(
        [&](uint64_t a, uint64_t b, uint64_t c) { seen.push_back(std::to_string(a) + std::to_string(b) + std::to_string(c)); },
        [&](const std::string& e) { result = e; }, nullptr, nullptr, {});
    // Here the three numbers are joined as text, so 1, 1 and 0 read "110" instead of a sum.
    EXPECT_EQ(seen.back(), "110");
    EXPECT_EQ(result, "");
    EXPECT_FALSE(forced->IsDownloading());
}

// Follows one run over two addresses: one file arrives, one has the wrong content and one is cut
// short at "c", and both failures are then fetched from "d".
TEST_F(ModuleDownloadsTest, FailedFilesAreReportedThenFetchedFromTheNextAddress) {
    folder_->Bundle("good", "good bytes");
    folder_->Bundle("bad", "the bytes the manifest promises");
    folder_->Bundle("cut", std::string(4000, 'c'));
    folder_->Pack("W1A1", {"good", "bad", "cut"});
    folder_->Build();
    // Served at "c" alone: fetching it again from "d" would fail the run, so the retry must cover
    // only the failed files.
    Serve("c", "good");
    Serve("c", "bad", {200, "other bytes of some kind"});  // wrong hash
    Serve("c", "cut", {200, std::string(4000, 'c'), HttpServer::Fault::CloseAfter, 100});
    Serve("d", "bad");
    Serve("d", "cut");
    DLCRecorder::Init(persistent().string());
    auto mgr = Global::Singleton::GetInstance<AbDlcManager>();
    mgr->UploadDLCRecord();
    // The records are loaded before the run starts, because the test reads the run's own entry
    // from them at the end.
    mgr->WaitForRecordLoad();

    std::vector<std::vector<std::string>> failed;
    int retries = 0;
    std::string result = "unset";
    auto listener = std::make_shared<UpdateListener>();
    auto h = UpdateManager::DownloadByDLC(
        {"W1A1"}, [&] { result = ""; }, [&](const std::string& e) { result = e; }, listener, [&] { ++retries; },
        [&](const std::vector<std::string>& f) { failed.push_back(f); }, nullptr, {}, "HotUpdate");
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !failed.empty(); }, 3000, 0.02f));
    // The order in which files fail depends on the transfers, so both lists are sorted before
    // comparing.
    std::vector<std::string> sorted = failed[0];
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected{SavePath("bad"), SavePath("cut")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(Present("good"));
    EXPECT_FALSE(Present("bad"));  // never counted, never kept
    EXPECT_FALSE(Present("cut"));
    // The failure report comes first; the retry callback fires only when the next attempt begins.
    EXPECT_EQ(retries, 0);
    // Every try the batch promises a file is made at this address, and none elsewhere yet.
    for (const char* bundle : {"bad", "cut"}) {
        // One first try and the batch's extra tries, all at the first address, before the run
        // gives up on it.
        EXPECT_EQ(server_.hits("/c/" + folder_->Md5(bundle)), 1 + ContentDownloadBatch::kExtraTries) << bundle;
        EXPECT_EQ(server_.hits("/d/" + folder_->Md5(bundle)), 0) << bundle;
    }
    EXPECT_EQ(server_.hits("/c/" + folder_->Md5("good")), 1);
    // The shared cool-down: 6 s before the next attempt, at the next address.
    Frames(5.8f);
    // 5.8 of the 6 seconds have passed, so the retry must not have started yet.
    EXPECT_EQ(retries, 0);
    ASSERT_TRUE(RunUntil([&] { return result != "unset"; }, 3000, 0.02f));
    EXPECT_EQ(result, "");
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(Present("bad") && Present("cut"));
    EXPECT_EQ(update_testing::ReadAll(SavePath("cut")), std::string(4000, 'c'));
    // A single hit each shows that the second address delivered at the first try.
    for (const char* bundle : {"bad", "cut"}) EXPECT_EQ(server_.hits("/d/" + folder_->Md5(bundle)), 1) << bundle;
    EXPECT_FLOAT_EQ(listener->downloadProgress.progress, 1.0f);
    EXPECT_EQ(analytics_.size(), 1u);  // the size report, once per run
    ASSERT_FALSE(mgr->GetDLCRecorder()->actions.empty());
    EXPECT_EQ(mgr->GetDLCRecorder()->actions.back().actionType, DLCRecorderActionType::Retry);
    // The switch of address outlasts the run, so the next run starts from "d".
    EXPECT_EQ(ContentDownloadBatch::CurrentBaseAddress(), server_.base() + "d");

    // Everything is here now: the next run ends after its size query, reporting 0.
    std::string again = "unset";
    // With no files left the run still passes through its size report, which is why the analytics
    // count goes up to two.
    auto second = UpdateManager::DownloadByDLC(
        {"W1A1"}, [&] { again = ""; }, [&](const std::string& e) { again = e; }, nullptr, nullptr, nullptr, nullptr, {},
        "HotUpdate");
    ASSERT_TRUE(RunUntil([&] { return again != "unset"; }, 3000, 0.02f));
    EXPECT_EQ(again, "");
    ASSERT_EQ(analytics_.size(), 2u);
    EXPECT_NE(analytics_.back().find("HotUpdate"), std::string::npos) << analytics_.back();
    EXPECT_NE(analytics_.back().find("本次需要下载的资源总大小0"), std::string::npos) << analytics_.back();
}

// The speed check watches the first batch only: a first batch that gains too
// little in 30 s is cancelled and retried; the retry, as slow, is left alone.
TEST_F(ModuleDownloadsTest, OnlyTheFirstSlowBatchIsCancelledBySpeedCheck) {
    folder_->Bundle("slow", std::string(5000, 's'));
    folder_->Pack("W1A1", {"slow"});
    folder_->Build();
    // Both addresses stall alike, so the retry is as slow as the first batch and only the rule
    // about the first batch can spare it.
    for (const char* prefix : {"c", "d"})
        Serve(prefix, "slow", {200, std::string(5000, 's'), HttpServer::Fault::StallAfter, 10});
    std::string result = "unset";
    int retries = 0;
    // Counts the reports of a too slow download among all analytics so far.
    auto slowCount = [&] {
        return std::count_if(analytics_.begin(), analytics_.end(),
                             [](const std::string& a) { return a.find("下载速度过慢") != std::string::npos; });
    };
    auto h = UpdateManager::DownloadByDLC(
        {"W1A1"}, [&] { result = ""; }, [&](const std::string& e) { result = e; }, nullptr, [&] { ++retries; }, nullptr,
        nullptr, {}, "HotUpdate");
    ASSERT_NE(h, nullptr);
    // 29 s and then 31 s lie on either side of the 30 s limit.
    Frames(29.0f);
    EXPECT_EQ(slowCount(), 0);
    Frames(2.0f);
    EXPECT_EQ(slowCount(), 1);
    // A match at position 0 means the entry starts with "DLC:", the event name the fixture's hook
    // puts before the text.
    EXPECT_EQ(analytics_.back().rfind("DLC:", 0), 0u) << analytics_.back();
    Frames(7.0f);  // the cool-down, then the retry at the next address
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(ContentDownloadBatch::CurrentBaseAddress(), server_.base() + "d");
    // More than two further windows of 30 s, so a check still active on the retry would have shown
    // itself.
    Frames(70.0f);
    EXPECT_EQ(slowCount(), 1);
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(result, "unset");
    // The stalled run would not end by itself; Stop ends it with the error "Stop".
    h->Stop();
    ASSERT_TRUE(RunUntil([&] { return result != "unset"; }));
    EXPECT_EQ(result, "Stop");
    // Lets go of the transfers the server still holds back, so teardown need not wait for them.
    server_.Release();
}

// Stops one run while its transfer hangs and another while it waits to retry; both must end
// through the error callback.
TEST_F(ModuleDownloadsTest, StopGivesStopDuringTheBatchAndDuringTheCoolDown) {
    folder_->Bundle("slow", std::string(5000, 's'));
    folder_->Bundle("gone", "gone");
    folder_->Pack("W1A1", {"slow"});
    folder_->Pack("W1A2", {"gone"});
    folder_->Build();
    Serve("c", "slow", {200, std::string(5000, 's'), HttpServer::Fault::StallAfter, 10});
    std::string a = "unset", b = "unset";
    auto stalled = UpdateManager::DownloadByDLC({"W1A1"}, [&] { a = ""; }, [&](const std::string& e) { a = e; }, nullptr,
                                                nullptr, nullptr);
    // Gives the run time to get going before it is stopped.
    Frames(0.5f);
    stalled->Stop();
    ASSERT_TRUE(RunUntil([&] { return a != "unset"; }));
    EXPECT_EQ(a, "Stop");
    server_.Release();

    // "gone" is missing at both addresses: the run waits its cool-down.
    std::vector<std::string> failed;
    auto waiting = UpdateManager::DownloadByDLC({"W1A2"}, [&] { b = ""; }, [&](const std::string& e) { b = e; }, nullptr,
                                                nullptr, [&](const std::vector<std::string>& f) { failed = f; });
    // The failure report marks the end of the batch, so the Stop that follows falls into the
    // cool-down.
    ASSERT_TRUE(RunUntil([&] { return !failed.empty(); }));
    waiting->Stop();
    ASSERT_TRUE(RunUntil([&] { return b != "unset"; }, 1000, 0.05f));
    EXPECT_EQ(b, "Stop");  // never "", so the module is not taken as downloaded
    EXPECT_FALSE(Present("gone"));
}

// The whole chain: modules queued in the manager become batches, their files arrive through the
// update manager, and the manager reports starts, completions and failures to its handler and the
// event bus.
TEST_F(ModuleDownloadsTest, ManagerRunsDownloadQueuedModulesThroughTheUpdateManager) {
    folder_->Bundle("w1", "first area");
    folder_->Bundle("w2", "second area");
    folder_->Bundle("w3", "third area, cut once");
    folder_->Pack("W1A1", {"w1"});
    folder_->Pack("W1A2", {"w2"});
    folder_->Pack("W1A3", {"w3"});
    folder_->Build();
    Serve("c", "w1");
    Serve("c", "w2");
    // Cut after 5 bytes at "c" and whole at "d", so this module fails once and then succeeds.
    Serve("c", "w3", {200, "third area, cut once", HttpServer::Fault::CloseAfter, 5});
    Serve("d", "w3");
    InstallModuleDownloads();
    AbDlcHooks hooks;
    hooks.noNetwork = [] { return false; };
    hooks.freeSpace = [] { return int64_t{1} << 30; };
    AbDlcManager::SetHooks(hooks);
    mgr_ = std::make_unique<AbDlcManager>();
    ASSERT_TRUE(mgr_->LoadDLCData(dlc_testing::ModuleTable({{"W1A1"}, {"W1A2"}, {"W1A3"}})));
    mgr_->InitFilePathDLCMap();
    mgr_->InitAreaDownloaded();
    mgr_->Initialize();
    auto lua = std::make_shared<dlc_testing::RecordingHandler>();
    mgr_->Setup(lua);
    std::vector<int32_t> completed;
    // Adds one element per event, so the size of the list is the number of completions announced.
    bus_.RegisterObserver(Core::Event::GameEventDef::DLCDownloadComplete, [&](Core::Event::GameEvent&) {
        completed.push_back(1);
    });

    // W1A2 needs W1A1 before it; W1A3 is left for later.
    ASSERT_TRUE(mgr_->AddToWaitQueue("W1A2", 0, false));
    mgr_->StartDownload();
    EXPECT_EQ(mgr_->State(), AbDlcState::Downloading);
    Frames(0.4f);
    EXPECT_EQ(server_.hits("/c/" + folder_->Md5("w1")), 0);  // the run starts after 0.5 s
    ASSERT_TRUE(RunUntil(
        [&] {
            // RunUntil steps frames without knowing the manager, so the condition has to advance
            // it.
            mgr_->Update();
            return !mgr_->IsDownloading();
        },
        3000, 0.05f));
    EXPECT_EQ(mgr_->State(), AbDlcState::Success);
    // Only W1A2 was queued; W1A1 appears because the manager added the module it depends on.
    EXPECT_EQ(lua->starts, (std::vector<std::string>{"W1A2", "W1A1"}));
    EXPECT_EQ(lua->completes.size(), 2u);
    EXPECT_EQ(completed.size(), 2u);  // event 9 once per module
    EXPECT_TRUE(mgr_->IsDownloaded(10101) && mgr_->IsDownloaded(10102));
    // Not requested so far, so it must not count as downloaded just because the run succeeded.
    EXPECT_FALSE(mgr_->IsDownloaded(10103));

    // A cut file: its module is reported failed, then comes from the next address.
    ASSERT_TRUE(mgr_->AddToWaitQueue("W1A3", 0, false));
    mgr_->StartDownload();
    ASSERT_TRUE(RunUntil(
        [&] {
            mgr_->Update();
            return !mgr_->IsDownloading();
        },
        6000, 0.05f));
    // The failure was reported along the way, but the later attempt completed the module, so the
    // run as a whole ends in success.
    EXPECT_EQ(mgr_->State(), AbDlcState::Success);
    EXPECT_EQ(lua->failModules, (std::vector<std::string>{"W1A3"}));
    // The handler is given the pack's name and not the bundle "w3" whose transfer was cut.
    EXPECT_EQ(lua->failFiles[0], (std::vector<std::string>{"W1A3.pack"}));
    EXPECT_TRUE(mgr_->IsDownloaded(10103));
    EXPECT_EQ(completed.size(), 3u);
}

// First the run is refused for lack of space, then, with space available, it is ended by hand in
// mid-transfer.
TEST_F(ModuleDownloadsTest, ManagerStopsForSpaceAndForAManualEnd) {
    int64_t free = 1000;
    // The hook reads the local by reference, so raising free later changes what the manager is
    // told.
    ASSERT_NO_FATAL_FAILURE(StartStalledModule([&free] { return free; }));

    mgr_->AddToWaitQueue("W1A1", 0, false);
    mgr_->StartDownload();
    ASSERT_TRUE(RunUntil(
        [&] {
            mgr_->Update();
            return !mgr_->IsDownloading();
        },
        200, 0.05f));
    EXPECT_EQ(mgr_->State(), AbDlcState::NoSpace);
    // 3000 bytes to fetch with 1000 free leaves 2000 short.
    EXPECT_EQ(mgr_->RequiredSpace, 2000);  // this batch's own bytes

    // 1 MiB is well above the 3000 bytes needed, so the same module passes the space check this
    // time.
    free = 1 << 20;
    mgr_->AddToWaitQueue("W1A1", 0, false);
    mgr_->StartDownload();
    // Waits for the server to see the request, so that EndDownload meets a transfer that is really
    // under way.
    ASSERT_TRUE(RunUntil([&] {
        mgr_->Update();
        return server_.hits("/c/" + folder_->Md5("big")) > 0;
    }));
    Frames(0.3f);
    mgr_->EndDownload(true);
    // Checked without a frame in between: this form of EndDownload has finished its work when it
    // returns.
    EXPECT_FALSE(mgr_->IsDownloading());
    EXPECT_EQ(mgr_->State(), AbDlcState::None);
    // Gives a late completion of the aborted transfer the chance to overwrite the state, which it
    // must not do.
    Frames(1.0f);
    EXPECT_EQ(mgr_->State(), AbDlcState::None);  // the cancelled run does not come back
    EXPECT_FALSE(Present("big"));
    server_.Release();
}

// An end that resets on a worker while a transfer is under way: the run
// reports cancel rather than success or failure, and an end cancelled by its
// caller stops after the reset, leaving the run to that caller.
TEST_F(ModuleDownloadsTest, AnEndDuringATransferResetsOnAWorkerAndTheRunReportsCancel) {
    ASSERT_NO_FATAL_FAILURE(StartStalledModule([] { return int64_t{1} << 30; }));
    auto lua = std::make_shared<dlc_testing::RecordingHandler>();
    mgr_->Setup(lua);
    // Some outcomes show only in the log, such as which exit the run took, so the test captures
    // it.
    engine::ScopedLogCapture log;
    // The server's hit counts add up over the whole test, so the second run has to wait for hit 2.
    // The downloading list is checked too, as the reset needs something to empty.
    auto transferring = [&](int hits) {
        return RunUntil([&] {
            mgr_->Update();
            return server_.hits("/c/" + folder_->Md5("big")) >= hits && !mgr_->GetDownloadingList().empty();
        });
    };

    mgr_->AddToWaitQueue("W1A1", 0, false);
    mgr_->StartDownload();
    ASSERT_TRUE(transferring(1));
    Frames(0.3f);
    // The coroutine form resets on a worker, so its effects appear only over the following frames.
    mgr_->StartCoroutine(mgr_->EndDownload(true, true, nullptr));
    ASSERT_TRUE(RunUntil([&] {
        mgr_->Update();
        // The lists the reset empties are read meanwhile, as the screens do.
        mgr_->IsAreaDownloading(10101);
        return !mgr_->IsDownloading();
    }));
    // Extra frames let the interrupted run reach its own exit and write the log line checked
    // below.
    Frames(0.5f);
    EXPECT_EQ(mgr_->State(), AbDlcState::None);
    EXPECT_TRUE(log.Contains("StartDownloadAsync return cancel after DownloadAssetsAsync"));
    EXPECT_TRUE(log.Contains("AbDlcManager EndDownload end"));
    EXPECT_FALSE(log.Contains("end State = Success"));
    EXPECT_FALSE(log.Contains("return downloading check fail"));
    EXPECT_FALSE(log.Contains("重新尝试下载"));  // no retry
    // A cancelled module must not be announced as completed.
    EXPECT_TRUE(lua->completes.empty());
    EXPECT_FALSE(mgr_->IsAreaDownloading(10101));
    EXPECT_TRUE(mgr_->GetWaitQueue().empty());
    EXPECT_FALSE(Present("big"));

    // An end whose cancellation is set when the worker resets: the reset
    // stops at its first record and nothing after it runs.
    log.Clear();
    mgr_->AddToWaitQueue("W1A1", 0, false);
    mgr_->StartDownload();
    ASSERT_TRUE(transferring(2));
    // Already true before the end starts, so the first check inside the reset sees it whatever the
    // thread timing.
    auto cancel = std::make_shared<std::atomic<bool>>(true);
    mgr_->StartCoroutine(mgr_->EndDownload(true, true, cancel));
    ASSERT_TRUE(RunUntil([&] {
        mgr_->Update();
        return log.Contains("EndDownload return cancel after ResetDownload");
    }));
    EXPECT_TRUE(log.Contains("ResetDownload return cancel"));
    Frames(0.5f);
    // The closing line of a normal end must be absent, since the cancelled end stopped before it.
    EXPECT_FALSE(log.Contains("AbDlcManager EndDownload end"));
    EXPECT_TRUE(mgr_->IsDownloading());  // left to the caller, who ends it
    EXPECT_NE(mgr_->State(), AbDlcState::Success);
    // The direct form finishes what the cancelled one left, so the fixture is not torn down with a
    // run still active.
    mgr_->EndDownload(true);
    EXPECT_FALSE(mgr_->IsDownloading());
    EXPECT_EQ(mgr_->State(), AbDlcState::None);
    EXPECT_FALSE(Present("big"));
    server_.Release();
}

// Repairs a module twice: once while its file is missing and once after it has arrived.
TEST_F(ModuleDownloadsTest, FixResAsksForTheChecksumAndFlagsAMissingModule) {
    folder_->Bundle("x", "x bytes");
    folder_->Pack("W1A1", {"x"});
    folder_->Build();
    Serve("c", "x");
    auto mgr = Global::Singleton::GetInstance<AbDlcManager>();
    ASSERT_TRUE(mgr->LoadDLCData(dlc_testing::ModuleTable({{"W1A1"}})));
    mgr->InitAreaDownloaded();
    mgr->Initialize();
    // Cleared first, so the 1 read below must have been written by FixRes.
    engine::PlayerPrefs::SetInt("RESOURCE_CHECKSUM_KEY", 0);
    auto listener = UpdateManager::FixRes({"W1A1"});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RESOURCE_CHECKSUM_KEY", 0), 1);
    // The flag is set by the time FixRes returns, before any file has been fetched.
    EXPECT_TRUE(listener->downloadProgress.needFix);
    ASSERT_TRUE(RunUntil([&] { return Present("x") && listener->downloadProgress.progress >= 1; }));
    // The module's file is on disk now, so the same request no longer flags it.
    EXPECT_FALSE(UpdateManager::FixRes({"W1A1"})->downloadProgress.needFix);
    Frames(0.2f);
}

// Adds names in the wrong case, unknown and exact, and expects only the exact one in the download
// list.
TEST_F(ModuleDownloadsTest, SingleAssetsAreQueuedByTheirExactName) {
    auto& m = UpdateManager::GetInstance();
    auto row = std::make_shared<RES_ITEM_DATA>();
    row->resName = "Ui/Main";
    row->resHash = std::string(32, 'a');
    auto rows = std::make_shared<NameTable>();
    (*rows)["Ui/Main"] = row;
    // Installs the table the names are looked up in; its one row is keyed "Ui/Main".
    m.SetServerVersion(rows, std::make_shared<GroupTable>());
    UpdateManager::AddAssetToDownload("ui/main", nullptr, nullptr);  // another case: no row
    UpdateManager::AddAssetToDownload("Missing", nullptr, nullptr);
    EXPECT_TRUE(m.assetDownloadList().CollectAssetNamesToDownload().empty());
    UpdateManager::AddAssetToDownload("Ui/Main", nullptr, nullptr);
    EXPECT_EQ(m.assetDownloadList().CollectAssetNamesToDownload(), (std::vector<std::string>{"Ui/Main"}));
}

// A run's step: sees what the request set up, may fail, and reports one
// finished file to the run's listener.
class AssetStep : public HotUpdateFlow {
public:
    // Static because the flow creates the step through a factory, so a test has no instance to
    // configure. It points into the fixture and is cleared in TearDown.
    static inline std::vector<std::string>* seen = nullptr;
    static inline bool fail = false;
    static inline std::string finishedFile;

protected:
    // Records what it finds on entry, lets one frame pass, then sets the outcome; the run
    // therefore does not finish in the frame it starts.
    Framework::Tasks::Routine DoFlow() override {
        const auto row = gm->GetCurrentVersion().at("Ui/Main");
        // Three numbers in one string: the kind of update, the row's state and the manager's
        // resource state.
        seen->push_back(std::to_string(static_cast<int>(updateType())) + " " +
                        std::to_string(static_cast<int>(row->state)) + " " +
                        std::to_string(static_cast<int>(gm->m_resourceState)));
        if (!finishedFile.empty()) Listener()->OnDownloadFileFinishedUpdate(updateType(), "", finishedFile, 1, 0, 0, 0);
        co_yield nullptr;
        isError = fail;
    }
};

// Replaces the real update steps by AssetStep and installs a one-row version table, so these tests
// cover queueing and callbacks without transfers.
class AssetDownloadsTest : public ModuleDownloadsTest {
protected:
    void SetUp() override {
        ModuleDownloadsTest::SetUp();
        AssetStep::seen = &seen_;
        AssetStep::fail = false;
        // An empty name makes the step skip its file report; tests that want the report set a name
        // themselves.
        AssetStep::finishedFile.clear();
        type_ = {"AssetStep", HotUpdateAttribute(UpdateFlow::DownloadPatches, 7), [] { return std::make_shared<AssetStep>(); }};
        // The flow list takes the type's address, which is why type_ is a member and not a local.
        UpdateManager::GetInstance().SetFlows({&type_});
        row_ = std::make_shared<RES_ITEM_DATA>();
        row_->resName = "Ui/Main";
        row_->resHash = std::string(32, 'a');
        auto rows = std::make_shared<NameTable>();
        (*rows)["Ui/Main"] = row_;
        UpdateManager::GetInstance().SetServerVersion(rows, std::make_shared<GroupTable>());
    }
    void TearDown() override {
        AssetStep::seen = nullptr;
        ModuleDownloadsTest::TearDown();
    }
    std::vector<std::string> seen_;
    FlowType type_;
    // Shared with the installed table, so tests can reset the row's state and see what a request
    // makes of it.
    ResItemPtr row_;
};

// Runs the same asset as two kinds of update, one that succeeds and one that fails.
TEST_F(AssetDownloadsTest, RequestsRunAsUpdatesOfTheirKindAndReportTheirOutcome) {
    auto& m = UpdateManager::GetInstance();
    int done = 0;
    // Without assets the request completes inside the call and puts nothing into the queue.
    UpdateManager::DownloadByAssets({}, [&] { ++done; }, nullptr, UpdateOperation::HotFix);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(UpdateManager::QueuedUpdates(), 0u);

    const std::string need = std::to_string(static_cast<int>(ResState::NeedDownload));
    const std::string update = std::to_string(static_cast<int>(ResourceCheckResult::ResourceUpdate));
    struct Case {
        UpdateOperation operation;
        bool fail;
        std::string seen;
    } cases[] = {
        {UpdateOperation::HotFix | UpdateOperation::Repair, false, "4 " + need + " " + update},
        {UpdateOperation::FromServer, true, "2 " + need + " " + update},
    };
    for (const auto& c : cases) {
        seen_.clear();
        // Both states are put back for each case, so the values the step records must have been
        // set by the request itself.
        row_->state = ResState::None;
        m.m_resourceState = ResourceCheckResult::ResourceFull;
        AssetStep::fail = c.fail;
        auto listener = std::make_shared<UpdateListener>();
        int completes = 0;
        std::vector<std::string> failures;
        UpdateManager::DownloadByAssets(
            {"Ui/Main"}, [&] { ++completes; }, [&](const std::string& e) { failures.push_back(e); }, c.operation,
            listener);
        EXPECT_TRUE(seen_.empty());  // only a consumer of the queue runs it
        // Waits for either outcome and for the flow to end, so the next case does not start inside
        // this one.
        ASSERT_TRUE(RunUntil([&] { return completes + int(failures.size()) > 0 && !m.IsFlowRunning(); }));
        EXPECT_EQ(seen_, std::vector<std::string>{c.seen});
        // Exactly one of the two callbacks may fire for a request.
        EXPECT_EQ(completes, c.fail ? 0 : 1);
        ASSERT_EQ(failures.size(), c.fail ? 1u : 0u);
        if (c.fail) {
            // The failure text must also stand in the listener's record, for callers that poll
            // instead of using the callback.
            EXPECT_EQ(listener->downloadProgress.error, failures[0]);
        }
    }
}

// Queues one asset, turns the list into an update and expects the asset's own callback once its
// file is reported.
TEST_F(AssetDownloadsTest, QueuedSingleAssetsHearOfTheirFile) {
    auto& m = UpdateManager::GetInstance();
    int ok = 0;
    UpdateManager::AddAssetToDownload("Ui/Main", [&] { ++ok; }, nullptr);
    // The step reports the file by the row's hash, which is how the finished file is matched to
    // the queued name.
    AssetStep::finishedFile = row_->resHash;
    m.CheckAssetsToDownload();
    EXPECT_EQ(UpdateManager::QueuedUpdates(), 1u);
    // A second check finds no names left, so a single run is recorded below.
    m.CheckAssetsToDownload();  // the names are handed over once
    ASSERT_TRUE(RunUntil([&] { return ok == 1 && UpdateManager::QueuedUpdates() == 0 && !m.IsFlowRunning(); }));
    EXPECT_EQ(seen_.size(), 1u);
    // The asset's entry is removed once its callback has been served.
    EXPECT_EQ(m.assetDownloadList().pendingInfos(), 0u);
}

// Two bad answers and one good one to the update information request; the information is kept only
// for the good one.
TEST_F(AssetDownloadsTest, HotUpdateCheckKeepsTheUpdateInformation) {
    std::string text = startup_testing::kPackaged;
    const std::string from = "http://127.0.0.1:1/c";
    // Points the packaged configuration at the loopback server, so the check asks this test's
    // server.
    text.replace(text.find(from), from.size(), server_.base() + "c");
    WritePackaged(text);
    // Drops the configuration already loaded, so that the rewritten text is read.
    AppConfig::ResetForTests();
    auto& m = UpdateManager::GetInstance();
    // base() ends in a slash; cutting one character less than its length keeps that slash as the
    // start of the route.
    const std::string route = m.GetResAddress().substr(server_.base().size() - 1) + "/UpdateInfo.json";
    struct Case {
        HttpServer::Route answer;
        bool ok;
    } cases[] = {{{404, "gone"}, false}, {{200, "not json"}, false}, {{200, R"({"version":"1.2.6"})"}, true}};
    // The order matters: the good answer comes last, since the information it leaves would spoil
    // the null check of a later bad case.
    for (const auto& c : cases) {
        server_.Serve(route, c.answer);
        // Empty until the callback runs, which tells "no answer yet" from an answer of false.
        std::optional<bool> result;
        std::string error;
        m.CheckHotUpdateAsync([&](bool ok, const std::string& e) {
            result = ok;
            error = e;
        });
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); })) << c.answer.body;
        EXPECT_EQ(*result, c.ok) << c.answer.body;
        EXPECT_EQ(error.empty(), c.ok) << c.answer.body;
        EXPECT_EQ(m.updateInfo != nullptr, c.ok) << c.answer.body;
    }
    EXPECT_EQ(m.updateInfo->version, "1.2.6");
}

// Lists the packs of the version record, then follows the downloaded state of a known and an
// unknown module.
TEST_F(ModuleDownloadsTest, VersionFilesAreEveryAssetPackOfTheRecord) {
    // A null record gives an empty list instead of a failure.
    EXPECT_TRUE(UpdateManager::GetVersionFiles(nullptr).empty());
    folder_->Bundle("a", "aa");
    folder_->Pack("W1A1", {"a"});
    folder_->Pack("W1A2", {"a"});
    folder_->Build();
    std::vector<std::string> names;
    for (const auto* p : UpdateManager::GetVersionFiles(&DlcVersions::Instance())) names.push_back(p->name);
    EXPECT_EQ(names, (std::vector<std::string>{"W1A1", "W1A2"}));
    // A module counts as downloaded when every pack's files are here; one the record lacks never does,
    // unless content is not updated at all.
    EXPECT_FALSE(UpdateManager::GetDLCDownloaded("W1A1"));
    EXPECT_FALSE(UpdateManager::GetDLCDownloaded("Nope"));
    // The one file both packs share is now on disk, which completes W1A1.
    folder_->Download("a");
    EXPECT_TRUE(UpdateManager::GetDLCDownloaded("W1A1"));
    EXPECT_FALSE(UpdateManager::GetDLCDownloaded("Nope"));
    // With updating off even the unknown module counts as present. The flag belongs to the shared
    // instance, so it is switched back at the end.
    DlcVersions::Instance().SetUpdatable(false);
    EXPECT_TRUE(UpdateManager::GetDLCDownloaded("Nope"));
    DlcVersions::Instance().SetUpdatable(true);
}


// Background downloads: the module manager's batches go to the app's download
// plug-in (here the headless one, downloading for real from the loopback
// server) once the switch is on; a batch ends only when every file passed its
// check, and a file the server keeps spoiling ends it with an error.
class BackgroundModuleDownloadsTest : public update_testing::UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        Global::Singleton::ResetForTests();
        // Leftovers of earlier tests are dropped before the headless plug-in is installed and the
        // switch turned on.
        BackgroundDownloadManager::ResetForTests();
        engine::android::JavaBridge::Reset();
        engine::HeadlessDownloadPlugin::Install();
        writer_.AddBundle("common", {{"Assets/C.txt", "common"}});
        // W1A1 depends on "common", so asking for that module has to bring two files, while W1A2
        // brings one.
        writer_.AddBundle("W1A1", {{"Assets/A.txt", "area one"}}, {"common"});
        writer_.AddBundle("W1A2", {{"Assets/B.txt", "area two"}});
        writer_.Write(persistent() / "bg-packaged", {"common", "W1A1", "W1A2"});
        ASSERT_TRUE(engine::AssetPackage::Initialize((persistent() / "bg-packaged").string(),
                                                     (persistent() / "bg-dl").string()));
        // A single address, so repeated tries for a spoiled file all count on the same route.
        ContentDownloadBatch::SetBaseAddresses({server_.base() + "c"});
        InstallModuleDownloads();
        BackgroundDownloadManager::Instance().SetBackgroundDownloadOpen(true);
        tasks_ = Global::Singleton::GetInstance<Global::MainThreadTaskManager>().get();
        // What the module manager does when it starts with the switch on.
        BackgroundDownloadManager::Instance().ClearDownloads();
    }
    void TearDown() override {
        // Transfers are finished before the manager, the plug-in's bridge and the package system
        // are taken down.
        engine::WebRequest::WaitForCompletions(10);
        BackgroundDownloadManager::ResetForTests();
        engine::android::JavaBridge::Reset();
        AbDlcManager::SetDownloadEngine(nullptr);
        ContentDownloadBatch::SetBaseAddresses({});
        engine::AssetPackage::Shutdown();
        Global::Singleton::ResetForTests();
        UpdateTest::TearDown();
    }
    void Serve(const std::string& bundle, Route route = {}) {
        // A route without a body gets the bundle's real bytes; a given body is served as it is.
        if (route.body.empty()) route.body = writer_.file(bundle).bytes;
        server_.Serve("/c/" + writer_.file(bundle).md5, route);
    }
    // Polls the batch as the module manager does until it ends.
    DlcDownloadRecord Run(IDlcDownloadHandle& handle) {
        DlcDownloadRecord r;
        RunUntil(
            [&] {
                // Queued main-thread work runs before the poll, so the record reflects what has
                // arrived by this frame.
                tasks_->Update();
                r = handle.record();
                // Stops on an error as well, because a spoiled file ends the batch without
                // success.
                return r.progress >= 1 || !r.error.empty();
            },
            3000, 0.1f);
        return r;
    }
    bool Downloaded(const std::string& bundle) {
        // Checks the download folder for the file named by the bundle's MD5; the packaged copy
        // does not count.
        return std::filesystem::exists(engine::AssetPackage::downloadFolder() + "/" + writer_.file(bundle).md5);
    }

    engine::testing::PackageWriter writer_;
    Global::MainThreadTaskManager* tasks_ = nullptr;
};

// Downloads one module with its dependency through the plug-in, then asks for the same module
// again.
TEST_F(BackgroundModuleDownloadsTest, TheSwitchSendsBatchesToThePluginWhichFetchesAndChecksEveryFile) {
    Serve("common");
    Serve("W1A1");
    auto handle = AbDlcManager::DownloadEngine()->DownloadByDLC({"W1A1"}, nullptr);
    ASSERT_TRUE(handle);
    const DlcDownloadRecord r = Run(*handle);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.progress, 1.0f);
    // The expected total is the sum of both files, the dependency included.
    const int64_t total = int64_t(writer_.file("common").bytes.size() + writer_.file("W1A1").bytes.size());
    EXPECT_EQ(r.totalSize, total);
    EXPECT_EQ(r.downloadSize, total);
    EXPECT_TRUE(Downloaded("common") && Downloaded("W1A1"));
    EXPECT_FALSE(Downloaded("W1A2"));
    // One start per file: nothing was fetched twice and W1A2 was left alone.
    EXPECT_EQ(engine::HeadlessDownloadPlugin::Instance().startedUrls().size(), 2u);

    // Nothing left to fetch ends the next batch at once, with no download.
    auto again = AbDlcManager::DownloadEngine()->DownloadByDLC({"W1A1"}, nullptr);
    // Polled once without stepping a frame, so the batch must have been finished when it was
    // handed out.
    EXPECT_EQ(again->record().progress, 1.0f);
    // Still the one request from the first batch.
    EXPECT_EQ(server_.hits("/c/" + writer_.file("W1A1").md5), 1);
}

// Serves wrong bytes on every try, so the batch has to give up with the file's error rather than
// poll on.
TEST_F(BackgroundModuleDownloadsTest, AFileSpoiledThreeTimesEndsTheBatchWithItsError) {
    // As long as the bundle, so only its MD5 tells.
    Serve("W1A2", {200, std::string(writer_.file("W1A2").bytes.size(), 'x')});
    auto handle = AbDlcManager::DownloadEngine()->DownloadByDLC({"W1A2"}, nullptr);
    const DlcDownloadRecord r = Run(*handle);
    EXPECT_NE(r.error.find("MD5 does not match"), std::string::npos) << r.error;
    // The file is tried up to its failure limit and then no more.
    EXPECT_EQ(server_.hits("/c/" + writer_.file("W1A2").md5), engine::BackgroundDownloadRequest::kMaxFailures);
    EXPECT_FALSE(Downloaded("W1A2"));
}

// The same request with the switch off must not touch the plug-in.
TEST_F(BackgroundModuleDownloadsTest, WithTheSwitchOffBatchesTakeTheUpdateManagersPath) {
    BackgroundDownloadManager::Instance().SetBackgroundDownloadOpen(false);
    Serve("W1A2");
    auto handle = AbDlcManager::DownloadEngine()->DownloadByDLC({"W1A2"}, nullptr);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(engine::HeadlessDownloadPlugin::Instance().startedUrls().empty());
    // This test is about the path taken and not the download, so the run is stopped instead of
    // awaited.
    handle->Stop();
}

}  // namespace module_downloads_test
}  // namespace
}  // namespace AssetBundleMgr
