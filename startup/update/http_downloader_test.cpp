// File downloaders against the loopback server, and the back-off pieces.

#include "startup/update/http_downloader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <random>

#include "runtime/core/frame_clock.h"
#include "engine/http_server.h"
#include "engine/testing/scratch_dir.h"
#include "engine/web_request.h"
#include "data/storage/testing/child_process.h"
#include "startup/update/asset_bundle_downloader.h"
#include "startup/update/cdn_filter.h"
#include "startup/update/download_speed_monitor.h"
#include "startup/update/md5_file.h"
#include "startup/update/net_reconnect_sim_anneal.h"

namespace {
namespace http_downloader_test {

namespace fs = std::filesystem;
using engine::HttpServer;

// A file that cannot be opened reads as an empty string, so existence has to be checked
// separately.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test an empty scratch folder and a loopback server, and drives a downloader to its
// end on the test's own thread.
class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = engine::testing::ScratchDir("tessily_dl_");
        fs::remove_all(root_);
        fs::create_directories(root_);
        server_.SetConcurrent(true);
    }
    void TearDown() override {
        // Outstanding requests are drained before the folder goes, since they may still hold
        // temporary files inside it.
        engine::WebRequest::WaitForCompletions(5);
        fs::remove_all(root_);
    }
    struct Outcome {
        bool called = false;
        std::string error;
        // -1 is no request state, so a callback that never ran cannot be mistaken for Initial,
        // which is 0.
        int state = -1;
    };
    // The callback writes to a local by reference, so the wait has to deliver it before Run
    // returns.
    Outcome Run(HttpDownloader& d) {
        Outcome o;
        d.StartLoad([&o](const std::string& e, int s) {
            o.called = true;
            o.error = e;
            o.state = s;
        });
        engine::WebRequest::WaitForCompletions(10);
        return o;
    }
    fs::path root_;
    HttpServer server_;
};

// One good download replaces the old target, then four bad ones against the same target must leave
// that body in place.
TEST_F(DownloaderTest, ReplacesTheTargetOnlyWithAVerifiedBody) {
    const std::string body(300000, 'b');
    server_.Serve("/f", {200, body});
    const fs::path target = root_ / "f.bin";
    std::ofstream(target) << "old bytes";
    // A planted leftover: the constructor has to remove it, or old bytes could mix with the new
    // body.
    std::ofstream(target.string() + ".tmp") << "stale partial";
    {
        // Size 0 means unknown, so the MD5 set below is the only check on this body.
        HttpDownloader d(server_.base() + "f", "f", target.string(), 0);
        EXPECT_FALSE(fs::exists(d.tempPath())) << "a download starts from an empty file";
        EXPECT_EQ(ReadAll(target), "old bytes") << "the target stands until a verified body replaces it";
        d.SetExpectedMd5(Md5OfBytes(body));
        auto o = Run(d);
        EXPECT_EQ(o.state, 3);
        EXPECT_EQ(o.error, "");
        EXPECT_TRUE(d.isFinished());
        EXPECT_EQ(ReadAll(target), body);
        EXPECT_EQ(d.downloadedBytes(), 300000);
        EXPECT_FLOAT_EQ(d.downloadProgress(), 1.f);
    }
    // A wrong MD5 or size never reaches the target, and leaves no temporary file.
    struct Case {
        int64_t size;
        std::string md5;
    } cases[] = {{0, std::string(32, '0')}, {300000, std::string(32, '0')}, {300001, ""}, {299999, ""}};
    // The cases are a wrong MD5 with the size unknown, the same with the size known, a size one
    // too large and a size one too small.
    for (const auto& c : cases) {
        HttpDownloader d(server_.base() + "f", "f", target.string(), c.size);
        d.SetExpectedMd5(c.md5);
        auto o = Run(d);
        EXPECT_EQ(o.state, 4) << c.size;
        EXPECT_NE(o.error.find("download error: Error! url:" + server_.base() + "f Exception: "), std::string::npos);
        // Each case fails at a different place: 300001 passes OnData and is found short in Finish,
        // 299999 is refused by OnData as too long, and the other two reach the MD5 comparison.
        EXPECT_NE(o.error.find(c.md5.empty() ? (c.size > 300000 ? "differs" : "longer than") : "MD5"), std::string::npos)
            << o.error;
        EXPECT_EQ(ReadAll(target), body) << "a failed download leaves the target as it was";
        EXPECT_FALSE(fs::exists(d.tempPath()));
    }
}

