// Download rows and lists, the single-file fetcher with its retries, and the
// listener's progress record.

#include "startup/update/asset_bundle_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "startup/update/download_lists.h"
#include "startup/update/md5_file.h"
#include "startup/update/testing/update_fixture.h"
#include "startup/update/update_listener.h"

namespace {
namespace asset_bundle_update_test {

namespace fs = std::filesystem;
using engine::HttpServer;

// Files are served under /c/sub/ and end up in patches(). Result counts the calls, so a test can
// tell one report from several.
class BundleUpdateTest : public update_testing::UpdateTest {
protected:
    struct Result {
        int calls = 0;
        std::string error, path;
    };
    // Starts one download and pumps the runner until the finished callback has run, for a failure
    // as well as for a success. The callback writes to r by reference, so r has to stay in scope
    // until then.
    Result Fetch(AssetBundleUpdate& u, const std::string& name, int64_t size) {
        Result r;
        runner().StartCoroutine(u.DownloadFile(
            name,
            [&r](const std::string&, int64_t, const std::string& e, const std::string& p) {
                ++r.calls;
                r.error = e;
                r.path = p;
            },
            "sub", AssetBundleUpdate::FileMode::Create, size, 0, ""));
        EXPECT_TRUE(RunUntil([&] { return r.calls > 0; }));
        return r;
    }
    // SetSourceAssetBundleURL adds the slash after c, so file f in subfolder sub is requested as
    // /c/sub/f.
    AssetBundleUpdate Updater() {
        UpdateOptions options;
        options.LocalAssetBundlePath = patches().string();
        AssetBundleUpdate u(options);
        u.SetSourceAssetBundleURL(server_.base() + "c");
        return u;
    }
};

TEST_F(BundleUpdateTest, FetchesVerifiesAndRetriesOnlyTimeouts) {
    const std::string body = "content bytes";
    const std::string hash = Md5OfBytes(body);
    server_.Serve("/c/sub/" + hash, {200, body});
    auto u = Updater();
    auto r = Fetch(u, hash, static_cast<int64_t>(body.size()));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(update_testing::ReadAll(r.path), body);
    EXPECT_TRUE(fs::exists(r.path + ".dfft")) << "the caller removes the tag";
    EXPECT_EQ(u.runningCount(), 0u);

    // Bytes that do not match their name are a failure, and nothing is kept.
    const std::string wrong = std::string(32, 'a');
    server_.Serve("/c/sub/" + wrong, {200, body});
    // Once with 0 and once with the served 13 bytes. In the second round the length gives no
    // reason to fail, so the error must come from comparing the MD5 with the name; the first shows
    // that the comparison also runs when 0 is passed.
    for (const int64_t size : {int64_t{0}, static_cast<int64_t>(body.size())}) {
        r = Fetch(u, wrong, size);
        EXPECT_NE(r.error.find("MD5"), std::string::npos) << size << ": " << r.error;
        EXPECT_FALSE(fs::exists(r.path));
    }

    // Time-outs are tried again, three more times, then reported once.
    server_.Serve("/c/sub/slow", {200, "x", HttpServer::Fault::Stall});
    // Connecting may take 2000 ms but a whole transfer only 60 ms, so the stalled answer runs into
    // the total limit and the four attempts stay short.
    u.SetTimeoutsForTests(2000, 60);
    r = Fetch(u, "slow", 0);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.error, "download error: Request timeout ! url:" + server_.base() + "c/sub/slow ");
    EXPECT_EQ(server_.hits("/c/sub/slow"), 4);
    // Two time-outs and then an answer: one call, without error, after three transfers.
    const std::string late = "late bytes";
    const std::string lateHash = Md5OfBytes(late);
    server_.Serve("/c/sub/" + lateHash, {200, "x", HttpServer::Fault::Stall});
    std::thread answer([&] {
        // Changes the answer only after the second request has come in, so two transfers meet the
        // stall and the third gets the real bytes. u still has the 60 ms limit.
        server_.WaitForHitsAbove("/c/sub/" + lateHash, 1);
        server_.Serve("/c/sub/" + lateHash, {200, late});
    });
    r = Fetch(u, lateHash, 0);
    // A std::thread destroyed while joinable ends the program, and this one uses the test's locals
    // by reference.
    answer.join();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(update_testing::ReadAll(r.path), late);
    EXPECT_EQ(server_.hits("/c/sub/" + lateHash), 3);

