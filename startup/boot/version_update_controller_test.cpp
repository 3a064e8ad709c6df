// The version update controller: the 300 s rhythm of hot-update checks, the
// store-update details and the daily hint, and the clean-up of old files.
// The hot-update check itself: version and gray rules, a refused start,
// the global configuration and the module download.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/asset_package.h"
#include "engine/log_console.h"
#include "runtime/platform/prefs.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/boot_resource_bindings.h"
#include "startup/boot/version_update_controller.h"
#include "startup/config/app_config.h"
#include "startup/testing/boot_fixture.h"

namespace {
namespace version_update_controller_test {

namespace fs = std::filesystem;

// Fixture for both the controller and the hot-update check. The package's content is split between
// the application folder and the download folder, time and day come from members, and the
// documents come from the loopback server. Tests move time by assigning now_ or today_ and then
// ticking the controller by hand.
class VersionUpdateTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        // The clock and day hooks are static and read the members through this on every call, so
        // assigning now_ later is enough to move time.
        VersionUpdateController::SetClock([this] { return now_; });
        VersionUpdateController::SetToday([this] { return today_; });
        writer_.AddRaw("Assets/Bin/Keep.bin", "keep me").AddRaw("Assets/Bin/Shipped.bin", "in the app").Version("1.2.5");
        // The second argument names the files to leave out of the folder. Shipped.bin therefore
        // sits in the application and Keep.bin in the download folder, and the clean-up tests rely
        // on that split to tell a kept download from a needless copy.
        writer_.Write(packaged(), {"Assets/Bin/Keep.bin"}, {"1.2.5"});
        writer_.Write(downloads(), {"Assets/Bin/Shipped.bin"}, {"1.2.5"});
        ASSERT_TRUE(StartPackage());
    }
    void TearDown() override {
        // The hooks are static and outlive the fixture. Left in place, their lambdas, like those
        // of a source made by Source(), would hold a dangling this in the next test. The player
        // version setting is shared too and would change that test's store-update details.
        VersionUpdateController::SetClock(nullptr);
        VersionUpdateController::SetToday(nullptr);
        VersionUpdateController::SetHotUpdateSource(HotUpdateSource::Default());
        HotUpdateSource::PlayerAssetsVersionSetting().clear();
        BootTest::TearDown();
    }
    // A source whose documents come from the loopback server and whose module
    // download ends when the test says so.
    HotUpdateSource Source() {
        HotUpdateSource s = HotUpdateSource::Default();
        // The address is built when the check asks for it, not when the source is made.
        s.updateInfoUrl = [this] { return server_.base() + "UpdateInfo.json"; };
        // The module lists and the progress function are ignored. The function handed back is the
        // download's stop, which just counts its calls in stops_.
        s.downloadModules = [this](const std::vector<std::string>&, const std::vector<std::string>&,
                                   HotUpdateSource::Progress, std::function<void(const std::string&)> done) {
            ++moduleDownloads_;
            // Keeping done instead of calling it holds the check in the middle of its download, so
            // a test can look at that state before it ends the download, with an empty text for
            // success.
            finishDownload_ = std::move(done);
            return std::function<void()>([this] { ++stops_; });
        };
        return s;
    }
    // The request address of the configuration names the loopback server.
    void PointConfigAtServer() {
        std::string text = startup_testing::kPackaged;
        const std::string from = "http://127.0.0.1:1/req";
        // The packaged text must contain this address: if find returned npos, replace would throw
        // std::out_of_range.
        text.replace(text.find(from), from.size(), server_.base());
        WritePackaged(text);
        // The reset comes after the write, so that the configuration is read again from the new
        // text rather than kept from the old one.
        AppConfig::ResetForTests();
    }
    std::string GlobalConfigPath() const {
        return "/" + AssetBundleMgr::AssetBundleUtility::GetPlatformName().value_or("") + "/AppGlobalConfig.json";
    }
    // Serves the two documents a check reads in turn: the update information, whose "versions"
    // field names the second document, and the version list itself. to_string writes six decimals,
    // so a gray value of 0.0001 arrives as 0.000100.
    void ServeUpdate(const std::string& version, float gray, const std::string& list) {
        server_.Serve("/UpdateInfo.json", {200, "{\"version\":\"" + version + "\",\"grayRelease\":" +
                                                    std::to_string(gray) + ",\"versions\":\"versions.txt\"}"});
        server_.Serve("/versions.txt", {200, list});
    }

