// Content repair: the stored request bits, damaged files found, deleted and
// fetched again from the loopback content server, the reports, and the retry
// loop with its popups.

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/platform/sys_config.h"
#include "services/analytics/data_collect_manager.h"
#include "content/modules/dlc_versions.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/boot_resource_bindings.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/boot/update_downloads.h"
#include "startup/repair/repair_controller.h"

#include "engine/platform_facts.h"
#include "startup/testing/boot_fixture.h"
#include "startup/update/content_download_batch.h"
#include "startup/update/update_manager.h"

namespace {
namespace repair_controller_test {

using Core::Event::GameEventDef;
namespace fs = std::filesystem;

// Starts a package of seven small files, serves each intact from the loopback server under its
// MD5, and puts a countable download that can be made to fail in place of the forced one. Tests
// damage files on disk, run the repair and then look at the bytes, the download count and the
// captured reports.
class RepairTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        DataCollectManager::Init();
        // Keeps the text of the RepairDetail events only, so details_ holds the start and end
        // reports in the order they were sent.
        DataCollectManager::SetNativeSink(
            [this](const std::string& name, const DataCollectManager::Record& r, const std::optional<std::string>&) {
                if (name == "RepairDetail") details_.push_back(r["event"].get<std::string>());
            });
        for (int i = 0; i < 7; ++i) writer_.AddRaw("Assets/Bin/F" + std::to_string(i) + ".bin", "file " + std::to_string(i));
        writer_.Version("1.0.0");
        writer_.Write(downloads(), {}, {"1.0.0"});
        for (int i = 0; i < 7; ++i) {
            const auto& f = writer_.file("Assets/Bin/F" + std::to_string(i) + ".bin");
            // The path is the bare MD5 because the batch asks for base address plus MD5.
            server_.Serve("/" + f.md5, {200, f.bytes});
        }
        ASSERT_TRUE(StartPackage());
        RepairController::SetForceDownload([this](const std::vector<engine::PackageFile>& files,
                                                  RepairController::ProgressCallback progress,
                                                  RepairController::ResultCallback result) {
            ++downloads_;
            // A scripted failure answers at once, before the call returns. The damaged files are
            // already deleted by then, so the next attempt must remember them to fetch them again.
            if (failDownloads_ > 0) {
                --failDownloads_;
                result("server down");
                return;
            }
            auto batch = engine::AssetPackage::DownloadFiles(files, server_.base());
            batch->OnCompleted([progress, result](engine::DownloadBatch& b) {
                progress(b.downloadedBytes(), b.totalBytes(), 0);
                result(b.succeeded() ? "" : "failed");
            });
        });
    }
    // Both hooks are static and hold a pointer to this fixture, so they are dropped before it goes
    // away.
    void TearDown() override {
        RepairController::SetForceDownload(nullptr);
        DataCollectManager::SetNativeSink(nullptr);
        BootTest::TearDown();
    }
    void Damage(int i) {
        // The name stays and the content changes, so the MD5 no longer fits. The new text is as
        // long as "file 3", so the length would not give the damage away.
        std::ofstream(downloads() / writer_.file("Assets/Bin/F" + std::to_string(i) + ".bin").md5) << "broken";
    }
    bool Intact(int i) {
        const auto& f = writer_.file("Assets/Bin/F" + std::to_string(i) + ".bin");
        // A missing file reads as empty and so counts as not intact.
        std::ifstream in(downloads() / f.md5, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == f.bytes;
    }

    engine::testing::PackageWriter writer_;
    std::vector<std::string> details_;
    // Counts calls of the forced download, failed ones included, not files.
    int downloads_ = 0;
    // How many of the next download calls fail before they succeed again.
    int failDownloads_ = 0;
};

TEST_F(RepairTest, RepairCodeBitsAndTheInterruptedLevelRecord) {
    // 12 is made of the bits 8 and 4; taking 4 away must leave 8.
    RepairController::SetRepairCode(12, true);
    RepairController::SetRepairCode(4, false);
    EXPECT_EQ(RepairController::GetRepairCode(), 8);
    // Only a request of exactly LoginManual or GameManual drops the interrupted level.
    const fs::path record = fs::path(Core::SysConfig::AppDir()) / "data/levelRecord/record.txt";
    // 24 holds both manual bits at once, and 1 holds neither; in both cases the record must stay.
    for (auto [code, cleared] : {std::pair{8, true}, {16, true}, {24, false}, {1, false}}) {
        SCOPED_TRACE(code);
        fs::create_directories(record.parent_path());
        std::ofstream(record) << "record";
        // Marking adds to the stored bits, so they are emptied first to store exactly the code of
        // this round.
        RepairController::ResetRepairCode();
        RepairController::SetRepairCode(code, true);
        // A new controller each round starts with the done mark unset, so the wait below sees this
        // round's attempt.
        RepairController repair;
        repair.RepairAssetsAsync();
        ASSERT_TRUE(RunUntil([&] { return repair.IsRepairDone(); }));
        EXPECT_EQ(fs::exists(record), !cleared);
        // The request is cleared when the attempt starts.
        EXPECT_EQ(RepairController::GetRepairCode(), 0);
    }
}

TEST_F(RepairTest, NothingDamagedIsSuccessNotRunWithoutReport) {
    RepairController repair;
    // A value no report can give, so the 1.0 expected below proves the callback ran.
    float progress = -1;
    std::optional<std::string> result;
    auto t = repair.DownloadAssetsWithUpdateManager([&](float p) { progress = p; },
                                                    [&](const std::string& r) { result = r; });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::SuccessNotRun);
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(*result, "");
    // Neither a start nor an end report is sent, because the method returns before the download
    // and its callback.
    EXPECT_TRUE(details_.empty());
    EXPECT_EQ(downloads_, 0);
}

