// The background download bridge as recorded: the plug-in's names and
// arrays, the ids it reports (also from its own thread), re-downloads of a
// file that fails its check, one analytics report per run, and the progress
// record.

#include "services/device/device_bindings.h"
#include "services/lua/binding/lua_binding.h"
#include "services/device/background_download_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/asset_package.h"
#include "engine/testing/package_writer.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "services/analytics/data_collect_manager.h"
#include "services/analytics/testing/analytics_fixture.h"

namespace {
namespace background_download_manager_test {

using engine::android::JavaBridge;
using engine::android::JavaStrings;
using M = BackgroundDownloadManager;

// Packages three bundles, with W1A1 and W1A2 both depending on common, and leaves the download
// folder empty so that all three files are missing. Analytics events end up in reports_ as the
// event name, a space and the record's JSON.
class BackgroundDownloadTest : public analytics_testing::AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        // A new manager starts with isInit and isSendData false; without this, an earlier test's
        // registration or report would suppress the ones expected here.
        M::ResetForTests();
        tasks_ = Global::Singleton::GetInstance<Global::MainThreadTaskManager>().get();
        engine::testing::PackageWriter w;
        w.AddBundle("common", {{"Assets/C.txt", "common"}});
        w.AddBundle("W1A1", {{"Assets/A.txt", "area one"}}, {"common"});
        w.AddBundle("W1A2", {{"Assets/B.txt", "area two"}}, {"common"});
        w.Write(scratch_ / "packaged", {"common", "W1A1", "W1A2"});
        ASSERT_TRUE(engine::AssetPackage::Initialize((scratch_ / "packaged").string(), (scratch_ / "dl").string()));
        // Write opens files with ofstream, which does not create folders, so the download folder
        // has to exist beforehand.
        std::filesystem::create_directories(scratch_ / "dl");
        // Keeps each bundle's hash and bytes, from which the tests build expected URLs, paths and
        // sizes, and write an undamaged download.
        files_ = {{"common", w.file("common")}, {"W1A1", w.file("W1A1")}, {"W1A2", w.file("W1A2")}};
        M::Instance().SetContentUrl("https://cdn.example/c/");
        DataCollectManager::Init();
        DataCollectManager::Instance()->SetSendCommonEvent(
            [this](const std::string& name, const DataCollectManager::Record& r, bool, const DataCollectManager::Record*,
                   const DataCollectManager::Record*) { reports_.push_back(name + " " + r.dump()); });
    }
    void TearDown() override {
        M::ResetForTests();
        engine::AssetPackage::Shutdown();
        AnalyticsTest::TearDown();
    }
    // Gives one line per StartDownload call: the last six characters of each URL, each followed by
    // a space, with "-" for an empty slot. A call with one URL therefore yields seven characters.
    static std::vector<std::string> Starts() {
        std::vector<std::string> out;
        for (const auto& c : JavaBridge::CallsTo(M::kBridgeClass, "StartDownload")) {
            std::string line;
            for (const auto& u : std::get<JavaStrings>(c.args.at(0))) line += (u.empty() ? "-" : u.substr(u.size() - 6)) + " ";
            out.push_back(line);
        }
        return out;
    }
    // Binary mode keeps the bytes exactly as given, since a changed line ending would alter the
    // size and hash being checked.
    void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    // The queue the manager posts to. Queued steps take effect when a test calls Update on it.
    Global::MainThreadTaskManager* tasks_ = nullptr;
    std::map<std::string, engine::testing::PackageWriter::File> files_;
    std::vector<std::string> reports_;
};

TEST_F(BackgroundDownloadTest, NoModulesReportNothingToDownloadAndStartNothing) {
    std::vector<std::string> finished;
    // ClearDownloads is not needed here: an empty list returns before StarDownload looks for the
    // bridge.
    M::Instance().BackgroundDownloadByDLC({}, [&](const std::string& s) { finished.push_back(s); }, nullptr);
    EXPECT_EQ(finished, std::vector<std::string>{M::kNothingToDownload});
    EXPECT_TRUE(JavaBridge::CallsTo(M::kBridgeClass).empty());
    EXPECT_FALSE(M::Instance().GetBackgroundDownloadOpen());
}