    double now_ = 1000;
    int32_t today_ = 20260314;
    engine::testing::PackageWriter writer_;
    int moduleDownloads_ = 0;
    int stops_ = 0;
    // Empty until a check reaches its module download, and calling an empty std::function throws.
    // Tests therefore wait for moduleDownloads_ to reach 1 before they use it.
    std::function<void(const std::string&)> finishDownload_;
};

TEST_F(VersionUpdateTest, ChecksStartWhenReadyAndThenAtMostEvery300Seconds) {
    bool dlcReady = false;
    BootContentHooks hooks;
    // Captured by reference, so flipping dlcReady further down opens the gate without installing
    // the hooks again.
    hooks.isDlcInitialized = [&] { return dlcReady; };
    BootContentHooks::Install(hooks);
    ServeUpdate("1.2.5", 1, "1.2.5\n");  // nothing newer: each check ends at once
    // Must precede ActiveUpdate, which creates the hot-update component from the source set at
    // that moment.
    VersionUpdateController::SetHotUpdateSource(Source());
    VersionUpdateController c;
    c.ActiveUpdate(true);
    ASSERT_NE(c.hotUpdateController(), nullptr);
    c.Update();
    EXPECT_FALSE(c.isHotUpdating());  // the module manager is not ready yet
    EXPECT_FALSE(c.isCheckDue());
    dlcReady = true;
    // Due before it starts: a caller waiting for the answer does not go on in between.
    EXPECT_TRUE(c.isCheckDue());
    c.Update();
    EXPECT_TRUE(c.isHotUpdating());
    EXPECT_FALSE(c.isCheckDue());
    // The predicate ticks the controller itself, since the controller notices the end of a check
    // only through its own frames.
    ASSERT_TRUE(RunUntil([&] {
        c.Update();
        return c.hasProcessed();
    }));
    EXPECT_FALSE(c.isCheckDue());
    const int hits = server_.hits("/UpdateInfo.json");
    EXPECT_EQ(hits, 1);
    // The clock stood at 1000 while the first check ran. At 1299 only 299 s have passed, so the
    // count stays 1; at 1300 the full 300 s are reached and a second request goes out. The limit
    // is inclusive.
    for (auto [advance, checks] : {std::pair{299.0, 1}, {1.0, 2}}) {
        now_ += advance;
        c.Update();
        ASSERT_TRUE(RunUntil([&] {
            c.Update();
            return !c.isHotUpdating();
        }));
        EXPECT_EQ(server_.hits("/UpdateInfo.json"), checks);
    }
    // A stop leaves the time alone, so the next check may start at once.
    now_ += 300;
    // The second check ended at 1300, so at 1600 this frame starts a third. After the stop the
    // elapsed time is still 300 s, which lets the following frame start another.
    c.Update();
    c.StopUpdate();
    c.Update();
    EXPECT_TRUE(c.isHotUpdating());
}

TEST_F(VersionUpdateTest, UpdateDetailsAndTheDailyHint) {
    struct Case {
        std::string constraint, hint;
        int32_t details;
    };
    HotUpdateSource::PlayerAssetsVersionSetting() = "1.1.9";
    VersionUpdateController c;
    c.ActiveUpdate(true);
    ASSERT_NE(c.hotUpdateController(), nullptr);
    // With player version 1.1.9, a constraint of 1.2.0 gives 8 even though the hint is newer too:
    // the constraint wins and the two values are not added up. A constraint equal to the player
    // version does not count, which leaves the hint of 1.2.0 to give 16. An older hint or empty
    // texts give 0.
    for (const Case& k : {Case{"1.2.0", "1.3.0", 8}, Case{"1.1.9", "1.2.0", 16}, Case{"", "1.1.0", 0}, Case{"", "", 0}}) {
        SCOPED_TRACE(k.constraint + "/" + k.hint);
        // The configuration takes the hint first and the constraint second, the reverse of the
        // order in Case.
        c.hotUpdateController()->appGlobalConfig({k.hint, k.constraint});
        EXPECT_EQ(c.GetUpdateDetails(), k.details);
    }
    c.hotUpdateController()->appGlobalConfig({"1.2.0", ""});
    // Cancelling stores the current day in the preferences and silences the hint, so the details
    // drop from 16 to 0.
    c.CancelHintStoreUpdate();
    EXPECT_EQ(Core::Prefs::GetInt(VersionUpdateController::LastHintStoreUpdateTime), 20260314);
    EXPECT_EQ(c.GetUpdateDetails(), 0);
    // A new run on a later day offers it again.
    today_ = 20260315;
    // A fresh controller has no cancelled versions in memory, so just the stored day could still
    // hold the hint back, and that day is now the previous one.
    VersionUpdateController next;
    next.ActiveUpdate(true);
    next.hotUpdateController()->appGlobalConfig({"1.2.0", ""});
    EXPECT_EQ(next.GetUpdateDetails(), 16);
}