// The server announces no length, so the expected size given to the constructor is what ends the
// transfer.
TEST_F(DownloaderTest, ABodyRunningPastItsKnownSizeIsStoppedThere) {
    server_.Serve("/endless", {.generated = 2ULL << 30, .withoutLength = true});
    const fs::path target = root_ / "endless.bin";
    HttpDownloader d(server_.base() + "endless", "endless", target.string(), 100000);
    auto o = Run(d);
    EXPECT_EQ(o.state, 4);
    EXPECT_NE(o.error.find("the body is longer than 100000 bytes"), std::string::npos) << o.error;
    // Half of the 2 GiB on offer: a loose bound that allows for bytes received beyond the limit
    // but still shows the transfer stopped early.
    EXPECT_LT(d.downloadedBytes(), 1LL << 30);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(d.tempPath()));
}

// Stalls the server after 1000 of 200000 bytes to look at the temporary file in mid-transfer.
TEST_F(DownloaderTest, ATargetOfKnownSizeIsPresizedFromTheFirstFragment) {
    server_.Serve("/half", {200, std::string(200000, 'h'), HttpServer::Fault::StallAfter, 1000});
    const fs::path target = root_ / "half.bin";
    HttpDownloader d(server_.base() + "half", "half", target.string(), 200000);
    d.SetTimeouts(2000, 5000);
    Outcome o;
    d.StartLoad([&o](const std::string& e, int s) {
        o.called = true;
        o.error = e;
        o.state = s;
    });
    // The first 1000 bytes arrive, then the server holds the rest back.
    while (d.downloadedBytes() < 1000) std::this_thread::yield();
    EXPECT_EQ(d.totalBytes(), 200000);
    // Just 1000 bytes have arrived, so the full length can only come from Preallocate on the first
    // fragment.
    EXPECT_EQ(fs::file_size(d.tempPath()), 200000u);
    EXPECT_FALSE(fs::exists(target));
    server_.Release();  // the connection closes short of the length
    engine::WebRequest::WaitForCompletions(10);
    EXPECT_TRUE(o.called);
    EXPECT_EQ(o.state, 4);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(d.tempPath()));
}

// Provokes states 4 and 7 through the server and asks StateText directly for the others, trailing
// spaces included.
TEST_F(DownloaderTest, FinalStatesAndTheirTexts) {
    server_.Serve("/hang", {200, "x", HttpServer::Fault::Stall});
    const std::string u = server_.base();
    {
        HttpDownloader d(u + "missing", "m", (root_ / "m").string(), 0);
        auto o = Run(d);
        EXPECT_EQ(o.state, 4) << "a 404 is a failure";
        EXPECT_EQ(o.error, "download error: Error! url:" + u + "missing Exception: HTTP status 404 ");
        EXPECT_FALSE(fs::exists(root_ / "m"));
    }
    {
        HttpDownloader d(u + "hang", "h", (root_ / "h").string(), 0);
        // The connect limit is long and the total limit short, so the stalled answer ends as state
        // 7 and not as 6.
        d.SetTimeouts(2000, 150);
        auto o = Run(d);
        EXPECT_EQ(o.state, 7);
        EXPECT_EQ(o.error, "download error: Request timeout ! url:" + u + "hang ");
        EXPECT_EQ(d.error(), o.error);
    }
    EXPECT_EQ(HttpDownloader::StateText(5, "U", ""), "download error: Aborted ! url:U ");
    EXPECT_EQ(HttpDownloader::StateText(6, "U", ""), "download error: Connect timeout ! url:U ");
    // State 4 without an exception text falls back to "Unknown Error".
    EXPECT_EQ(HttpDownloader::StateText(4, "U", ""), "download error: Error! url:U Exception: Unknown Error ");
    // 9 is outside the enum and takes the default branch, while 1 below is a known but unfinished
    // state with another wording.
    EXPECT_EQ(HttpDownloader::StateText(9, "U", ""), "download error: 9 No Processing Process ! url:U ");
    EXPECT_EQ(HttpDownloader::StateText(1, "U", ""), "HttpDownloader OnRequestFinishedDelegate 1 No Processing Process,url:U");
}