TEST_F(BackgroundDownloadTest, ABatchHandsEachMissingFileOnceToThePlugin) {
    auto& m = M::Instance();
    m.ClearDownloads();
    auto listener = std::make_shared<Services::UpdateListener>();
    // Both modules need common, yet it is fetched once. The resulting order is W1A1, common, W1A2,
    // which the index checks below rely on.
    m.BackgroundDownloadByDLC({"W1A1", "W1A2"}, nullptr, listener);
    const auto names = JavaBridge::CallNames();
    EXPECT_FALSE(JavaBridge::CallsTo(M::kPlayerClass, "currentActivity").empty());
    const std::vector<std::string> expected{
        "com.enginesdk.gamedownload.EngineBridge.Init",
        "com.enginesdk.gamedownload.EngineBridge.RemoveAllDownloads",
        "com.enginesdk.gamedownload.CompletionReceiver.setCallback",
        "com.enginesdk.gamedownload.EngineBridge.StartDownload"};
    // Checks only that each call was made; the order of the calls is not compared.
    for (const auto& n : expected) EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    ASSERT_EQ(m.downloadArr().size(), 3u);  // the shared bundle once
    EXPECT_EQ(m.downloadArr()[0], "https://cdn.example/c/" + files_["W1A1"].md5);
    EXPECT_EQ(m.savePathArr()[1], (scratch_ / "dl" / files_["common"].md5).string());
    EXPECT_EQ(m.totalSize(), files_["W1A1"].bytes.size() + files_["W1A2"].bytes.size() + files_["common"].bytes.size());

    // A second batch registers the callback no more.
    m.BackgroundDownloadByDLC({"W1A1"}, nullptr, listener);
    // isInit outlives the reset at the start of a batch, so the second InitDownload returns early.
    EXPECT_EQ(JavaBridge::CallsTo(M::kReceiverClass, "setCallback").size(), 1u);
}

TEST_F(BackgroundDownloadTest, ProgressComesFromThePluginFigures) {
    auto& m = M::Instance();
    m.ClearDownloads();
    JavaBridge::ScriptValue(M::kBridgeClass, "GetTotalDownloaded", int64_t{0});
    JavaBridge::ScriptValue(M::kBridgeClass, "GetTotalDelta", int64_t{0});
    auto listener = std::make_shared<Services::UpdateListener>();
    // The record is optional and UpdateProgress returns early without it, so it has to be filled
    // in before the first poll.
    listener->downloadProgress = Services::UpdateListener::DownloadProgress{};
    m.BackgroundDownloadByDLC({"missing-module"}, nullptr, listener);  // nothing to fetch: size 0
    m.UpdateProgress();
    EXPECT_EQ(listener->downloadProgress->progress, 0.0f);
    EXPECT_EQ(listener->downloadProgress->downloadSpeed, 0);

    m.BackgroundDownloadByDLC({"W1A1"}, nullptr, listener);
    // Integer division drops the remainder, so for an odd total the ratio is slightly below 0.5;
    // the tolerance in the progress check allows for that.
    const int64_t half = static_cast<int64_t>(m.totalSize() / 2);
    JavaBridge::ScriptValue(M::kBridgeClass, "GetTotalDownloaded", half);
    JavaBridge::ScriptValue(M::kBridgeClass, "GetTotalDelta", int64_t{300});
    // The clock has to move after the batch starts, because the batch sets the time mark. A delta
    // of 300 over 0.25 seconds gives the 1200 expected below.
    Global::FrameClock::Default().Advance(0.25f);
    m.UpdateProgress();
    EXPECT_NEAR(listener->downloadProgress->progress, 0.5f, 0.01f);
    EXPECT_EQ(listener->downloadProgress->downloadSize, half);
    EXPECT_EQ(listener->downloadProgress->totalSize, static_cast<int64_t>(m.totalSize()));
    EXPECT_EQ(listener->downloadProgress->downloadSpeed, 1200);
}