TEST_F(VersionUpdateTest, ScriptsReachEveryMemberOfTheController) {
    HotUpdateSource::PlayerAssetsVersionSetting() = "1.1.9";
    VersionUpdateController c;
    Lua::Env env;
    InstallBootResourceBindings(env);
    // The scripts get a bare pointer. env is declared after c and so is destroyed first, which
    // keeps the pointer from outliving the controller.
    env.Global().Set("c", &c);
    env.DoString(R"(
        c:ActiveUpdate(true)
        got = {}
        got.hot = c.hotUpdateController ~= nil
        got.repair = c.RepairController ~= nil
    )");
    ASSERT_NE(c.hotUpdateController(), nullptr);
    c.hotUpdateController()->appGlobalConfig({"1.2.0", ""});
    // Taken before the table runs, because one of its entries ticks the controller once.
    const int frames = c.updates();
    // The entries run in order against the same controller, and some change it: the details must
    // be read as 16 before the cancel entry turns them into 0.
    const std::pair<const char*, const char*> cases[] = {
        {"tostring(got.hot)", "true"},
        {"tostring(got.repair)", "true"},
        {"c:GetHotUpdateReturnCode()", "0"},
        {"c:GetUpdateDetails()", "16"},  // a suggested store version
        {"tostring(c:GetCheckForUpdateTime() > 300)", "true"},  // no check has ended yet
        {"tostring(c.isHotUpdating)", "false"},
        {"tostring(c.hasProcessed)", "false"},
        {"(function() c:Update() return 'ticked' end)()", "ticked"},
        {"(function() c:CheckDeleteResources() c:DeleteResources() return 'cleaned' end)()", "cleaned"},
        {"(function() c:CancelHintStoreUpdate() return c:GetUpdateDetails() end)()", "0"},
        {"(function() c:StopUpdate() return tostring(c.isHotUpdating) end)()", "false"},
    };
    for (const auto& [expr, want] : cases)
        EXPECT_EQ(env.DoString(std::string("return tostring(") + expr + ")")[0].AsString(), want) << expr;
    EXPECT_EQ(c.updates(), frames + 1);
    EXPECT_EQ(Core::Prefs::GetInt(VersionUpdateController::LastHintStoreUpdateTime), 20260314);
}