// Disposes a running download twice, and a third time through the destructor at the end of the
// scope.
TEST_F(DownloaderTest, DisposeSuppressesTheCallback) {
    server_.Serve("/hang", {200, "x", HttpServer::Fault::Stall});
    bool called = false;
    {
        HttpDownloader d(server_.base() + "hang", "h", (root_ / "h").string(), 0);
        d.StartLoad([&](const std::string&, int) { called = true; });
        d.Dispose();
        d.Dispose();
    }
    // The downloader is gone by now; the completion still runs on the Shared its lambda holds and
    // finds it disposed.
    EXPECT_TRUE(engine::WebRequest::WaitForCompletions(10));
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(root_ / "h"));
}

// Writes 100 bytes with one downloader, then continues the same file with a second one in append
// mode.
TEST_F(DownloaderTest, AssetBundleDownloaderAppendsAndReportsProgress) {
    const fs::path p = root_ / "sub" / "part.bin";
    {
        AssetBundleDownloader first(p.string(), AssetBundleDownloader::FileMode::Create);
        const std::string hundred(100, 'a');
        EXPECT_TRUE(first.ReceiveData(reinterpret_cast<const uint8_t*>(hundred.data()), 100));
        // Null data is refused, so the file keeps its 100 bytes for the second downloader.
        EXPECT_FALSE(first.ReceiveData(nullptr, 10));
    }
    AssetBundleDownloader d(p.string(), AssetBundleDownloader::FileMode::Append);
    EXPECT_EQ(d.GetName(), "part.bin");
    // 100 bytes are on disk, but without a content length there is no total, so progress stays 0.
    EXPECT_FLOAT_EQ(d.GetProgress(), 0.f);
    d.ReceiveContentLengthHeader(300);
    const std::string more(150, 'b');
    EXPECT_TRUE(d.ReceiveData(reinterpret_cast<const uint8_t*>(more.data()), 150));
    // The bytes already on disk count on both sides: 100 + 150 received of 100 + 300 announced.
    EXPECT_FLOAT_EQ(d.GetProgress(), 250.f / 400.f);
    d.Close();
    EXPECT_EQ(d.GetName(), "");
    EXPECT_EQ(fs::file_size(p), 250u);
}

// The child of the kill test: downloads the body again and again into the
// target until it is killed. Its arguments: address, target and md5, one a line.
TEST_F(DownloaderTest, KilledDownloaderChild) {
    // The variable is set by the parent test; in an ordinary run of the suite this test skips
    // itself.
    const char* file = std::getenv("TESSILY_DOWNLOAD_CHILD");
    if (!file) GTEST_SKIP() << "runs only as the kill test's child";
    std::ifstream in(file);
    std::string url, target, md5;
    std::getline(in, url);
    std::getline(in, target);
    std::getline(in, md5);
    // Written once the arguments are read, so the parent's random delay starts when the downloads
    // are about to begin.
    std::ofstream(std::string(file) + ".started") << "1";
    for (;;) {
        // A downloader starts only once, so each turn makes a new one. The size, 2 MiB, has to
        // equal the body the parent serves.
        HttpDownloader d(url, "big", target, 2 << 20);
        d.SetExpectedMd5(md5);
        d.StartLoad(nullptr);
        engine::WebRequest::WaitForCompletions(10);
    }
}