    // Other errors are not.
    r = Fetch(u, "missing", 0);
    EXPECT_EQ(server_.hits("/c/sub/missing"), 1);
    EXPECT_NE(r.error.find("HTTP status 404"), std::string::npos);
}

// A connection cut after 150000 of 400000 bytes must not damage a file already at the final path.
// The partial .tmp file is gone after the failure, and the later complete fetch replaces the old
// content.
TEST_F(BundleUpdateTest, DroppedConnectionLeavesTheTargetAndTheRetryCompletes) {
    const std::string body(400000, 'q');
    const std::string hash = Md5OfBytes(body);
    const fs::path target = patches() / hash;
    std::ofstream(target) << "previous";
    server_.Serve("/c/sub/" + hash, {200, body, HttpServer::Fault::CloseAfter, 150000});
    auto u = Updater();
    auto r = Fetch(u, hash, static_cast<int64_t>(body.size()));
    EXPECT_NE(r.error, "");
    EXPECT_EQ(update_testing::ReadAll(target), "previous") << "the final path stays untouched";
    EXPECT_FALSE(fs::exists(fs::path(target.string() + ".tmp")));
    server_.Serve("/c/sub/" + hash, {200, body});
    r = Fetch(u, hash, static_cast<int64_t>(body.size()));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(update_testing::ReadAll(target), body);
}

// The unit is chosen from the byte count before rounding: 1048575 is below MB, so it is divided by
// 1024 to 1023.999 and printed as 1024.00KB, while one byte more gives 1.00MB.
TEST(BundleUpdateText, SizeStrings) {
    EXPECT_EQ(AssetBundleUpdate::GetSizeString(1048575), "1024.00KB");
    EXPECT_EQ(AssetBundleUpdate::GetSizeString(1048576), "1.00MB");
    EXPECT_EQ(AssetBundleUpdate::GetSizeString(1023), "1023.00B");
}

TEST(DownloadLists, RowsAndMergedRequests) {
    EXPECT_EQ(RES_ITEM_DATA::ParseResGroupList("a||b"), (std::vector<std::string>{"a", "", "b"}));
    AssetBundleDownloadList list;
    auto empty = std::make_shared<RES_ITEM_DATA>();
    list.AddDownloadInfo(empty);
    EXPECT_FALSE(list.NeedDownloadList()) << "a size-0 row is never listed";
    auto row = std::make_shared<RES_ITEM_DATA>();
    row->resName = "a";
    row->resHash = "h";
    row->resSize = 7;
    list.AddDownloadInfo(row);
    list.AddResourceInfo(row);
    EXPECT_EQ(list.GetNeedDownloadSize(), 7);
    EXPECT_EQ(list.GetAllResourceSize(), 7);

    AssetDownloadList q;
    std::string calls;
    // Each request gets its own handle and callback although both use the same row. The file is
    // fetched once, and its end calls both in the order they were added.
    const int h1 = q.AddAssetToDownload(row, [&] { calls += "1"; }, nullptr);
    const int h2 = q.AddAssetToDownload(row, [&] { calls += "2"; }, nullptr);
    EXPECT_NE(h1, h2);
    EXPECT_EQ(q.CollectAssetNamesToDownload(), std::vector<std::string>{"a"}) << "two requests, one download";
    EXPECT_TRUE(q.IsDownloading());
    // Completion is matched by the row's resHash, h, not by its resName, a. The empty second
    // argument means success.
    q.OnFileDownloadedComplete("h", "");
    EXPECT_EQ(calls, "12");
    EXPECT_FALSE(q.IsDownloading());

    std::string failed;
    // A null callback is accepted for an outcome the caller does not need.
    q.AddAssetToDownload(row, nullptr, [&](const std::string& e) { failed += e; });
    q.FailDownload("boom");
    EXPECT_EQ(failed, "boom");
    EXPECT_EQ(q.pendingInfos(), 0u);
}

// Progress is held to 0 at the bottom and to a limit that depends on the stage at the top: 1 for
// UpdateConfig, 0.99 for UpdatePatches and UpdateNextVersionRes. NaN is stored as the stage's
// upper limit.
TEST(UpdateListenerProgress, ClampsAndMapsNaN) {
    struct Case {
        UpdateTime time;
        float in;
        float stored;
    } cases[] = {{UpdateTime::UpdatePatches, 1.f, 0.99f},
                 {UpdateTime::UpdateConfig, 1.f, 1.f},
                 {UpdateTime::UpdateConfig, NAN, 1.f},
                 {UpdateTime::UpdateNextVersionRes, NAN, 0.99f},
                 {UpdateTime::UpdatePatches, -0.5f, 0.f}};
    for (const auto& c : cases) {
        UpdateListener l;
        std::string seen;
        l.onFileDownloadComplete = [&](const std::string& id, const std::string&) { seen = id; };
        l.OnDownloadFileFinishedUpdate(c.time, "", "f", c.in, 5, 10, 2);
        EXPECT_FLOAT_EQ(l.downloadProgress.progress, c.stored);
        EXPECT_EQ(l.downloadProgress.downloadSize, 5);
        EXPECT_EQ(seen, "f");
    }
    UpdateListener l;
    l.OnDownloadFileFinishedUpdate(UpdateTime::UpdatePatches, "bad", "f", 0.5f, 1, 1, 1);
    EXPECT_EQ(l.downloadProgress.error, "bad");
    EXPECT_FLOAT_EQ(l.downloadProgress.progress, 0.f);
    bool ok = false;
    // No handler for the tip is assigned here; the confirm callback then runs within the call.
    l.ShowDownloadTip("9", "1MB", [&] { ok = true; }, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(UpdateListener::ErrorTypeText(5), "");
}

}  // namespace asset_bundle_update_test
}  // namespace