TEST_F(VersionUpdateTest, OverwriteInstallDeletesOnlyFilesTheVersionDoesNotUse) {
    const fs::path persistentRoot = persistent();
    fs::create_directories(persistentRoot / "Trash");
    fs::create_directories(persistentRoot / "assets" / "deep");
    // The old file lies two levels down, so the clean-up of this folder has to go through
    // subfolders.
    std::ofstream(persistentRoot / "assets" / "deep" / "old.bin") << "old";
    std::ofstream(downloads() / "stale.bundle") << "stale";
    // Content files are stored under their md5, and a companion is that name plus ".txt". It must
    // survive together with its file although the manifest does not list it.
    std::ofstream(downloads() / (writer_.file("Assets/Bin/Keep.bin").md5 + ".txt")) << "companion";
    // A copy of a shipped file in the download folder is not kept.
    std::ofstream(downloads() / writer_.file("Assets/Bin/Shipped.bin").md5) << "in the app";
    VersionUpdateController c;
    c.Update();
    EXPECT_TRUE(fs::exists(downloads() / "stale.bundle"));  // nothing before the install check ran
    // Both flags are needed for the clean-up: the configuration has been set up, and this start
    // follows an install over an older one.
    AppConfig::Instance().IsInited = true;
    AppConfig::Instance().isOverwriteInstall = true;
    for (int i = 0; i < 3; ++i) c.Update();
    EXPECT_FALSE(fs::exists(persistentRoot / "Trash"));  // empty: removed at once
    EXPECT_FALSE(fs::exists(persistentRoot / "assets" / "deep" / "old.bin"));
    EXPECT_TRUE(fs::exists(persistentRoot / "assets"));  // had files: the folder stays until a later run
    EXPECT_FALSE(fs::exists(downloads() / "stale.bundle"));
    EXPECT_FALSE(fs::exists(downloads() / writer_.file("Assets/Bin/Shipped.bin").md5));
    for (const std::string& kept : {writer_.file("Assets/Bin/Keep.bin").md5, writer_.file("Assets/Bin/Keep.bin").md5 + ".txt",
                                   std::string("manifest.json"), std::string("versions.txt")})
        EXPECT_TRUE(fs::exists(downloads() / kept)) << kept;
}

TEST_F(VersionUpdateTest, AnIncompleteVersionListDeletesNothing) {
    // The list was cut before the manifest's version.
    std::ofstream(downloads() / "versions.txt") << "1.2.4\n";
    // The package is started again so that it works with the shortened list. That list lacks the
    // manifest's 1.2.5, so the names to keep cannot be worked out completely, and deleting by a
    // partial set could remove files still in use.
    ASSERT_TRUE(StartPackage());
    std::ofstream(downloads() / "stale.bundle") << "stale";
    AppConfig::Instance().IsInited = true;
    AppConfig::Instance().isOverwriteInstall = true;
    VersionUpdateController c;
    for (int i = 0; i < 3; ++i) c.Update();
    EXPECT_TRUE(fs::exists(downloads() / "stale.bundle"));
    EXPECT_TRUE(log_.Contains("is left alone"));
}

TEST_F(VersionUpdateTest, ManyOldFilesAreDeletedOverSeveralFrames) {
    // With 64 deletions per frame, 150 files take three frames: 64, 64 and 22. The first frame
    // already scans and deletes, leaving 86; the three frames after it include one to spare.
    for (int i = 0; i < 150; ++i) std::ofstream(downloads() / ("old" + std::to_string(i))) << i;
    AppConfig::Instance().IsInited = true;
    AppConfig::Instance().isOverwriteInstall = true;
    VersionUpdateController c;
    c.Update();
    size_t left = 0;
    // Counts by prefix, because the order of a directory listing is unspecified and nobody can say
    // which files go first.
    for (const auto& e : fs::directory_iterator(downloads())) left += e.path().filename().string().rfind("old", 0) == 0;
    EXPECT_EQ(left, 150 - VersionUpdateController::DeletesPerFrame);
    for (int i = 0; i < 3; ++i) c.Update();
    EXPECT_FALSE(fs::exists(downloads() / "old149"));
    EXPECT_TRUE(c.filesToDelete().empty());
}

