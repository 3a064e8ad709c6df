// The manager's runs under the virtual clock, over a download engine whose
// batches the test finishes by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/modules/ab_dlc_manager.h"
#include "content/modules/testing/dlc_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {
namespace {
namespace ab_dlc_runs_test {

// The test plays the download itself: it edits rec between frames, and the manager sees the change
// at its next record() call. polls counts those calls, which is how the polling rate is measured.
class ScriptedDownload final : public IDlcDownloadHandle {
public:
    DlcDownloadRecord rec;
    int polls = 0;
    bool stopped = false;
    DlcDownloadRecord record() override {
        ++polls;
        return rec;
    }
    void Stop() override { stopped = true; }
    void Dispose() override {}
};

// requests and downloads grow together, one entry per call, so downloads[i] is the handle that
// answered requests[i]. A batch stays as it is until the test changes its record.
class ScriptedEngine final : public IDlcDownloadEngine {
public:
    std::vector<std::vector<std::string>> requests;
    std::vector<std::shared_ptr<ScriptedDownload>> downloads;
    // The callback of the latest request; the next DownloadByDLC call overwrites it.
    std::function<void(const std::vector<std::string>&)> failedFiles;
    std::shared_ptr<IDlcDownloadHandle> DownloadByDLC(const std::vector<std::string>& modules,
                                                      std::function<void(const std::vector<std::string>&)> f) override {
        requests.push_back(modules);
        failedFiles = std::move(f);
        downloads.push_back(std::make_shared<ScriptedDownload>());
        return downloads.back();
    }
    std::string GetResAddress() override { return "http://cdn/"; }
};

class DlcRunsTest : public engine::testing::ScratchFolderTest {
protected:
    DlcRunsTest() : ScratchFolderTest("dlc_runs_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // As in the game, an async step resumes on the main thread with the next frame.
        previousContext_ = Framework::Tasks::SynchronizationContext::Current();
        // The current context must be saved before this, since Current() would no longer give the
        // one TearDown has to restore.
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        folder_ = std::make_unique<dlc_testing::ContentFolder>(dir_);
        folder_->Bundle("a", "aa");
        folder_->Bundle("b", "bbb");
        folder_->Pack("W1A1", {"a"});
        folder_->Pack("W1A2", {"b"});
        folder_->Build();
        AbDlcManager::SetDownloadEngine(engine_);
        AbDlcHooks hooks;
        // The hook reads noNetwork_ at each call, so a test can cut the network in mid-run without
        // setting the hooks again. It also holds this, so it must not outlive the fixture.
        hooks.noNetwork = [this] { return noNetwork_; };
        hooks.freeSpace = [] { return int64_t{1} << 30; };
        AbDlcManager::SetHooks(hooks);
        m_ = std::make_unique<AbDlcManager>();
        EXPECT_TRUE(m_->LoadDLCData(dlc_testing::ModuleTable({{"W1A1"}, {"W1A2", 0, 0, 5}})));
        m_->InitFilePathDLCMap();
        m_->InitAreaDownloaded();
        m_->Initialize();
        m_->Setup(lua_);
    }
    // The engine and the hooks are set on the class, not on m_, so they would carry over into the
    // next test. The manager goes first, while both are still in place.
    void TearDown() override {
        m_.reset();
        AbDlcManager::SetDownloadEngine(nullptr);
        AbDlcManager::SetHooks({});
        DlcVersions::Instance().Clear();
        // Steps still posted run here, while the fixture's members exist and before the old
        // context returns.
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        Framework::Tasks::SynchronizationContext::SetCurrent(previousContext_);
        ScratchFolderTest::TearDown();
    }
    bool WorkerBusy() { return m_->GetDownloadableStateSet().refreshing() || m_->resetting(); }
    // Virtual time in frames of 50 ms; the workers' refresh and reset get real time to end.
    void Run(float seconds) {
        // The tolerance absorbs the rounding of the repeated additions: Run(0.45f) makes 9 frames,
        // not a tenth for a t just below 0.45.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            clock_.Advance(0.05f);
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
            m_->Update();
            if (WorkerBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames until done; a frame while a worker runs is not counted
    // (a loaded machine holds it up), and two minutes only stop a test that would hang.
    void Until(const std::function<bool()>& done) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // done() is asked before each frame, so a condition that already holds costs no time. 2000
        // counted frames are 100 virtual seconds, enough to pass the 30 s wait before a retry.
        for (int i = 0; i < 2000 && !done() && std::chrono::steady_clock::now() < guard;) {
            if (!WorkerBusy()) ++i;
            Run(0.05f);
        }
        ASSERT_TRUE(done());
    }

    Framework::Tasks::SynchronizationContext* previousContext_ = nullptr;
    Global::ManualFrameClock clock_;
    // Must stay below clock_: members are destroyed in reverse order, so the scope ends before the
    // clock it refers to.
    Global::ScopedFrameClock use_{clock_};
    std::shared_ptr<ScriptedEngine> engine_ = std::make_shared<ScriptedEngine>();
    std::shared_ptr<dlc_testing::RecordingHandler> lua_ = std::make_shared<dlc_testing::RecordingHandler>();
    std::unique_ptr<dlc_testing::ContentFolder> folder_;
    std::unique_ptr<AbDlcManager> m_;
    bool noNetwork_ = false;
};

TEST_F(DlcRunsTest, PollsEveryTenthOfASecondAndRetriesAFailedBatchAfterThirtySeconds) {
    m_->AddToWaitQueue("W1A1", 0, false);
    m_->StartDownload();
    Run(0.45f);
    EXPECT_TRUE(engine_->requests.empty());  // not before 0.5 s
    Until([&] { return !engine_->requests.empty(); });
    EXPECT_EQ(engine_->requests[0], (std::vector<std::string>{"W1A1"}));
    auto first = engine_->downloads[0];
    const int polls = first->polls;
    Run(1.0f);
    // One poll per 0.1 s is one in two frames, so 10 in these 20; the tolerance of 1 covers where
    // in the interval the count starts.
    EXPECT_NEAR(first->polls - polls, 10, 1);
    // The first path is bundle a in the download folder, the second lies outside it. Only the pack
    // holding a is reported, and at once, with no frame in between.
    engine_->failedFiles({folder_->download().string() + "/" + folder_->Md5("a"), "/elsewhere"});
    EXPECT_EQ(lua_->failModules, (std::vector<std::string>{"W1A1"}));
    EXPECT_EQ(lua_->failFiles[0], (std::vector<std::string>{"W1A1.pack"}));
    first->rec.error = "gone";
    Until([&] { return m_->State() == AbDlcState::Failed; });
    EXPECT_EQ(m_->Error, "gone");
    Run(29.0f);
    EXPECT_EQ(engine_->requests.size(), 1u);
    Until([&] { return engine_->requests.size() == 2u; });  // the retry after 30 s
    EXPECT_EQ(engine_->requests[1], (std::vector<std::string>{"W1A1"}));

    // Finished without the files: not a success, tried again.
    engine_->downloads[1]->rec.progress = 1;
    Until([&] { return m_->State() == AbDlcState::Failed; });
    Until([&] { return engine_->requests.size() == 3u; });
    folder_->Download("a");
    engine_->downloads[2]->rec.progress = 1;
    Until([&] { return !m_->IsDownloading(); });
    EXPECT_EQ(m_->State(), AbDlcState::Success);
    EXPECT_EQ(lua_->completes, (std::vector<std::string>{"W1A1"}));
}

TEST_F(DlcRunsTest, AFailedForcedBatchOrALostNetworkEndsTheRun) {
    m_->Download(std::vector<std::string>{"W1A2"}, false, false);
    AbDlcHooks hooks;
    hooks.currentLevel = [] { return 5; };
    hooks.noNetwork = [this] { return noNetwork_; };
    hooks.freeSpace = [] { return int64_t{1} << 30; };
    AbDlcManager::SetHooks(hooks);
    m_->Download(std::vector<std::string>{"W1A2"}, true, false);
    EXPECT_TRUE(m_->ForceUpdate());
    Until([&] { return !engine_->requests.empty(); });
    EXPECT_EQ(engine_->requests[0], (std::vector<std::string>{"W1A2", "W1A1"}));  // with the module before it
    // An error that an unforced batch would retry after 30 s ends a forced run: the force flag
    // drops and the handle is stopped.
    engine_->downloads[0]->rec.error = "broken";
    Until([&] { return !m_->IsDownloading(); });
    EXPECT_EQ(m_->State(), AbDlcState::Failed);
    EXPECT_FALSE(m_->ForceUpdate());
    EXPECT_TRUE(engine_->downloads[0]->stopped);

    m_->AddToWaitQueue("W1A1", 0, false);
    m_->StartDownload();
    Until([&] { return engine_->requests.size() == 2u; });
    // Raised after the request went out but before the error, so the failure finds no network and
    // the run ends instead of waiting for a retry.
    noNetwork_ = true;
    engine_->downloads[1]->rec.error = "offline";
    Until([&] { return !m_->IsDownloading(); });
    EXPECT_EQ(m_->State(), AbDlcState::NoNetwork);
}

TEST_F(DlcRunsTest, EntriesQueuedDuringARunWaitForTheNext) {
    m_->AddToWaitQueue("W1A1", 0, false);
    m_->StartDownload();
    Until([&] { return !engine_->requests.empty(); });
    m_->AddToWaitQueue("W1A2", 0, false);
    m_->StartDownload();  // a run is active: nothing new starts
    EXPECT_EQ(engine_->requests.size(), 1u);
    // Bundle b of W1A2 is still missing, yet the run ends in success, because its batch was W1A1
    // alone.
    folder_->Download("a");
    engine_->downloads[0]->rec.progress = 1;
    Until([&] { return !m_->IsDownloading(); });
    EXPECT_EQ(m_->State(), AbDlcState::Success);
    EXPECT_EQ(m_->GetWaitQueue(), (std::vector<std::string>{"W1A2"}));
    // 10102 is the area id of W1A2 (10000 + 1 * 100 + 2). A module that still waits in the queue
    // already counts as downloading.
    EXPECT_TRUE(m_->IsAreaDownloading(10102));
    m_->ResetDownloadState();
    m_->StartDownload();
    Until([&] { return engine_->requests.size() == 2u; });
    EXPECT_EQ(engine_->requests[1], (std::vector<std::string>{"W1A2"}));
}

}  // namespace ab_dlc_runs_test
}  // namespace
}  // namespace AssetBundleMgr