namespace {
namespace asset_bundle_update_test {

// Follows five server entries through the choice. same has equal MD5s and drops out. changed
// differs from the local list, but its file in patches() already has the right bytes, so it drops
// out too. stale has a file with the right name and wrong bytes, new has no file, and the hash of
// escape is a path, not a digest; these three stay.
TEST_F(BundleUpdateTest, DownloadSetKeepsChangedEntriesWhoseFileIsNotAlreadyRight) {
    const std::string good = "already here";
    const std::string goodMd5 = Md5OfBytes(good);
    std::ofstream(patches() / goodMd5, std::ios::binary) << good;
    const std::string stale = std::string(32, 'b');
    std::ofstream(patches() / stale) << "not its digest";
    auto u = Updater();
    u.SetDownloadAssetBundleInfos();
    EXPECT_TRUE(u.m_dowloadAssetInfos && u.m_dowloadAssetInfos->empty());  // no server list
    u.m_serverAssetInfos = AssetBundleUpdate::AssetBundleInfos{
        {"same", {std::string(32, 'c'), 5, ""}}, {"changed", {goodMd5, 7, ""}},
        {"stale", {stale, 9, ""}},               {"new", {std::string(32, 'd'), 11, ""}},
        {"escape", {"../../outside", 1, ""}}};
    u.SetDownloadAssetBundleInfos();
    // changed is counted although its file is already right, so without a local list the file
    // check does not thin out the result.
    EXPECT_EQ(u.m_dowloadAssetInfos->size(), 5u);  // no local list: the whole server list
    u.m_localAssetInfos = AssetBundleUpdate::AssetBundleInfos{{"same", {std::string(32, 'c'), 5, ""}},
                                                              {"changed", {std::string(32, 'e'), 7, ""}}};
    u.SetDownloadAssetBundleInfos();
    std::vector<std::string> names;
    for (const auto& [name, info] : *u.m_dowloadAssetInfos) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"escape", "new", "stale"}));
    int32_t count = 0;
    float size = 0;
    AssetBundleUpdate::GetDownloadInfo(*u.m_dowloadAssetInfos, count, size);
    EXPECT_EQ(count, 3);
    // 9 + 11 + 1 bytes; whole numbers this small are exact in a float, so a plain comparison
    // holds.
    EXPECT_EQ(size, 21.0f);
}

// A length alone is not enough: undated answers 200 with five bytes, yet reports an error and size
// 0. The expected texts say that the last modification time could not be read and that getting the
// server's file information failed.
TEST_F(BundleUpdateTest, RemoteFileInfoNeedsLengthAndModificationTime) {
    server_.Serve("/c/full", {200, "12345", HttpServer::Fault::None, 0, false, "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"});
    server_.Serve("/c/undated", {200, "12345"});
    struct Case {
        const char* file;
        std::string error;
        int64_t size;
    };
    for (const Case& c : {Case{"full", "", 5}, Case{"undated", "无法获取文件最后修改时间", 0},
                          Case{"missing", "获取服务器文件信息失败:HTTP/1.1 404", 0}}) {
        SCOPED_TRACE(c.file);
        auto u = Updater();
        // Unset until the callback runs; an empty string cannot be the sign, since it means
        // success.
        std::optional<std::string> error;
        int64_t size = -1;
        std::chrono::system_clock::time_point when;
        runner().StartCoroutine(u.GetRemoteFileInfo(
            c.file, [&](const std::string&, const std::string& e, int64_t s, std::chrono::system_clock::time_point t) {
                error = e;
                size = s;
                when = t;
            }));
        ASSERT_TRUE(RunUntil([&] { return error.has_value(); }));
        EXPECT_EQ(*error, c.error);
        EXPECT_EQ(size, c.size);
        if (c.error.empty()) {
            // 784111777 is the Last-Modified date above in seconds since 1970, UTC.
            EXPECT_EQ(std::chrono::system_clock::to_time_t(when), 784111777);
        }
    }
}

}  // namespace asset_bundle_update_test
}  // namespace