TEST_F(VersionUpdateTest, HotCheckVersionRuleAndGrayGroups) {
    // Build rule: same major and minor, newer build.
    for (auto [local, doc, goes] : {std::tuple{"1.2.5", "1.2.6", true}, {"1.2.6", "1.2.6", false},
                                    {"1.2.9", "1.3.0", false}, {"1.3.0", "1.2.9", false}, {"1.2", "1.2.0", true}})
        EXPECT_EQ(HotUpdateController::IsNewerBuild(local, doc), goes) << local << " " << doc;
    {
        engine::ScopedLogCapture log;
        EXPECT_TRUE(HotUpdateController::LogParsedVersions("1.2.5", "1.2.6", {"1.2.4", "1.2.5"}));
        for (const char* line : {"HotUpdate playerVersion: 1.2.5", "HotUpdate updateVersion: 1.2.6",
                                 "HotUpdate localAssetsVersion: 1.2.4,1.2.5"})
            EXPECT_TRUE(log.Contains(line)) << line;
        // Without this, the line logged by the first call would still be there and the negative
        // check below would fail.
        log.Clear();
        EXPECT_FALSE(HotUpdateController::LogParsedVersions("", "1.2.6", {}));  // the boot check fails on it
        EXPECT_FALSE(log.Contains("HotUpdate updateVersion: "));
    }
    struct Gray {
        int group;
        float release;
        bool in;
    };
    // A release of 0.1 covers groups up to 0.1 * 10000 = 1000, so 1000 is in and 1001 is out.
    // Group 0 stays out at release 0, so a release of 0 does not let the lowest group through.
    for (const Gray g : {Gray{1000, 0.1f, true}, Gray{1001, 0.1f, false}, Gray{0, 0.0f, false}, Gray{9999, 1.0f, true}}) {
        Core::Prefs::SetInt(HotUpdateController::GrayReleaseGroupIdForUpdateInfo, g.group);
        int id = -1;
        EXPECT_EQ(HotUpdateController::InGray(g.release, id), g.in) << g.group << " " << g.release;
        EXPECT_EQ(id, g.group);
    }
    // Without a stored group one is drawn once and kept.
    Core::Prefs::DeleteKey(HotUpdateController::GrayReleaseGroupIdForUpdateInfo);
    // Both start at -1, outside the range of groups, so a call that left its output unset would
    // fail the range check.
    int first = -1, second = -1;
    HotUpdateController::InGray(0.5f, first);
    HotUpdateController::InGray(0.5f, second);
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 10000);
    EXPECT_EQ(first, second);
}

TEST_F(VersionUpdateTest, HotCheckDownloadsModulesAndARefusedStartNeverCallsBack) {
    Core::Prefs::SetInt(HotUpdateController::GrayReleaseGroupIdForUpdateInfo, 10);
    ServeUpdate("1.2.6", 0.5f, "1.2.5\n1.2.6\n");
    // The new manifest lists the same files under a new version, so the check needs no content
    // file that is not already there.
    server_.Serve("/manifest.json", {200, writer_.Version("1.2.6").manifest().dump()});
    PointConfigAtServer();
    HotUpdateController hot(Source());
    std::vector<std::string> results;
    int refused = 0;
    hot.StartHotUpdate([&](const std::string& r) { results.push_back(r); });
    ASSERT_TRUE(RunUntil([&] { return moduleDownloads_ == 1; }));
    EXPECT_TRUE(hot.IsHotUpdating());
    // A start during a running check is dropped, not queued: its callback is not kept, and refused
    // must still be 0 after the first check has ended.
    hot.StartHotUpdate([&](const std::string&) { ++refused; });
    finishDownload_("");
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{""});
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(hot.IsChecking());
    // The saved list is the package's; the next check compares with 1.2.6.
    std::ifstream saved(downloads() / "versions.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "1.2.5\n1.2.6\n");
    // 1.2.6 is now the local version as well as the offered one, so this check ends with an empty
    // result before the module download and the count stays at 1.
    hot.StartHotUpdate([&](const std::string& r) { results.push_back(r); });
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results[1], "");
    EXPECT_EQ(moduleDownloads_, 1);
}

