/*
 * Prepares an update environment for each test and runs single flow steps in it. FlowTest::SetUp
 * redirects the packaged configuration to the test server, initialises the singleton update
 * manager and then attaches a RecordingListener, so the events of a step can be checked after
 * RunFlow returns. Content for downloads is registered through Row, which uses ContentPath to
 * serve the bytes at the path that the manager's base URL and the versions lead to.
 */
#pragma once
// Test support for the update flows: the update manager initialised on a
// scratch download folder, the packaged configuration pointing at the
// loopback content server, and a listener that records the events it gets.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "startup/flow/hot_update_flow.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/md5_file.h"
#include "startup/update/testing/update_fixture.h"
#include "startup/update/update_listener.h"

namespace flow_testing {

// Appends entries in order of arrival. Some overrides also pass the call on to the base class,
// others only record it.
class RecordingListener : public UpdateListener {
public:
    std::vector<std::string> events;
    // Compares whole entries, so a detail must be given too: StartRepair(3) is found as
    // "StartRepair 3", not as "StartRepair".
    bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

    void Start(UpdateTime) override { events.push_back("Start"); }
    void UpdateComplete(UpdateTime) override { events.push_back("UpdateComplete"); }
    void GetAppVersionFailure(UpdateTime t, int errorType, std::function<void()> ok) override {
        events.push_back("GetAppVersionFailure " + std::to_string(errorType));
        UpdateListener::GetAppVersionFailure(t, errorType, std::move(ok));
    }
    void CheckAppVersion() override { events.push_back("CheckAppVersion"); }
    // Neither callback is called or kept, so the question stays unanswered.
    void NeedEntire(bool, std::function<void()>, std::function<void()>) override { events.push_back("NeedEntire"); }
    void OnDownloadedVersionControl() override { events.push_back("OnDownloadedVersionControl"); }
    void DownloadStart() override { events.push_back("DownloadStart"); }
    void StartDownload() override { events.push_back("StartDownload"); }
    void DownloadDone() override { events.push_back("DownloadDone"); }
    void DownloadFail() override { events.push_back("DownloadFail"); }
    void DownloadCSSuccess(const std::string& f) override { events.push_back("DownloadCSSuccess " + f); }
    void CheckAndRepairSuccess() override {
        events.push_back("CheckAndRepairSuccess");
        UpdateListener::CheckAndRepairSuccess();
    }
    void CheckAndRepairFailure(UpdateTime, std::function<void()>) override { events.push_back("CheckAndRepairFailure"); }
    void StartRepair(int count) override { events.push_back("StartRepair " + std::to_string(count)); }
    void ResourceState(ResourceCheckResult r) override {
        events.push_back("ResourceState " + std::to_string(static_cast<int>(r)));
    }
    void LoadServerVersionFailure(UpdateTime, int, std::function<void()>) override {
        events.push_back("LoadServerVersionFailure");
    }
    void CheckFileFail() override {
        events.push_back("CheckFileFail");
        UpdateListener::CheckFileFail();
    }
    void ResourceCheckSumFinished() override { events.push_back("ResourceCheckSumFinished"); }
    void ShowDownloadTip(const std::string& ver, const std::string& size, std::function<void()> ok,
                         std::function<void()> cancel) override {
        events.push_back("ShowDownloadTip");
        UpdateListener::ShowDownloadTip(ver, size, std::move(ok), std::move(cancel));
    }
    void OnDownloadFileFinishedUpdate(UpdateTime t, const std::string& error, const std::string& fileID,
                                      float progress, int64_t downloadSize, int64_t needDownloadSize,
                                      int64_t downloadSpeed) override {
        minSpeed = std::min(minSpeed, downloadSpeed);
        // Only a file that failed adds an entry here; progress without an error leaves the list as
        // it is.
        if (!error.empty()) events.push_back("FileError " + error);
        UpdateListener::OnDownloadFileFinishedUpdate(t, error, fileID, progress, downloadSize, needDownloadSize,
                                                     downloadSpeed);
    }
    // The lowest download speed reported so far; INT64_MAX means that no report has come yet.
    int64_t minSpeed = INT64_MAX;
};

class FlowTest : public update_testing::UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        std::string packaged = startup_testing::kPackaged;
        // base() ends with "/"; the cut leaves scheme, host and port only, the same form as the
        // address it replaces.
        const std::string base = server_.base().substr(0, server_.base().size() - 1);
        for (size_t at; (at = packaged.find("http://127.0.0.1:1")) != std::string::npos;)
            packaged.replace(at, 18, base);
        WritePackaged(packaged);
        // Reset after the packaged file is written and before Init, so that Init works from this
        // configuration and not from that of an earlier test.
        AppConfig::ResetForTests();
        AssetBundleMgr::AssetBundleUtility::ResetPaths();
        Write(resources() / "Version5.txt", "5\npatch\n");
        listener_ = std::make_shared<RecordingListener>();
        auto& m = manager();
        UpdateOptions options;
        options.LocalAssetBundlePath = patches().string();
        options.Version = "1.8.5";
        std::string error;
        ASSERT_TRUE(m.Init(options, &error)) << error;
        // Attached after Init, so events raised during Init are not recorded.
        m.listener = listener_;
    }
    void TearDown() override {
        // Undone here so that the next test does not inherit this test's folders.
        AssetBundleMgr::AssetBundleUtility::ResetPaths();
        UpdateTest::TearDown();
    }
    UpdateManager& manager() { return UpdateManager::GetInstance(); }

    // The server path under which a content file of this version is fetched.
    std::string ContentPath(int resVer, const std::string& name) {
        const std::string url = manager().bundleUpdate().baseDownloadingURL() + AppConfig::Instance().AppVer() + "/" +
                                std::to_string(resVer) + "/" + name;
        return url.substr(server_.base().size() - 1);
    }
    // A row whose bytes the server holds under its hash.
    ResItemPtr Row(const std::string& name, const std::string& body, int resVer = 5) {
        // The MD5 of the body is both the row's resHash and the last part of the served path. The
        // row is not entered in a version table; that is left to the test. resVer must be the
        // version the step will request.
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resName = name;
        row->resHash = Md5OfBytes(body);
        row->resSize = static_cast<int32_t>(body.size());
        row->resGroupList = {"g"};
        server_.Serve(ContentPath(resVer, row->resHash), {200, body});
        return row;
    }
    // Runs one step to its end; false when it did not end in the frame budget.
    bool RunFlow(HotUpdateFlow& flow, UpdateTime kind = UpdateTime::UpdatePatches,
                 UpdateOperation op = UpdateOperation::None) {
        // The flow gets its manager, kind and operation before its coroutine is started.
        flow.SetFlowState(&manager(), kind, op);
        auto co = runner().StartCoroutine(flow.OnFlow());
        return RunUntil([&] { return co->IsDone(); });
    }

    std::shared_ptr<RecordingListener> listener_;
};

}  // namespace flow_testing
