/*
 * Exercises AssetPackage against real files in a scratch folder and, for downloads, an HttpServer
 * the test starts itself. The fixture prepares one small package in which bundle "ui" depends on
 * "common"; each test writes it to disk, whole or with files left out, and then calls Initialize
 * on it. From there the tests follow a load through its reference counts, a manifest through its
 * checks, and a download through its size and MD5 checks. The package and the frame driver are
 * static state shared by all tests, so the fixture resets them around each one. Asynchronous work
 * moves on only when a test runs frames.
 */
#include "engine/asset_package.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/http_server.h"
#include "engine/testing/peak_memory.h"
#include "engine/testing/package_writer.h"
#include "engine/testing/scratch_dir.h"
#include "engine/web_request.h"

namespace engine {
namespace {
namespace asset_package_test {

using testing::PackageWriter;

class AssetPackageTest : public testing::ScratchFolderTest {
protected:
    AssetPackageTest() : ScratchFolderTest("asset_package_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // Frame callbacks are process-wide; the reset keeps work queued by an earlier test out of
        // this one.
        FrameDriver::Reset();
        // Only described here, not written: each test decides which folder gets the files and
        // which ones are left out. "ui" needs "common", so a load from "ui" concerns two bundles,
        // while one from "common" concerns one.
        w_.Version("1.2.0")
            .AddBundle("common", {{"Assets/Common.txt", "common"}})
            .AddBundle("ui", {{"Assets/UI/A.txt", "a"}, {"Assets/UI/B.txt", "b"}}, {"common"})
            .AddRaw("Assets/Bin/Keys.bin", "keys");
    }
    void TearDown() override {
        // The package goes first, before the frame driver and the folder it was reading from.
        AssetPackage::Shutdown();
        FrameDriver::Reset();
        ScratchFolderTest::TearDown();
    }
    // The folder shipped with the app. Neither this nor download() creates anything; they only
    // name places below the scratch folder.
    std::string packaged() const { return (dir_ / "packaged").string(); }
    std::string download() const { return (dir_ / "download").string(); }

    // Captures the log, so a test can require that a step logged no errors, or exactly one.
    ScopedLogCapture log_;
    PackageWriter w_;
};

TEST_F(AssetPackageTest, LoadsCountReferencesAndCloseBundlesAtTheLastRelease) {
    // The second argument lists files to leave out of the folder (none here); the third becomes
    // versions.txt.
    w_.Write(dir_ / "packaged", {}, {"1.0.0", "1.2.0"});
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    EXPECT_EQ(AssetPackage::version(), "1.2.0");
    EXPECT_EQ(AssetPackage::versions(), (std::vector<std::string>{"1.0.0", "1.2.0"}));
    EXPECT_EQ(AssetPackage::BundleWithDependencies("ui"), (std::vector<std::string>{"ui", "common"}));

    auto a = AssetPackage::LoadAsset("Assets/UI/A.txt");
    ASSERT_TRUE(a && a->isDone() && a->succeeded()) << (a ? a->error() : "");
    EXPECT_EQ(dynamic_cast<Asset*>(a->asset())->text(), "a");
    // B lies in the same bundle as A, so this load shares "ui" and "common" with the first
    // request.
    auto b = AssetPackage::LoadAssetAsync("Assets/UI/B.txt");
    EXPECT_FALSE(b->isDone());
    FrameDriver::RunFrame(0.016f);
    ASSERT_TRUE(b->succeeded());
    // Two requests, yet two bundles and not four: "ui" and "common" are opened once and shared.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);

    // The count goes from 1 to 2 and back to 1, so the asset must survive this Release.
    a->Retain();
    a->Release();
    EXPECT_NE(a->asset(), nullptr);
    // This takes the count to 0: the asset pointer turns null although the test still holds the
    // request object itself.
    a->Release();
    EXPECT_EQ(a->asset(), nullptr);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);  // b still holds both
    // With the last holder gone, the dependency "common" must close along with "ui".
    b->Release();
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

    auto raw = AssetPackage::LoadRawFileAsync("Assets/Bin/Keys.bin");
    EXPECT_FALSE(raw->isDone());
    FrameDriver::RunFrame(0.016f);
    EXPECT_EQ(std::string(raw->bytes().begin(), raw->bytes().end()), "keys");