// Kills a downloading child process at twelve random moments and checks that the target is never a
// partial file.
TEST_F(DownloaderTest, AKilledDownloaderLeavesTheTargetAbsentOrWhole) {
    const std::string body(2 << 20, 'k');
    const std::string md5 = Md5OfBytes(body);
    server_.Serve("/big", {200, body});
    const fs::path target = root_ / "big.bin";
    // The fixed seed repeats the same sequence of delays, each between 2 ms and just under 42 ms.
    std::mt19937 rng(46);
    for (int round = 0; round < 12; ++round) {
        // A spawned child, not a fork: its transfer threads start in a fresh
        // process, which the race detector accepts.
        const fs::path args = root_ / ("child" + std::to_string(round));
        std::ofstream(args) << server_.base() << "big\n" << target.string() << "\n" << md5 << "\n";
        storage::testing::SelfTestChild child("DownloaderTest.KilledDownloaderChild", "TESSILY_DOWNLOAD_CHILD=" + args.string());
        ASSERT_GT(child.pid(), 0);
        ASSERT_TRUE(storage::testing::WaitForMarker(args.string() + ".started"));
        // The kill lands at a random point of the transfers.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 40000));
        child.KillAndReap();
        // The target stays between rounds, so once one download got through, later kills also test
        // replacing an existing file.
        if (fs::exists(target)) {
            EXPECT_EQ(Md5OfFile(target.string()), md5) << "round " << round;
        }
    }
}

// The wait doubles from 6 to 12 seconds, stays there, and returns to 6 after Reset.
TEST(ReconnectBackOff, CoolDownsGrowAndReset) {
    NetReconnectSimAnneal a;
    EXPECT_EQ(a.CoolDown(), 6.f);
    EXPECT_EQ(a.CoolDown(), 12.f);
    EXPECT_EQ(a.CoolDown(), 12.f);
    a.Reset();
    EXPECT_EQ(a.CoolDown(), 6.f);
}

// Uses the monitor's defaults, 4096 bytes and 6 seconds, on a clock moved by hand, so the test
// does not really wait.
TEST(ReconnectBackOff, StallAfterSixSlowSecondsOnTheVirtualClock) {
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock use(clock);
    DownloadSpeedMonitor m;
    auto sample = [&](int64_t bytes) {
        const bool r = m.UpdateSpeed(bytes);
        // Advancing after the sample puts the first call at t = 0 and each later one a second
        // further on.
        clock.Advance(1.f);
        return r;
    };
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(sample(0)) << i;  // t = 0..5
    // 4095 is one byte below the limit and still counts as slow; 4096 two samples later is fast.
    EXPECT_TRUE(sample(4095));                                  // t = 6
    EXPECT_TRUE(sample(0)) << "the stall is kept";
    EXPECT_FALSE(sample(4096)) << "a fast sample ends it";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sample(0));
    EXPECT_FALSE(sample(5000)) << "the count starts again";
    // The new slow run starts at t = 13, so the sixth sample at t = 18 sees 5 s and the one after
    // it, at t = 19, sees 6.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(sample(0));
    EXPECT_TRUE(sample(0));
}

// Covers stepping through the addresses with wrap-around, and an index left too high by a shorter
// list.
TEST(CdnFilter, RotatesAndClampsItsIndex) {
    DefaultCDNFilter f;
    EXPECT_EQ(f.GetCurrentCDN(), "");
    f.Init({"a", "b", "c"});
    std::string seen;
    for (int i = 0; i < 3; ++i) {
        Framework::Tasks::EnumeratorPtr r = f.Filter();
        while (r->MoveNext()) {
        }
        // Filter moves on before the address is read, so starting from "a" the three rounds give
        // "b", "c" and "a".
        seen += f.GetCurrentCDN();
    }
    EXPECT_EQ(seen, "bca");
    // The index is back at 0, so two steps bring it to 2, which is out of range for the single
    // address given next.
    f.Advance();
    f.Advance();
    f.Init({"z"});
    EXPECT_EQ(f.currCDNIdx(), 0);
    EXPECT_EQ(f.GetCurrentCDN(), "z");
    EXPECT_EQ(CDNFilter::Instance().GetFilter(), CDNFilter::Instance().GetFilter());
}

}  // namespace http_downloader_test
}  // namespace