// The hot-update check's face for scripts: each member once, with what it
// must give; the progress function hears the download, the documents read
// as records.
TEST_F(VersionUpdateTest, ScriptsRunTheHotCheckWithProgressAndReadItsDocuments) {
    Core::Prefs::SetInt(HotUpdateController::GrayReleaseGroupIdForUpdateInfo, 4000);
    ServeUpdate("1.2.6", 0.5f, "1.2.5\n1.2.6\n");
    server_.Serve("/manifest.json", {200, writer_.Version("1.2.6").manifest().dump()});
    server_.Serve(GlobalConfigPath(), {200, R"({"hintVersion":"1.3.0","constraintVersion":"1.0.0"})"});
    PointConfigAtServer();
    HotUpdateSource source = Source();
    HotUpdateSource::Progress heard;
    // Replaces the version from Source() to keep the progress function as well, so the test can
    // report progress itself.
    source.downloadModules = [&](const std::vector<std::string>&, const std::vector<std::string>&,
                                 HotUpdateSource::Progress progress, std::function<void(const std::string&)> done) {
        ++moduleDownloads_;
        heard = std::move(progress);
        finishDownload_ = std::move(done);
        return std::function<void()>([this] { ++stops_; });
    };
    // The download's record as the content side keeps it.
    source.downloadedSize = [] { return uint64_t(5); };
    source.totalSize = [] { return uint64_t(10); };
    source.speed = [] { return uint64_t(2); };
    HotUpdateController hot(source);
    Lua::Env env;
    InstallBootResourceBindings(env);
    env.Global().Set("hot", &hot);
    env.DoString(R"(
        got = {}
        got.inGray, got.group = hot:InGray(0.5)
        got.outGray = hot:InGray(0.3)
        got.noInfo = hot.updateInfo == nil
        progress = {}
        hot:StartHotUpdate(function(r) got.result = r end, function(received, total, speed)
            progress[#progress + 1] = received .. "/" .. total .. "@" .. speed
        end)
    )");
    ASSERT_TRUE(RunUntil([&] { return moduleDownloads_ == 1; }));
    ASSERT_TRUE(heard);
    // Reports progress while the download is still open, so the script's listener must have its
    // entry before the check ends.
    heard(5, 10, 2);
    env.DoString(R"(
        got.updating = hot:IsHotUpdating()
        got.sizes = hot:DownloadedSize() .. "/" .. hot:TotalSize() .. "@" .. hot:Speed()
    )");
    finishDownload_("");
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return got.result ~= nil")[0].AsBool(); }));
    ASSERT_TRUE(RunUntil([&] { return !hot.appGlobalConfig().hintVersion.empty(); }));
    auto r = env.DoString(R"(
        hot:StopHotUpdate()
        return got.inGray, got.group, got.outGray, got.noInfo, progress[1], got.updating, got.result,
            hot.updateInfo.version, hot.updateInfo.grayRelease, hot.appGlobalConfig.hintVersion,
            hot.appGlobalConfig.constraintVersion, hot:IsHotUpdating(), got.sizes
    )");
    // An assertion that ends the test, because the lines below index up to r[12].
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r[12].AsString(), "5/10@2") << "the listener's record of the download";
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsInteger(), 4000);
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "5/10@2");
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsString(), "");
    EXPECT_EQ(r[7].AsString(), "1.2.6");
    // 0.5 is exact in binary, so it comes through the text and the float unchanged and can be
    // compared for equality.
    EXPECT_DOUBLE_EQ(r[8].AsNumber(), 0.5);
    EXPECT_EQ(r[9].AsString(), "1.3.0");
    EXPECT_EQ(r[10].AsString(), "1.0.0");
    EXPECT_FALSE(r[11].AsBool());
}

TEST_F(VersionUpdateTest, HotCheckStoresTheNewVersionOnlyWhenItIsWhole) {
    Core::Prefs::SetInt(HotUpdateController::GrayReleaseGroupIdForUpdateInfo, 10);
    ServeUpdate("1.2.6", 1, "1.2.5\n1.2.6\n");
    // Taken before any check runs: the failing case must leave exactly this manifest in the
    // download folder.
    const std::string stored = writer_.manifest().dump();
    // 1.2.6 changes the downloaded file; the content server has nothing.
    nlohmann::json changed = writer_.manifest();
    changed["version"] = "1.2.6";
    // A new md5 means a new file name, so the Keep.bin already downloaded does not satisfy this
    // entry and the check has to ask for the file.
    changed["rawFiles"][0] = {{"path", "Assets/Bin/Keep.bin"}, {"md5", engine::testing::Md5Of("new")}, {"size", 3}};
    // Everything in this manifest ships with the application, so a start with no download folder
    // can complete without fetching content.
    engine::testing::PackageWriter packagedOnly;
    packagedOnly.AddRaw("Assets/Bin/Shipped.bin", "in the app").Version("1.2.6");
    struct Case {
        const char* name;
        bool firstStart;
        std::string manifest;
        const char* result;
        std::string versions, storedManifest;
    };
    // The failing case runs first because it compares with the documents SetUp stored, which the
    // first-start case removes.
    const std::vector<Case> cases = {
        {"a file that does not arrive", false, changed.dump(), "the files of 1.2.6 did not arrive: Assets/Bin/Keep.bin",
         "1.2.5\n", stored},
        {"a first start", true, packagedOnly.manifest().dump(), "", "1.2.5\n1.2.6\n", packagedOnly.manifest().dump()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.firstStart) fs::remove_all(downloads());
        server_.Serve("/manifest.json", {200, c.manifest});
        // Reset per case, otherwise the wait for a count of 1 would pass on the previous case's
        // download.
        moduleDownloads_ = 0;
        HotUpdateController hot(Source());
        std::optional<std::string> result;
        hot.StartHotUpdate([&](const std::string& r) { result = r; });
        ASSERT_TRUE(RunUntil([&] { return moduleDownloads_ == 1; }));
        finishDownload_("");
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->substr(0, std::string(c.result).size()), c.result);
        // Needed beside the prefix comparison: an empty expected prefix matches any text, so a
        // failure in the first-start case would otherwise go unnoticed.
        EXPECT_EQ(result->empty(), std::string(c.result).empty()) << *result;
        std::ifstream list(downloads() / "versions.txt"), manifest(downloads() / "manifest.json");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), c.versions);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(manifest), {}), c.storedManifest);
    }
}