// The repair's download members from a script: the damaged list awaited,
// then each strategy once with the value it must give.
TEST_F(RepairTest, ScriptsListTheDamagedFilesAndRunBothDownloadStrategies) {
    // F3 is the only file the listing should return; the damaged F5 copy in the subfolder would
    // raise the count to 2 if the scan went deeper.
    Damage(3);
    // Only the download folder's own files are checked, not a subfolder's.
    fs::create_directories(downloads() / "sub");
    std::ofstream(downloads() / "sub" / writer_.file("Assets/Bin/F5.bin").md5) << "broken";
    RepairController repair;
    Lua::Env env;
    // The task and resource classes are installed before the controller is handed to the script,
    // which calls methods on it and on the tasks it returns.
    InstallBootTaskClass(env);
    InstallBootResourceBindings(env);
    env.Global().Set("repair", &repair);
    env.DoString(R"(
        got = {}
        repair:GetDownloadableList():ContinueWith(function(list)
            got.count = #list
            got.name = list[1].name
            got.size = list[1].size
        end)
    )");
    // The listing hashes in a worker task, so the script's continuation runs later and its count
    // shows that it has.
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return got.count ~= nil")[0].AsBool(); }));
    auto g = env.Global().Get<Lua::LuaTable>("got");
    EXPECT_EQ(g.Get<int>("count"), 1);
    EXPECT_EQ(g.Get<std::string>("name"), "Assets/Bin/F3.bin");
    EXPECT_EQ(g.Get<int64_t>("size"), static_cast<int64_t>(writer_.file("Assets/Bin/F3.bin").bytes.size()));
    // Listing alone deletes; no download has been asked for at this point.
    EXPECT_FALSE(fs::exists(downloads() / writer_.file("Assets/Bin/F3.bin").md5)) << "a damaged file is deleted";

    Damage(4);
    env.DoString(R"(
        step = repair:DownloadAssetsWithUpdateManager(function(p) got.progress = p end, function(r) got.result = r end)
    )");
    // The task ends once the download is under way; its result comes by the callback.
    ASSERT_TRUE(RunUntil([&] {
        // Both parts are needed: the completed task says only that the download was handed over,
        // and the result text says that it ended.
        return env.DoString("return step.IsCompleted and got.result ~= nil")[0].AsBool();
    }));
    EXPECT_EQ(env.DoString("return got.result")[0].AsString(), "");
    EXPECT_TRUE(Intact(4));
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::Success);
    env.DoString(R"(
        again = repair:DownloadAssetsWithXAsset(function(p) got.reload = p end, function(r) got.reloaded = r end)
    )");
    ASSERT_TRUE(RunUntil([&] {
        return env.DoString("return again.IsCompleted and got.reloaded ~= nil")[0].AsBool();
    }));
    auto r = env.DoString("return got.reloaded, got.reload");
    EXPECT_EQ(r[0].AsString(), "");
    // The update manager path has left no failed download behind, so the reload takes its short
    // way out with progress 1 and an empty text.
    EXPECT_EQ(r[1].AsNumber(), 1.0) << "nothing failed before: nothing to fetch";
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::SuccessNotRun);
}