// Follows one batch through threaded start callbacks, one good file, one file that fails three
// times, and a second failing file that must add no report.
TEST_F(BackgroundDownloadTest, ThreadedPluginCallbacksRetryAFailingFileTwiceAndReportItOnce) {
    auto& m = M::Instance();
    m.ClearDownloads();
    m.BackgroundDownloadByDLC({"W1A1", "W1A2"}, nullptr, nullptr);
    const std::string urlA = m.downloadArr()[0], urlC = m.downloadArr()[1], urlB = m.downloadArr()[2];
    // Takes the proxy from the recorded setCallback arguments, so the test calls the same object
    // the plug-in would.
    auto callback = std::get<engine::android::JavaProxyPtr>(JavaBridge::CallsTo(M::kReceiverClass, "setCallback").at(0).args.at(0));

    // The plug-in answers from its own thread; nothing changes before the main thread runs.
    std::thread plugin([&] {
        callback->Invoke("OnStartDownload", {int64_t{11}, urlA});
        callback->Invoke("OnStartDownload", {int64_t{12}, urlC});
        callback->Invoke("OnStartDownload", {int64_t{13}, urlB});
    });
    // These updates run while the other thread may still be posting. The one after the join
    // handles whatever was queued after the loop ended.
    for (int i = 0; i < 20; ++i) tasks_->Update();
    plugin.join();
    tasks_->Update();
    EXPECT_EQ(m.RequestOf(urlA)->downloadId, 11);
    EXPECT_EQ(m.UrlOf(13), urlB);

    // The shared bundle arrives whole; the area file is damaged every time.
    Write(m.RequestOf(urlC)->content().savePath, files_["common"].bytes);
    callback->Invoke("OnDownloadCompleted", {int64_t{12}});
    tasks_->Update();
    EXPECT_TRUE(m.RequestOf(urlC)->succeeded());
    // The ids for the failing file run 11, 112, 213: each retry reports the previous id plus 101,
    // which keeps clear of 12 and 13, already in use.
    int64_t id = 11;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Written anew on each attempt because a file that fails the check is removed, as the
        // exists test below confirms.
        Write(m.RequestOf(urlA)->content().savePath, "damaged");
        callback->Invoke("OnDownloadCompleted", {int64_t{id}});
        tasks_->Update();
        EXPECT_FALSE(std::filesystem::exists(m.RequestOf(urlA)->content().savePath));
        if (attempt < 3) {
            // ReDownloadSingle has erased the failed id, and no new one is known until the plug-in
            // reports the next start. After the third failure there is no further download, so
            // this is checked for the first two only.
            EXPECT_EQ(m.UrlOf(id), std::nullopt);
            callback->Invoke("OnStartDownload", {int64_t{++id + 100}, urlA});
            id += 100;
            tasks_->Update();
        }
    }
    EXPECT_TRUE(m.RequestOf(urlA)->isDone());
    EXPECT_EQ(m.RequestOf(urlA)->failures(), 3);
    // The report is itself queued from inside a running step, so one more update makes sure it has
    // been sent.
    tasks_->Update();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("background_download_fail"), std::string::npos);
    // The 7 is the length of "damaged", the text written as the file's content.
    EXPECT_NE(reports_[0].find("\"file_error\":\"size 7 is not"), std::string::npos);
    // Three downloads of the file: the batch and two re-downloads of it alone.
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 3u);
    // A re-download passes an array holding this one URL, not the batch with its other files.
    EXPECT_EQ(starts[1], urlA.substr(urlA.size() - 6) + " ");

    // Another file failing three times is not reported again this run.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Write(m.RequestOf(urlB)->content().savePath, "x");
        // Calls the request directly instead of going through an id, so no start callback is
        // needed between the attempts.
        m.RequestOf(urlB)->OnDownloadFinished();
    }
    tasks_->Update();
    // The third failure still reaches SendRedownloadErrorData, which returns at once because
    // isSendData is already true.
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(BackgroundDownloadTest, UnknownCallbackMethodsAreRefused) {
    // Registering the callback does not need the bridge, so ClearDownloads is left out.
    M::Instance().InitDownload();
    auto callback = std::get<engine::android::JavaProxyPtr>(JavaBridge::CallsTo(M::kReceiverClass, "setCallback").at(0).args.at(0));
    EXPECT_EQ(callback->interfaceName(), M::kCallbackInterface);
    EXPECT_THROW(callback->Invoke("OnSomething", {}), engine::android::AndroidJavaException);
    // The name is known but the argument is missing, and that is refused just like an unknown
    // name.
    EXPECT_THROW(callback->Invoke("OnDownloadCompleted", {}), engine::android::AndroidJavaException);
}

// A batch the scripts start with their own listener: the plug-in's figures
// fill the script's progress record; the notification states are constants.
TEST_F(BackgroundDownloadTest, AScriptsBatchFillsItsListenersProgress) {
    auto& m = M::Instance();
    m.ClearDownloads();
    Lua::Env env;
    // The bindings have to be installed before the first chunk runs, since it uses the CS names
    // straight away.
    InstallDeviceBindings(env);
    // The listener is a Lua global so that the second chunk can still reach it. New already gives
    // it a progress record, and the nil callback becomes an empty function.
    env.DoString(R"(
        listener = CS.UpdateListener.New()
        CS.BackgroundDownloadManager.Instance:BackgroundDownloadByDLC({"W1A1"}, nil, listener)
    )");
    const int64_t half = static_cast<int64_t>(m.totalSize() / 2);
    ASSERT_GT(half, 0);
    JavaBridge::ScriptValue(M::kBridgeClass, "GetTotalDownloaded", half);
    JavaBridge::ScriptValue(M::kBridgeClass, "GetTotalDelta", int64_t{300});
    Global::FrameClock::Default().Advance(0.25f);
    // downloadProgress is read after UpdateProgress because each read builds a new copy of the
    // figures; a table fetched earlier would still hold the old ones.
    auto r = env.DoString(R"(
        CS.BackgroundDownloadManager.Instance:UpdateProgress()
        local p = listener.downloadProgress
        local B = CS.AndroidMessageManagerBehaviour
        return p.progress, p.downloadSize, p.downloadSpeed, B.NOTIFICATION_NOT_SHOW, B.NOTIFICATION_OPEN
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_NEAR(r[0].AsNumber(), 0.5, 0.01);
    EXPECT_EQ(static_cast<int64_t>(r[1].AsNumber()), half);
    EXPECT_EQ(static_cast<int64_t>(r[2].AsNumber()), 1200);
    EXPECT_EQ(r[3].AsInteger(), -1);
    EXPECT_EQ(r[4].AsInteger(), 1);
}

}  // namespace background_download_manager_test
}  // namespace