TEST_F(VersionUpdateTest, HotCheckEndsWithTheReasonItStopped) {
    struct Case {
        const char* name;
        std::function<void()> serve;
        std::string result;
        std::string infoUrl = {};  // the loopback server's when empty
    };
    // A 404 and a refused connection end with the same text. In "same build" the document's 1.2.5
    // ends the check although the list offers 1.2.6; in "list not newer" the document passes but
    // the list has nothing above 1.2.5. Both end with an empty result, as being up to date is no
    // error.
    const std::vector<Case> cases = {
        {"no document", [this] { server_.Serve("/UpdateInfo.json", {404, "missing"}); }, "Get updateinfo error"},
        {"no server", [] {}, "Get updateinfo error", "http://127.0.0.1:1/UpdateInfo.json"},
        {"gray", [this] { ServeUpdate("1.2.6", 0.0001f, "1.2.6\n"); }, "Gray test not pass"},
        {"same build", [this] { ServeUpdate("1.2.5", 1, "1.2.6\n"); }, ""},
        {"list not newer", [this] { ServeUpdate("1.2.6", 1, "1.2.5\n"); }, ""},
    };
    // Release 0.0001 covers groups up to 1, so 5000 fails the gray case, while release 1 lets it
    // through in the others.
    Core::Prefs::SetInt(HotUpdateController::GrayReleaseGroupIdForUpdateInfo, 5000);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        k.serve();
        HotUpdateSource source = Source();
        if (!k.infoUrl.empty()) source.updateInfoUrl = [url = k.infoUrl] { return url; };
        HotUpdateController hot(source);
        // Optional, since an empty text is a valid result and must differ from a callback that has
        // not run yet.
        std::optional<std::string> result;
        hot.StartHotUpdate([&](const std::string& r) { result = r; });
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, k.result);
        EXPECT_EQ(moduleDownloads_, 0);
    }
}

TEST_F(VersionUpdateTest, GlobalConfigKeepsItsValuesWhenTheAnswerIsEmpty) {
    PointConfigAtServer();
    server_.Serve(GlobalConfigPath(), {200, R"({"hintVersion":"1.3.0","constraintVersion":"1.0.0"})"});
    ServeUpdate("1.2.5", 1, "1.2.5\n");
    HotUpdateController hot(Source());
    int done = 0;
    hot.StartHotUpdate([&](const std::string&) { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));
    EXPECT_EQ(hot.appGlobalConfig().hintVersion, "1.3.0");
    // The same component runs again and gets an empty body. The values of the first answer must
    // stay, because clearing them would drop the store-update details.
    server_.Serve(GlobalConfigPath(), {200, ""});
    hot.StartHotUpdate([&](const std::string&) { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    EXPECT_EQ(hot.appGlobalConfig().hintVersion, "1.3.0");
    EXPECT_EQ(hot.appGlobalConfig().constraintVersion, "1.0.0");
}

}  // namespace version_update_controller_test
}  // namespace