// The rest of the repair's face, each member once from a script: the stored
// bits, the counters, an attempt, the retried repair and both popups.
TEST_F(RepairTest, ScriptsReachTheRepairsCountersAttemptsAndPopups) {
    // Each popup is answered with 1, as a non-zero answer is what ends the wait, and the counters
    // tell how often each was asked.
    int retry = 0, giveUp = 0;
    AnswerWith(GameEventDef::BU_RS_RepairError, GameEventDef::BU_RS_RepairErrorResult, 1, &retry);
    AnswerWith(GameEventDef::BU_RS_CantRepairError, GameEventDef::BU_RS_CantRepairErrorResult, 1, &giveUp);
    RepairController repair;
    Lua::Env env;
    InstallBootTaskClass(env);
    InstallBootResourceBindings(env);
    env.Global().Set("repair", &repair);
    // Run in order on the same controller, so later rows see what earlier ones set. The row that
    // starts an attempt stands last, because the rows before it expect an untouched state.
    const std::pair<const char*, const char*> cases[] = {
        {"(function() CS.RepairController.SetRepairCode(4, true) return CS.RepairController.GetRepairCode() end)()", "4"},
        {"(function() CS.RepairController.ResetRepairCode() return CS.RepairController.GetRepairCode() end)()", "0"},
        {"repair:GetMaxRepairRetryCount()", "3"},
        {"(function() repair:SetMaxRepairRetryCount(5) return repair:GetMaxRepairRetryCount() end)()", "5"},
        {"(function() repair:SetRepairProgress(0.25) return repair:GetRepairProgress() end)()", "0.25"},
        {"repair:IsRepairDone()", "false"},
        {"repair.IsRepairing", "false"},
        {"repair:GetRepairReturnCode()", "0"},
        {"(function() repair:RepairAssetsAsync() return 'started' end)()", "started"},
    };
    for (const auto& [expr, want] : cases)
        EXPECT_EQ(env.DoString(std::string("return tostring(") + expr + ")")[0].AsString(), want) << expr;
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return repair:IsRepairDone()")[0].AsBool(); }));
    // 2 is SuccessNotRun, which the retry loop below also counts as success.
    EXPECT_EQ(env.DoString("return repair:GetRepairReturnCode()")[0].AsInteger(), 2);  // nothing damaged
    // Both tasks run side by side. The retried repair finds nothing damaged and asks nothing, so
    // the single retry popup counted below comes from the direct call.
    env.DoString(R"(
        retried = repair:RepairAssetsAsyncWithRetry(0.2, 0.6)
        asked = repair:PopupRepairError()
    )");
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return retried.IsCompleted and asked.IsCompleted")[0].AsBool(); }));
    EXPECT_TRUE(env.DoString("return retried.Result")[0].AsBool());
    EXPECT_EQ(retry, 1);
    EXPECT_FALSE(engine::Application::isQuitting());
    env.DoString("gaveUp = repair:PopupCantRepairError()");
    // After the answer the give-up path goes on to quit, so the test waits for both.
    ASSERT_TRUE(RunUntil([&] { return giveUp == 1 && engine::Application::isQuitting(); }));
}