    // A path the manifest does not know gives a finished, failed request rather than null, so the
    // results can be used without a null check. Null is kept for a package that is not
    // initialised.
    for (const char* missing : {"Assets/None.txt"}) {
        auto r = AssetPackage::LoadAsset(missing);
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), AssetRequest::Result::Failed);
        EXPECT_FALSE(AssetPackage::LoadRawFile(missing)->succeeded());
    }
}

TEST_F(AssetPackageTest, ABundleInUseServesLoadsAfterTheManifestIsReadAgain) {
    w_.Write(dir_ / "packaged");
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    // This reference keeps "ui" and "common" open across the second Initialize.
    auto held = AssetPackage::LoadAsset("Assets/UI/A.txt");
    ASSERT_TRUE(held && held->succeeded());
    // A newer version read over it, the held bundle's file unchanged.
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    // B was never loaded before, but its bundle is still open from before the manifest was read
    // again. The load has to be served from that open bundle and log no error.
    auto again = AssetPackage::LoadAsset("Assets/UI/B.txt");
    ASSERT_TRUE(again && again->succeeded()) << (again ? again->error() : "");
    EXPECT_EQ(dynamic_cast<Asset*>(again->asset())->text(), "b");
    EXPECT_EQ(log_.Count(LogType::Error), 0u);
    // The two requests were made under different Initialize calls, yet their releases must add up
    // to closed bundles.
    held->Release();
    again->Release();
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetPackageTest, ABundleInUseServesLoadsAfterAnotherPackageCameBetween) {
    w_.Write(dir_ / "packaged");
    // A second package with its own bundle and version, sharing no path with the fixture's.
    PackageWriter other;
    other.Version("1.0.0").AddBundle("other", {{"Assets/Other.txt", "other"}});
    other.Write(dir_ / "other");
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    auto held = AssetPackage::LoadAsset("Assets/UI/A.txt");
    ASSERT_TRUE(held && held->succeeded());
    // Another package read while "ui" is held, then this one again.
    ASSERT_TRUE(AssetPackage::Initialize((dir_ / "other").string(), (dir_ / "other_download").string()));
    auto between = AssetPackage::LoadAsset("Assets/Other.txt");
    ASSERT_TRUE(between && between->succeeded());
    // "ui" is still open through held, but the current manifest does not name B. Lookup goes by
    // the manifest, not by which bundles happen to be open.
    EXPECT_FALSE(AssetPackage::LoadAsset("Assets/UI/B.txt")->succeeded());
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    auto again = AssetPackage::LoadAsset("Assets/UI/B.txt");
    ASSERT_TRUE(again && again->succeeded()) << (again ? again->error() : "");
    EXPECT_EQ(dynamic_cast<Asset*>(again->asset())->text(), "b");
    EXPECT_EQ(log_.Count(LogType::Error), 0u);
    // Three requests from two packages; none of the bundles may stay open because its package was
    // replaced while it was in use.
    held->Release();
    between->Release();
    again->Release();
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetPackageTest, ManifestsThatNameFilesBadlyAreRefused) {
    // Each case pairs a fragment the error must contain with a manifest that breaks one rule. The
    // MD5 doubles as the file's name on disk, which is why something that is not an MD5 has to be
    // refused.
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"md5 is not", {{"bundles", {{{"name", "x"}, {"md5", "../../etc/passwd"}}}}}},
        {"unknown dependency", {{"bundles", {{{"name", "x"}, {"md5", std::string(32, 'a')}, {"dependencies", {"y"}}}}}}},
        {"unknown bundle", {{"assets", {{{"path", "Assets/A"}, {"bundle", "none"}}}}}},
        {"listed twice", {{"bundles", {{{"name", "x"}, {"md5", std::string(32, 'a')}}, {{"name", "x"}, {"md5", std::string(32, 'b')}}}}}},
    };
    for (const auto& [why, manifest] : cases) {
        std::filesystem::create_directories(dir_ / "packaged");
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before Initialize reads it.
        std::ofstream(dir_ / "packaged" / "manifest.json") << manifest.dump();
        EXPECT_FALSE(AssetPackage::Initialize(packaged(), download())) << why;
        EXPECT_NE(AssetPackage::lastError().find(why), std::string::npos) << AssetPackage::lastError();
        // A refused manifest leaves the package uninitialised, so the load gives null and not a
        // failed request.
        EXPECT_EQ(AssetPackage::LoadAsset("Assets/A"), nullptr);
    }
    // A file's name stays a name inside the content folder, whatever it is stored as.
    for (const std::string name : {"../../../x", "/etc/passwd", "packs/../../x", "C:\\x", "packs\\..\\x", ""}) {
        // The MD5 is well formed here, so the name alone can be the reason for the refusal.
        const nlohmann::json manifest = {{"rawFiles", {{{"path", name}, {"md5", std::string(32, 'a')}}}}};
        std::ofstream(dir_ / "packaged" / "manifest.json") << manifest.dump();
        EXPECT_FALSE(AssetPackage::Initialize(packaged(), download())) << name;
        // The error quotes the name as written; for the empty name it reads raw file "": followed
        // by the same reason.
        EXPECT_NE(AssetPackage::lastError().find("raw file \"" + name + "\": the name is a path out of the content folder"),
                  std::string::npos)
            << AssetPackage::lastError();
    }
    // Names that look suspicious but stay inside the folder: two dots within a file name are not a
    // step to the parent, and a leading dot is allowed.
    for (const std::string name : {"Assets/a..b.txt", "W1A1", ".hidden/x"}) {
        const nlohmann::json manifest = {{"rawFiles", {{{"path", name}, {"md5", std::string(32, 'a')}}}}};
        std::ofstream(dir_ / "packaged" / "manifest.json") << manifest.dump();
        EXPECT_TRUE(AssetPackage::Initialize(packaged(), download())) << name << ": " << AssetPackage::lastError();
    }
}

