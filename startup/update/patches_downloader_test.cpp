// The patch downloader against the loopback content server.

#include "startup/update/patches_downloader.h"

#include <gtest/gtest.h>

#include "startup/config/app_config.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/md5_file.h"
#include "startup/update/testing/update_fixture.h"

namespace {
namespace patches_downloader_test {

namespace fs = std::filesystem;
using engine::HttpServer;

// The downloader's callbacks are turned into counters and flags that the tests wait on with
// RunUntil. The error checks sit inside the callbacks, so a failure reported through either
// completion callback fails whichever test is running.
class PatchesTest : public update_testing::UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        auto& m = UpdateManager::GetInstance();
        m.bundleUpdate().SetSourceAssetBundleURL(server_.base() + "c");
        d_.Init(&m, 5);
        // running_ goes up here and down only in the file-complete callback. A file that fails its
        // check does not reach that callback, so the count and its peak are meaningful only in a
        // test where no file fails.
        d_.onFileDownloadBegin = [this](const std::string&, const ResItemPtr&) {
            ++running_;
            maxRunning_ = std::max(maxRunning_, running_);
            ++begins_;
        };
        d_.onFileDownloadComplete = [this](const std::string& e, const std::string& id, const ResItemPtr&, int64_t,
                                           const std::string&) {
            EXPECT_EQ(e, "");
            --running_;
            completed_.push_back(id);
        };
        d_.onDownloadComplete = [this](const std::string& e, int64_t done, int64_t total) {
            EXPECT_EQ(e, "");
            finished_ = true;
            done_ = done;
            total_ = total;
        };
    }
    void TearDown() override {
        // Disposed before the base fixture is torn down, since the download routines run on the
        // update manager and the callbacks hold this fixture.
        d_.Dispose();
        UpdateTest::TearDown();
    }
    // A row whose bytes the server holds under its hash.
    ResItemPtr Row(const std::string& body, HttpServer::Route route = {}) {
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resHash = Md5OfBytes(body);
        row->resName = "n" + row->resHash.substr(0, 4);
        row->resSize = static_cast<int32_t>(body.size());
        // A route with its own body keeps it, while hash and size still come from the expected
        // body. Row("expected bytes", {200, "other bytes"}) thus announces 14 bytes but serves 11
        // others under the expected hash.
        if (route.body.empty()) route.body = body;
        // The 5 in the path is the resource version handed to Init; the two must stay equal or the
        // requests miss the route.
        server_.Serve("/c/" + AppConfig::Instance().AppVer() + "/5/" + row->resHash, route);
        return row;
    }
    PatchesDownloader d_;
    int running_ = 0, maxRunning_ = 0, begins_ = 0;
    std::vector<std::string> completed_;
    bool finished_ = false;
    // Starting at -1 lets the empty-list test tell a reported 0 from a callback that never came.
    int64_t done_ = -1, total_ = -1;
};

TEST_F(PatchesTest, EmptyListCompletesAtOnce) {
    d_.Download({}, 4);
    EXPECT_TRUE(RunUntil([&] { return finished_; }));
    EXPECT_EQ(done_, 0);
    EXPECT_EQ(total_, 0);
    EXPECT_FALSE(d_.isDownloading());
}

TEST_F(PatchesTest, AtMostFourAtOnceAndTagsRemoved) {
    std::vector<ResItemPtr> rows;
    // The number makes each body differ; equal bodies would share one hash, and so one route and
    // one file on disk. The padding brings each body to 5013 bytes.
    for (int i = 0; i < 10; ++i) rows.push_back(Row("file number " + std::to_string(i) + std::string(5000, 'x')));
    d_.Download(rows, 4);
    EXPECT_TRUE(RunUntil([&] { return finished_; }));
    EXPECT_EQ(completed_.size(), 10u);
    EXPECT_LE(maxRunning_, 4);
    // Reaching exactly 4 shows that the free slots are really used; a downloader that ran one file
    // at a time would satisfy the upper bound alone.
    EXPECT_EQ(maxRunning_, 4);
    EXPECT_EQ(done_, total_);
    for (const auto& r : rows) {
        EXPECT_EQ(Md5OfFile((patches() / r->resHash).string()), r->resHash);
        EXPECT_FALSE(fs::exists(patches() / (r->resHash + ".dfft"))) << "the tag of a finished file goes";
    }
}

TEST_F(PatchesTest, BadBytesRestartAfterTheCoolDownAndRefetch) {
    auto good = Row("good bytes");
    auto bad = Row("expected bytes", {200, "other bytes"});
    d_.Download({good, bad}, 1);  // one at a time: the good file is complete first
    const std::string badPath = "/c/" + AppConfig::Instance().AppVer() + "/5/" + bad->resHash;
    auto& updater = UpdateManager::GetInstance().bundleUpdate();
    // All three conditions are needed: the good file is done, the bad one was requested once, and
    // no transfer is still running. A hit alone would only show that the request had arrived.
    EXPECT_TRUE(RunUntil([&] { return completed_.size() == 1 && server_.hits(badPath) == 1 && updater.runningCount() == 0; }));
    const double failedAt = clock_.realtimeSinceStartup();
    EXPECT_FALSE(fs::exists(patches() / bad->resHash)) << "unverified bytes never land under the name";
    EXPECT_TRUE(fs::exists(patches() / (bad->resHash + ".dfft")));
    const int hits = server_.hits("/c/" + AppConfig::Instance().AppVer() + "/5/" + bad->resHash);
    // The file is fetched again only after the 6 s cool-down.
    RunUntil([&] { return false; }, 250, 0.02f);  // 5 s
    // 250 steps of 0.02 s end one second short of the cool-down, so the hit count must not have
    // moved.
    EXPECT_EQ(server_.hits("/c/" + AppConfig::Instance().AppVer() + "/5/" + bad->resHash), hits);
    // The route is replaced while the cool-down still runs, so the next pass receives bytes that
    // match the hash.
    server_.Serve("/c/" + AppConfig::Instance().AppVer() + "/5/" + bad->resHash, {200, "expected bytes"});
    EXPECT_TRUE(RunUntil([&] { return finished_; }));
    EXPECT_GE(clock_.realtimeSinceStartup() - failedAt, 6.0);
    EXPECT_EQ(completed_.size(), 2u) << "the good file is not fetched again";
    EXPECT_EQ(server_.hits("/c/" + AppConfig::Instance().AppVer() + "/5/" + good->resHash), 1);
}

TEST_F(PatchesTest, AStalledTransferRestartsThePass) {
    const std::string body(100000, 's');
    auto row = Row(body, {200, body, HttpServer::Fault::StallAfter, 100});
    d_.Download({row}, 4);
    const std::string path = "/c/" + AppConfig::Instance().AppVer() + "/5/" + row->resHash;
    // 1 s ticks of under 4096 bytes for 6 s, then the 6 s cool-down.
    EXPECT_TRUE(RunUntil([&] { return server_.hits(path) >= 2; }, 1000, 0.05f));
    // 6 s of low speed plus 6 s of cool-down give 12. The loop above allows 1000 steps of 0.05 s,
    // or 50 s, so it has ample room.
    EXPECT_GE(clock_.realtimeSinceStartup(), 12.0);
    EXPECT_FALSE(finished_);
    d_.StopDownload();
    // Checked with no step in between: StopDownload must clear the flag before it returns.
    EXPECT_FALSE(d_.isDownloading());
    server_.Release();
}

}  // namespace patches_downloader_test
}  // namespace