TEST_F(RepairTest, SevenDamagedFilesAreRefetchedAndReportedFiveAtATime) {
    for (int i = 0; i < 7; ++i) Damage(i);
    // A file below the download folder is never looked at.
    fs::create_directories(downloads() / "sub");
    // The text is nine bytes long; the size check at the end shows that the file was neither
    // deleted nor replaced, although its name is one the package lists.
    std::ofstream(downloads() / "sub" / writer_.file("Assets/Bin/F0.bin").md5) << "elsewhere";
    RepairController repair;
    repair.RepairAssetsAsync();
    ASSERT_TRUE(RunUntil([&] { return repair.IsRepairDone(); }));
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::Success);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Intact(i)) << i;
    // One report before the deletion and one after the download, in that order.
    ASSERT_EQ(details_.size(), 2u);
    for (const auto& [text, tag] : {std::pair{details_[0], "[Repair Start] File "}, {details_[1], "[Repair End] File "}}) {
        size_t lines = 0;
        // Each report line carries the tag once, so counting the tag counts the lines.
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++lines;
        EXPECT_EQ(lines, 5u) << text;
        EXPECT_NE(text.find(std::string(tag) + "0/7"), std::string::npos);
        // Five lines of seven run from 0/7 to 4/7, so 5/7 must not appear.
        EXPECT_NE(text.find(std::string(tag) + "4/7"), std::string::npos);
        EXPECT_EQ(text.find(std::string(tag) + "5/7"), std::string::npos);
    }
    EXPECT_EQ(details_[1].rfind("repairReturn: Success  ", 0), 0u);
    EXPECT_EQ(fs::file_size(downloads() / "sub" / writer_.file("Assets/Bin/F0.bin").md5), 9u);
}

// Each case fails the first downloads and counts the popups. With limit 3 and two failures the
// third attempt repairs after two popups; with limit 1 the second failure is past the limit and
// brings the give-up popup instead.
TEST_F(RepairTest, RetryLoopAsksBetweenFailuresAndGivesUpAfterTheLimit) {
    struct Case {
        int limit;
        int failures;
        int retryPopups;
        int giveUpPopups;  // the give-up popup sends the player to the full package and quits
    };
    for (const Case c : {Case{3, 1, 1, 0}, Case{3, 2, 2, 0}, Case{0, 1, 0, 1}, Case{1, 2, 1, 1}}) {
        // A case that gives up leaves the application quitting, so each one begins with a
        // restarted engine.
        RestartEngine();
        SCOPED_TRACE(c.limit * 10 + c.failures);
        Damage(3);
        failDownloads_ = c.failures;
        int retry = 0, giveUp = 0;
        // Each case has a bus of its own, because the answering observers write to counters that
        // live only for this round.
        auto bus = std::make_unique<Core::Event::EventManager>();
        Core::Event::EventManager::Instance(bus.get());
        AnswerWith(GameEventDef::BU_RS_RepairError, GameEventDef::BU_RS_RepairErrorResult, 1, &retry);
        AnswerWith(GameEventDef::BU_RS_CantRepairError, GameEventDef::BU_RS_CantRepairErrorResult, 1, &giveUp);
        auto percent = Record(GameEventDef::BU_UI_SetPercent);
        RepairController repair(c.limit);
        auto task = repair.RepairAssetsAsyncWithRetry(0.2f, 0.6f);
        // A case ends either by a finished repair or by quitting, whichever its row leads to.
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted() || engine::Application::isQuitting(); }, 3000, 0.05f));
        EXPECT_EQ(retry, c.retryPopups);
        EXPECT_EQ(giveUp, c.giveUpPopups);
        EXPECT_EQ(engine::Application::isQuitting(), c.giveUpPopups > 0);
        // After giving up, the damaged file is already deleted and not fetched, so only the
        // repaired cases are checked for it.
        if (c.giveUpPopups == 0) {
            EXPECT_TRUE(Intact(3));
        }
        // The bar may stand still but not fall, also from one attempt to the next, and stays
        // within the upper end of the range.
        float last = 0;
        for (const auto& d : percent->seen) {
            const float p = std::any_cast<float>(d.at(0));
            EXPECT_GE(p, last);
            EXPECT_LE(p, 0.6f);
            last = p;
        }
        // The fixture's bus is put back before this round's bus is destroyed, so the global
        // pointer does not outlive its target.
        Core::Event::EventManager::Instance(bus_.get());
    }
}