// A stored manifest that does not read is an error naming it; the packaged
// version serves with its own version list, so the newer one the stored list
// names counts as missing and is fetched again.
TEST_F(AssetPackageTest, ADamagedStoredManifestIsAnErrorAndThePackagedVersionServesWithItsOwnList) {
    w_.Write(packaged(), {}, {"1.2.0"});
    // A copy, so that changing its version to 1.3.0 leaves w_ at 1.2.0.
    PackageWriter next = w_;
    next.Version("1.3.0").Write(download(), {}, {"1.2.0", "1.3.0"});
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    EXPECT_EQ(AssetPackage::version(), "1.3.0");
    EXPECT_EQ(AssetPackage::versions().back(), "1.3.0");

    // Opening the stream empties the old manifest; the new text breaks off inside the bundles
    // array, as a write cut short would.
    std::ofstream(dir_ / "download" / "manifest.json") << "{\"version\": \"1.3.0\", \"bundles\": [";
    // Only what the next Initialize logs may count towards the single error expected below.
    log_.Clear();
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download())) << AssetPackage::lastError();
    EXPECT_EQ(AssetPackage::version(), "1.2.0");
    // The download folder's versions.txt still ends with 1.3.0. Using it beside the packaged
    // manifest would mix two versions, so the packaged list must be the one read.
    EXPECT_EQ(AssetPackage::versions(), std::vector<std::string>{"1.2.0"});
    EXPECT_TRUE(AssetPackage::versionListComplete());
    EXPECT_EQ(log_.Count(LogType::Error), 1u);
    EXPECT_TRUE(log_.Contains("AssetPackage: the stored manifest.json in " + download() + ": "));
    EXPECT_TRUE(log_.Contains("the packaged version 1.2.0 serves until an update replaces it"));
    // A download folder without a manifest is no error: a fresh install.
    std::filesystem::remove(dir_ / "download" / "manifest.json");
    // Cleared again, since the error of the damaged manifest would otherwise still be counted.
    log_.Clear();
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    EXPECT_EQ(log_.Count(LogType::Error), 0u);
}

// A content folder is written files first and manifest last: a file that
// cannot be written fails the write naming it, and no manifest names it.
TEST_F(AssetPackageTest, AFolderWhoseFileCannotBeWrittenGetsNoManifest) {
    const std::filesystem::path folder = dir_ / "content";
    std::filesystem::create_directories(folder / w_.file("Assets/Bin/Keys.bin").md5);  // a folder in the file's place
    std::string error;
    EXPECT_FALSE(w_.Write(folder, error, {}, {"1.2.0"}));
    EXPECT_NE(error.find(w_.file("Assets/Bin/Keys.bin").md5), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "manifest.json"));
    EXPECT_FALSE(AssetPackage::Initialize(folder.string(), download()));
    // The obstacle is an empty folder, so a plain remove is enough and the same write can be tried
    // again.
    std::filesystem::remove(folder / w_.file("Assets/Bin/Keys.bin").md5);
    ASSERT_TRUE(w_.Write(folder, error, {}, {"1.2.0"})) << error;
    ASSERT_TRUE(AssetPackage::Initialize(folder.string(), download())) << AssetPackage::lastError();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();  // nothing half-written is left
}