TEST_F(RepairTest, OfflineTheRetriesAskNothingPauseLongerEachTimeAndEndWhenTheNetworkIsBack) {
    Damage(3);
    // Six failures are spent offline and the seventh with network, which leaves the eighth call to
    // succeed.
    failDownloads_ = 7;
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::NotReachable);
    int retry = 0, giveUp = 0;
    auto bus = std::make_unique<Core::Event::EventManager>();
    Core::Event::EventManager::Instance(bus.get());
    AnswerWith(GameEventDef::BU_RS_RepairError, GameEventDef::BU_RS_RepairErrorResult, 1, &retry);
    AnswerWith(GameEventDef::BU_RS_CantRepairError, GameEventDef::BU_RS_CantRepairErrorResult, 1, &giveUp);
    // A limit of one would be passed by the second failure if offline ones counted.
    RepairController repair(1);
    std::vector<RepairController::RetryReport> reports;
    repair.SetRetryReporter([&](const RepairController::RetryReport& r) {
        reports.push_back(r);
        // The network comes back during the sixth pause.
        if (r.attempt == 6)
            engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    });
    auto task = repair.RepairAssetsAsyncWithRetry(0, 1);
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted() || engine::Application::isQuitting(); }, 20000, 0.05f));
    EXPECT_FALSE(engine::Application::isQuitting());
    // Six offline failures, past the limit of one, asked nothing; the seventh
    // failure, online again, takes the popup; the eighth attempt repairs.
    ASSERT_EQ(reports.size(), 7u);
    // Five doublings of 2 would give 64 for the sixth pause, which the maximum cuts to 60.
    const float pauses[] = {2, 4, 8, 16, 32, 60};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(reports[i].attempt, i + 1);
        EXPECT_TRUE(reports[i].offline);
        EXPECT_FLOAT_EQ(reports[i].pauseSeconds, pauses[i]);
    }
    EXPECT_FALSE(reports[6].offline);
    // The one failure with network stays within the limit, so it asks once and does not give up.
    EXPECT_EQ(retry, 1);
    EXPECT_EQ(giveUp, 0);
    // Seven failed calls and the one that repaired; an offline attempt still tries its download.
    EXPECT_EQ(downloads_, 8);
    EXPECT_TRUE(Intact(3));
    Core::Event::EventManager::Instance(bus_.get());
}

TEST_F(RepairTest, AnAttemptWhoseDownloadThrowsEndsFailed) {
    Damage(1);
    // The exception leaves the download method before any result callback is called. The attempt
    // must still end, through the catch in RunAttempt, instead of waiting for that callback.
    RepairController::SetForceDownload([](const std::vector<engine::PackageFile>&, RepairController::ProgressCallback,
                                          RepairController::ResultCallback) { throw std::runtime_error("no handler"); });
    RepairController repair;
    repair.RepairAssetsAsync();
    ASSERT_TRUE(RunUntil([&] { return repair.IsRepairDone(); }));
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::Failed);
    EXPECT_FALSE(repair.IsRepairing());
}

TEST_F(RepairTest, PackageReloadsOnlyTheFilesWhoseDownloadFailed) {
    RepairController repair;
    std::vector<float> progress;
    std::optional<std::string> result;
    // Clears the earlier outcome first, so the wait ends on the result of this run and not of the
    // one before.
    auto run = [&] {
        progress.clear();
        result.reset();
        auto t = repair.DownloadAssetsWithXAsset([&](float p) { progress.push_back(p); },
                                                 [&](const std::string& r) { result = r; });
        return RunUntil([&] { return result.has_value(); });
    };
    ASSERT_TRUE(run());  // nothing ever failed
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::SuccessNotRun);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(*result, "");

    const auto& f0 = writer_.file("Assets/Bin/F0.bin");
    const auto& f1 = writer_.file("Assets/Bin/F1.bin");
    Damage(0);
    // F1 comes whole; F0 comes damaged at first, then whole from the same address.
    server_.Serve("/first/" + f0.md5, {200, "not the bytes"});
    server_.Serve("/first/" + f1.md5, {200, f1.bytes});
    auto batch = engine::AssetPackage::DownloadFiles({{"Assets/Bin/F0.bin", f0.md5, 0, true}, {"Assets/Bin/F1.bin", f1.md5, 0, true}},
                                                     server_.base() + "first/");
    ASSERT_TRUE(RunUntil([&] { return batch->isDone(); }));
    // F0 fails on its MD5 while F1 passes, so one file is left for the reload.
    ASSERT_EQ(engine::AssetPackage::FailedDownloads().size(), 1u);

    ASSERT_TRUE(run());  // still damaged on the server
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::Failed);
    // The text joins the package's file name and the reason, so a failed reload can be traced to
    // its file.
    EXPECT_NE(result->find("Assets/Bin/F0.bin: MD5 does not match"), std::string::npos) << *result;
    // The server is corrected at the same path, since the reload asks the address of the failed
    // download again.
    server_.Serve("/first/" + f0.md5, {200, f0.bytes});
    ASSERT_TRUE(run());
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::Success);
    EXPECT_EQ(*result, "");
    EXPECT_TRUE(Intact(0));
    // Two reloads have run since the first batch, and both left the finished F1 alone.
    EXPECT_EQ(server_.hits("/first/" + f1.md5), 1);  // never asked again
    EXPECT_TRUE(engine::AssetPackage::FailedDownloads().empty());
}