TEST_F(AssetPackageTest, DownloadsKeepOnlyWholeFilesWithTheirMd5) {
    // Only the manifest on the device: everything must come from the server.
    w_.Write(dir_ / "packaged", {"common", "ui", "Assets/Bin/Keys.bin"});
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    EXPECT_FALSE(AssetPackage::IsDownloaded("Assets/UI/A.txt"));
    // A and B share "ui", and both need "common"; each bundle counts once, so the expected total
    // is the sum of two files, not four.
    const int64_t all = static_cast<int64_t>(w_.file("common").bytes.size() + w_.file("ui").bytes.size());
    EXPECT_EQ(AssetPackage::GetDownloadSize({"Assets/UI/A.txt", "Assets/UI/B.txt"}), all);

    HttpServer server;
    server.Serve("/" + w_.file("common").md5, {200, w_.file("common").bytes});
    // The ui bundle arrives cut, the raw file arrives changed.
    server.Serve("/" + w_.file("ui").md5, {200, w_.file("ui").bytes, HttpServer::Fault::CutBody});
    // "KEYS" has the same four bytes in length as "keys", so the size check passes and only the
    // MD5 can reject it.
    server.Serve("/" + w_.file("Assets/Bin/Keys.bin").md5, {200, "KEYS"});
    // Three files are wanted: "ui" and its dependency "common" for the asset, and the raw file.
    auto batch = AssetPackage::Download({"Assets/UI/A.txt", "Assets/Bin/Keys.bin"}, server.base());
    while (!batch->isDone()) {
        WebRequest::WaitForCompletions(2.0);
        FrameDriver::RunFrame(0.016f);
    }
    EXPECT_FALSE(batch->succeeded());
    // One failed file does not stop the others: "ui" and the raw file fail, while "common" is kept
    // and the next check finds it.
    ASSERT_EQ(batch->failed().size(), 2u);
    EXPECT_TRUE(AssetPackage::IsDownloaded("Assets/Common.txt"));
    EXPECT_FALSE(AssetPackage::IsDownloaded("Assets/UI/A.txt"));
    EXPECT_FALSE(AssetPackage::IsDownloaded("Assets/Bin/Keys.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "download" / w_.file("ui").md5));
    EXPECT_FALSE(AssetPackage::LoadAsset("Assets/UI/A.txt")->succeeded());

    // Served whole, the batch completes and the asset loads from the download folder.
    server.Serve("/" + w_.file("ui").md5, {200, w_.file("ui").bytes});
    // Only "ui" is still missing, so this batch fetches one file.
    batch = AssetPackage::Download({"Assets/UI/A.txt"}, server.base());
    while (!batch->isDone()) {
        WebRequest::WaitForCompletions(2.0);
        FrameDriver::RunFrame(0.016f);
    }
    EXPECT_TRUE(batch->succeeded());
    EXPECT_FLOAT_EQ(batch->progress(), 1.0f);
    EXPECT_EQ(server.hits("/" + w_.file("common").md5), 1);  // not fetched again
    EXPECT_TRUE(AssetPackage::LoadAsset("Assets/UI/A.txt")->succeeded());
}

TEST_F(AssetPackageTest, ADownloadStopsAtTheSizeTheManifestNames) {
    w_.Write(dir_ / "packaged", {"common", "Assets/Bin/Keys.bin"});
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    HttpServer server;
    server.SetConcurrent(true);
    // Far more than memory could hold, announced or not.
    server.Serve("/" + w_.file("common").md5, {.generated = 2ULL << 30});
    // This body announces no length, so it can be stopped only by counting the bytes as they
    // arrive; the other one states its length.
    server.Serve("/" + w_.file("Assets/Bin/Keys.bin").md5, {.generated = 2ULL << 30, .withoutLength = true});
    // Starts the peak afresh, so the difference taken below belongs to this download and not to
    // earlier tests.
    testing::ResetPeakResident();
    const long long before = testing::PeakResidentBytes();
    auto batch = AssetPackage::Download({"Assets/Common.txt", "Assets/Bin/Keys.bin"}, server.base());
    // The rounds are bounded, so a download that never stops fails the next assertion instead of
    // hanging the test.
    for (int i = 0; i < 100 && !batch->isDone(); ++i) {
        WebRequest::WaitForCompletions(2.0);
        FrameDriver::RunFrame(0.016f);
    }
    ASSERT_TRUE(batch->isDone());
    ASSERT_EQ(batch->failed().size(), 2u);
    for (const auto& [name, why] : batch->failed()) EXPECT_NE(why.find("is longer than"), std::string::npos) << why;
    const long long after = testing::PeakResidentBytes();
    // A reading of zero or less gives nothing to compare, so the memory check is then skipped.
    if (before > 0 && after > 0) {
        // 512 MiB is far below the 2 GiB of either body, so holding even one of them whole would
        // fail here.
        EXPECT_LT(after - before, 512LL << 20) << "peak " << after << " from " << before;
    }
    // is_empty throws when the folder does not exist, so the batch must have created it even
    // though it kept no file.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "download")) << "nothing half-written stays";
}

TEST_F(AssetPackageTest, AsyncLoadsFetchMissingBundlesOnDemandAndReportEachFile) {
    w_.Write(dir_ / "packaged", {"common", "ui", "Assets/Bin/Keys.bin"});
    ASSERT_TRUE(AssetPackage::Initialize(packaged(), download()));
    std::vector<std::string> reported;
    AssetPackage::onAssetPassiveDownload = [&](const PackageFile& f, const std::string& folder, const std::string& url) {
        EXPECT_EQ(folder, download());
        reported.push_back(f.name + " " + url);
    };
    int bundleErrors = 0;
    AssetPackage::onBundleError = [&](const AssetRequest&) { ++bundleErrors; };
    // Runs frames until the request is done, for at most 200 rounds, so a stuck load shows up as a
    // failed check and not as a hang.
    auto run = [](const AssetRequestPtr& r) {
        for (int i = 0; i < 200 && !r->isDone(); ++i) {
            WebRequest::WaitForCompletions(0.05);
            FrameDriver::RunFrame(0.016f);
        }
    };

    // Off: the load fails without fetching anything.
    auto off = AssetPackage::LoadAssetAsync("Assets/UI/A.txt");
    run(off);
    EXPECT_FALSE(off->succeeded());
    EXPECT_TRUE(reported.empty());

    HttpServer server;
    server.Serve("/" + w_.file("common").md5, {200, w_.file("common").bytes});
    server.Serve("/" + w_.file("ui").md5, {200, w_.file("ui").bytes, HttpServer::Fault::CutBody});
    AssetPackage::SetPassiveDownloadAddress(server.base());
    // The load made without an address may have counted errors of its own; from here on only the
    // cut download counts.
    bundleErrors = 0;
    auto cut = AssetPackage::LoadAssetAsync("Assets/UI/A.txt");
    run(cut);
    // "common" arrives whole, but one missing bundle is enough to fail the load.
    EXPECT_EQ(cut->result(), AssetRequest::Result::Failed);
    EXPECT_NE(cut->error().find("download for Assets/UI/A.txt failed: ui: "), std::string::npos) << cut->error();
    // Called once for the load, not once for each file it wanted.
    EXPECT_EQ(bundleErrors, 1);
    EXPECT_FALSE(AssetPackage::IsDownloaded("Assets/UI/A.txt"));  // the cut file is not kept
    // Both files are reported, the one that arrived cut included, in the order of
    // BundleWithDependencies: the bundle itself, then what it needs. The address is the base with
    // the MD5 appended and nothing put between them, so the base has to end with a slash.
    EXPECT_EQ(reported, (std::vector<std::string>{"ui " + server.base() + w_.file("ui").md5,
                                                  "common " + server.base() + w_.file("common").md5}));

    reported.clear();
    server.Serve("/" + w_.file("ui").md5, {200, w_.file("ui").bytes});
    auto whole = AssetPackage::LoadAssetAsync("Assets/UI/A.txt");
    run(whole);
    ASSERT_TRUE(whole->succeeded()) << whole->error();
    EXPECT_EQ(dynamic_cast<Asset*>(whole->asset())->text(), "a");
    EXPECT_EQ(reported, (std::vector<std::string>{"ui " + server.base() + w_.file("ui").md5}));  // common stayed
    whole->Release();
    // Both callbacks are static and refer to locals of this test, so they are cleared before those
    // locals go out of scope.
    AssetPackage::onAssetPassiveDownload = nullptr;
    AssetPackage::onBundleError = nullptr;
}

}  // namespace asset_package_test
}  // namespace
}  // namespace engine