TEST_F(RepairTest, UpdateManagerFetchesTheDamagedFilesIntoThePackageFolder) {
    UpdateManager::ResetForTests();
    AssetBundleMgr::DlcVersions::Instance().Clear();
    AssetBundleMgr::DlcVersions::Instance().SetFolders("", "");  // not loaded yet: the package's are taken
    // The content downloads use this address, so the two damaged files are served below it under
    // their MD5.
    AssetBundleMgr::ContentDownloadBatch::SetBaseAddresses({server_.base() + "um"});
    for (int i : {2, 5}) {
        Damage(i);
        const auto& f = writer_.file("Assets/Bin/F" + std::to_string(i) + ".bin");
        server_.Serve("/um/" + f.md5, {200, f.bytes});
    }
    std::vector<std::string> results;
    RepairController::SetForceDownload([&results](const std::vector<engine::PackageFile>& files,
                                                  RepairController::ProgressCallback progress,
                                                  RepairController::ResultCallback result) {
        // Wraps the update manager's download to note each result. The text must still be passed
        // on, as the attempt ends only when its own callback is called.
        UpdateDownloads::Repair()(files, std::move(progress), [&results, result](const std::string& e) {
            results.push_back(e);
            result(e);
        });
    });
    RepairController repair;
    repair.RepairAssetsAsync();
    ASSERT_TRUE(RunUntil([&] {
        // The manager is driven by hand here, one update for each check of the condition.
        UpdateManager::GetInstance().Update();
        return repair.IsRepairDone();
    }));
    // One empty text: both files went through a single download that reported success once.
    EXPECT_EQ(results, std::vector<std::string>{""});
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::Success);
    EXPECT_TRUE(Intact(2));
    EXPECT_TRUE(Intact(5));
    EXPECT_EQ(downloads_, 0);  // the fixture's own download was replaced

    // Module files saved elsewhere would not repair the package: refused, named.
    AssetBundleMgr::DlcVersions::Instance().SetFolders("p", "elsewhere");
    Damage(3);
    // The same controller is used again; a new attempt first unsets the done mark, so the wait
    // below does not end on the earlier one.
    repair.RepairAssetsAsync();
    ASSERT_TRUE(RunUntil([&] { return repair.IsRepairDone(); }));
    // The result text names the other folder, which shows the attempt failed by that refusal and
    // not by a missing file on the server.
    EXPECT_EQ(repair.GetRepairReturnCode(), UpdateReturnCode::Failed);
    EXPECT_NE(results.back().find("elsewhere"), std::string::npos) << results.back();
    // Versions, addresses and the manager are shared by the whole process, so they are put back
    // for the tests that follow.
    AssetBundleMgr::DlcVersions::Instance().Clear();
    AssetBundleMgr::DlcVersions::Instance().SetFolders("", "");
    AssetBundleMgr::ContentDownloadBatch::SetBaseAddresses({});
    UpdateManager::GetInstance().Runner().StopAllCoroutines();
    UpdateManager::ResetForTests();
}

}  // namespace repair_controller_test
}  // namespace
