// A whole boot against the loopback content server: a fresh install starts
// the package, fetches its first packs and moves onto a newer resource
// version; the second start runs on that version and an overwrite install's
// clean-up keeps exactly its files. A run killed in the middle of the move
// leaves the old version whole and the next run completes it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "data/storage/testing/child_process.h"
#include "engine/asset_package.h"
#include "engine/testing/peak_memory.h"
#include "engine/web_request.h"
#include "runtime/core/singleton.h"
#include "startup/boot/booting_up_resource_system.h"
#include "startup/boot/game_environment.h"
#include "startup/config/app_config.h"
#include "startup/testing/boot_fixture.h"
#include "startup/update/download_limits.h"
#include "startup/update/update_manager.h"

namespace {
namespace whole_boot_test {

namespace fs = std::filesystem;
using AssetBundleMgr::AssetBundleUtility;

class WholeBootTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        std::string text = startup_testing::kPackaged;
        const std::string from = "http://127.0.0.1:1/c";
        // The packaged text names a fixed address, but the server's own is known at run time only,
        // so it is put in before anything reads the configuration.
        text.replace(text.find(from), from.size(), server_.base() + "c");
        WritePackaged(text);
        // The next access builds the configuration from the packaged text, so this reset has to
        // follow the rewrite above.
        AppConfig::ResetForTests();
        UpdateManager::ResetForTests();
        AssetBundleUtility::StreamingAssetBundlePath() = packaged().string();
        AssetBundleUtility::LocalAssetBundlePath() = downloads().string();
        base_ = UpdateManager::GetInstance().GetResAddress();
        if (base_.back() != '/') base_ += '/';
        route_ = base_.substr(server_.base().size() - 1);

        // BasePack has the same bytes in both versions, Old.bin is only in 1.2.5, and W1A1 only in
        // 1.2.6. A W1A1 file on disk therefore proves that packs of the newer version were
        // fetched.
        v1_.AddRaw("BasePack", "the base pack").AddRaw("Assets/Bin/Old.bin", "only in 1.2.5").Version("1.2.5");
        v1_.Write(packaged(), {"BasePack"}, {"1.2.5"});
        v2_.AddRaw("BasePack", "the base pack").AddRaw("W1A1", "the first area").Version("1.2.6");
        // Packs are requested by their md5, and the tests look for them under that same name in
        // the download folder.
        for (const char* f : {"BasePack", "W1A1"}) server_.Serve(route_ + v2_.file(f).md5, {200, v2_.file(f).bytes});
        server_.Serve(route_ + "UpdateInfo.json", {200, R"({"version":"1.2.6","grayRelease":1,"versions":"v126/versions.txt"})"});
        server_.Serve(route_ + "v126/versions.txt", {200, "1.2.5\n1.2.6\n"});
        server_.Serve(route_ + "v126/manifest.json", {200, v2_.manifest().dump()});
    }
    void TearDown() override {
        // SetUp assigned the bundle paths through references to shared settings, so they would
        // otherwise carry over into the next test.
        AssetBundleUtility::ResetPaths();
        UpdateManager::ResetForTests();
        BootTest::TearDown();
    }
    // Runs the boot loop until the task completes and only then reads its result, so a test can
    // treat an asynchronous step as a plain call.
    template <class T>
    T Await(Framework::Tasks::Task<T> task) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    void Await(Framework::Tasks::Task<void> task) { EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); })); }
    // A new process start: the package and the configuration are read again.
    std::shared_ptr<BootingUpResourceSystem> Restart() {
        // Nothing on disk is touched here: the next start finds the downloads and the stored
        // configuration as the last one left them. The bundle paths from SetUp stay in force as
        // well.
        engine::AssetPackage::Shutdown();
        AppConfig::ResetForTests();
        Global::Singleton::ResetForTests();
        Global::Singleton::GetInstance<Global::TimerUpdateEnv>();
        Global::Singleton::GetInstance<AssetsUpdateEnv>();
        return BootingUpResourceSystem::CreateInstance();
    }
    // A missing file reads as an empty string, so comparing with a non-empty text also proves that
    // the file is there.
    std::string Stored(const char* name) {
        std::ifstream in(downloads() / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // base_ is the full resource address ending in a slash; route_ is the same place without
    // scheme and host, as the server's routes are keyed.
    engine::testing::PackageWriter v1_, v2_;
    std::string base_, route_;
};

// The starts in this test build on each other: each one needs the files that the one before it
// left in the download folder.
TEST_F(WholeBootTest, FreshInstallThenASecondStartOnTheNewVersion) {
    auto boot = Restart();
    EXPECT_TRUE(Await(boot->CheckOverwriteInstallAsyncInternal()));
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.5");
    EXPECT_TRUE(Await(BootingUpResourceSystem::DownloadAssetPacks()));
    EXPECT_TRUE(fs::exists(downloads() / v1_.file("BasePack").md5));
    Await(BootingUpResourceSystem::CheckHotUpdate());
    for (const char* line : {"HotUpdate updateVersion: 1.2.6", "HotUpdate localAssetsVersion: 1.2.5"})
        EXPECT_TRUE(log_.Contains(line)) << line;
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.6");
    EXPECT_TRUE(engine::AssetPackage::versionListComplete());
    // The stored list has to equal the served one byte for byte, including the final line break.
    EXPECT_EQ(Stored("versions.txt"), "1.2.5\n1.2.6\n");

    // Second start: the downloaded version is the package's; its new pack arrives.
    boot = Restart();
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.6");
    EXPECT_TRUE(Await(BootingUpResourceSystem::DownloadAssetPacks()));
    EXPECT_TRUE(fs::exists(downloads() / v2_.file("W1A1").md5));
    // Nothing newer is published: the boot check leaves the package alone.
    Await(BootingUpResourceSystem::CheckHotUpdate());
    EXPECT_TRUE(log_.Contains("HotUpdate 不存在热更新新的资源版本"));

    // Installed over an older build: the clean-up keeps exactly the version's files.
    std::ofstream(downloads() / "stale.bundle") << "from an older build";
    // This folder and the stray bundle set the scene of an install over older files. Both must
    // exist before Restart, because the overwrite flag is tested right after that start.
    fs::create_directories(persistent() / "assets");
    boot = Restart();
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    EXPECT_TRUE(AppConfig::Instance().IsOverwriteInstall());
    auto env = Global::Singleton::GetInstance<AssetsUpdateEnv>();
    // The controller is driven by hand here; the stray file must be gone after three updates.
    for (int i = 0; i < 3; ++i) env->versionUpdateController()->Update();
    EXPECT_FALSE(fs::exists(downloads() / "stale.bundle"));
    // The last two names are version documents, not packs. A clean-up that kept only the files
    // named by an md5 would delete them.
    for (const std::string& kept : {v2_.file("BasePack").md5, v2_.file("W1A1").md5, std::string("manifest.json"),
                                    std::string("versions.txt")})
        EXPECT_TRUE(fs::exists(downloads() / kept)) << kept;
}

// The child of the kill test: a start on the parent's folders (whose packaged
// configuration names the parent's server) that moves onto the newer version
// until it is killed. Its argument file holds the parent's scratch root.
TEST_F(WholeBootTest, KilledDuringTheMoveChild) {
    // The variable is set by the kill test for its child, so an ordinary run of the suite skips
    // this test.
    const char* file = std::getenv("TESSILY_BOOT_CHILD");
    if (!file) GTEST_SKIP() << "runs only as the kill test's child";
    std::ifstream in(file);
    std::string parentRoot;
    std::getline(in, parentRoot);
    // SetUp has already given the child a scratch root of its own. Once root_ changes, the folder
    // helpers below lead to the parent's folders, so the own root is kept to be put back at the
    // end.
    const fs::path ownRoot = root_;
    root_ = parentRoot;
    engine::Application::SetPersistentDataPath(persistent().string());
    engine::Resources::SetRoot(resources().string());
    AssetBundleUtility::StreamingAssetBundlePath() = packaged().string();
    AssetBundleUtility::LocalAssetBundlePath() = downloads().string();
    // SetUp asked UpdateManager for an address while the child's own server was configured; the
    // reset drops that before the start on the parent's configuration.
    UpdateManager::ResetForTests();
    auto boot = Restart();
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    EXPECT_TRUE(Await(BootingUpResourceSystem::DownloadAssetPacks()));
    // Written after the packs are down and just before the check, so the parent can tell that the
    // kill fell into the move and not into an earlier step.
    std::ofstream(std::string(file) + ".started") << "1";
    auto task = BootingUpResourceSystem::CheckHotUpdate();
    // The frame count is bounded, so a child that nobody kills still ends and leaves its second
    // marker.
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) Frame();
    // Not killed in time: say so, and leave the parent's folders to the parent.
    std::ofstream(std::string(file) + ".ended") << "1";
    root_ = ownRoot;
}

// The moment of the kill is set by the server seeing the manifest request, not by a delay, so it
// does not depend on the speed of the machine.
TEST_F(WholeBootTest, ARunKilledDuringTheMoveLeavesTheOldVersionAndTheNextRunCompletesIt) {
    // The parent first completes a start on 1.2.5, which gives the child a finished installation
    // to move away from.
    auto boot = Restart();
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    EXPECT_TRUE(Await(BootingUpResourceSystem::DownloadAssetPacks()));
    // The manifest stalls half way; the run is killed while it waits.
    server_.Serve(route_ + "v126/manifest.json",
                  {200, v2_.manifest().dump(), engine::HttpServer::Fault::StallAfter, 10});
    // Counted before the child exists, so a higher number later means that the child has asked for
    // the manifest.
    const int before = server_.hits(route_ + "v126/manifest.json");
    {
        // A spawned child, not a fork: its transfer threads start in a fresh
        // process, which the race detector accepts.
        const fs::path args = root_.parent_path() / (root_.filename().string() + ".child");
        // The argument file lies beside the scratch root, not in it, so the folders under test
        // hold no extra file. It has to be written before the child starts, since the child reads
        // the root from it.
        std::ofstream(args) << root_.string() << "\n";
        storage::testing::SelfTestChild child("WholeBootTest.KilledDuringTheMoveChild", "TESSILY_BOOT_CHILD=" + args.string());
        // A failed spawn ends the test here; going on would wait for a request that no child
        // makes.
        ASSERT_GT(child.pid(), 0);
        server_.WaitForHitsAbove(route_ + "v126/manifest.json", before);
        // The kill comes before the release. In the other order the child could receive the rest
        // of the manifest and finish the move.
        child.KillAndReap();
        server_.Release();
        // The first marker shows that the child reached the check, the missing second one that it
        // did not get past it.
        EXPECT_TRUE(fs::exists(args.string() + ".started"));
        EXPECT_FALSE(fs::exists(args.string() + ".ended")) << "the child ended before it was killed";
        std::error_code ec;
        for (const char* suffix : {"", ".started", ".ended"}) fs::remove(args.string() + suffix, ec);
    }
    // Either document alone in the download folder would be a half-made move, so both must be
    // absent.
    EXPECT_FALSE(fs::exists(downloads() / "manifest.json"));
    EXPECT_FALSE(fs::exists(downloads() / "versions.txt"));

    boot = Restart();
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.5");
    // The whole manifest is published again only after the restart has shown 1.2.5, so the move
    // that follows is the work of this check.
    server_.Serve(route_ + "v126/manifest.json", {200, v2_.manifest().dump()});
    Await(BootingUpResourceSystem::CheckHotUpdate());
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.6");
    EXPECT_TRUE(engine::AssetPackage::versionListComplete());
}

// First each update document in turn is made huge, then one limit is lowered below the size of a
// normal document.
TEST_F(WholeBootTest, UpdateDocumentsPastTheirLimitAreRefusedWithMemoryBounded) {
    using Route = engine::HttpServer::Route;
    // This is 2,147,483,648 bytes, four times the memory growth of 536,870,912 bytes allowed
    // below, so holding a whole document in memory would fail the test.
    constexpr uint64_t kHuge = 2ULL << 30;
    auto boot = Restart();
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    const Route info{.body = R"({"version":"1.2.6","grayRelease":1,"versions":"v126/versions.txt"})"};
    const Route list{.body = "1.2.5\n1.2.6\n"};
    const Route manifest{.body = v2_.manifest().dump()};
    struct Case {
        const char* name;
        Route info, list, manifest;
    };
    // Each case spoils one document and leaves the other two good. Two of the huge bodies are
    // marked withoutLength, so a limit that looked only at an announced length would not stop
    // them.
    const Case cases[] = {
        {"update info", {.generated = kHuge, .withoutLength = true}, list, manifest},
        {"version list", info, {.generated = kHuge}, manifest},
        {"manifest", info, list, {.generated = kHuge, .withoutLength = true}},
    };
    // The peak is reset after the start, so memory used by the start itself does not count towards
    // the growth.
    engine::testing::ResetPeakResident();
    const long long before = engine::testing::PeakResidentBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.Serve(route_ + "UpdateInfo.json", c.info);
        server_.Serve(route_ + "v126/versions.txt", c.list);
        server_.Serve(route_ + "v126/manifest.json", c.manifest);
        Await(BootingUpResourceSystem::CheckHotUpdate());
        // The version must still be 1.2.5 after each refusal, which also gives the next case the
        // same starting point.
        EXPECT_EQ(engine::AssetPackage::version(), "1.2.5");
        EXPECT_FALSE(fs::exists(downloads() / "manifest.json"));
    }
    const long long after = engine::testing::PeakResidentBytes();
    // The comparison is left out when either reading is not positive.
    if (before > 0 && after > 0) {
        EXPECT_LT(after - before, 512LL << 20) << "peak " << after << " from " << before;
    }

    // Each kind has its own setting: a list longer than its lowered limit is refused.
    server_.Serve(route_ + "UpdateInfo.json", info);
    server_.Serve(route_ + "v126/versions.txt", list);
    server_.Serve(route_ + "v126/manifest.json", manifest);
    // This is a copy, not a reference: Settings() is changed in place on the next line and
    // restored from here.
    const DownloadLimits defaults = DownloadLimits::Settings();
    // The served list "1.2.5\n1.2.6\n" has 12 bytes and so exceeds 8, while the other documents
    // keep their usual limits.
    DownloadLimits::Settings().versionListMaxBytes = 8;
    Await(BootingUpResourceSystem::CheckHotUpdate());
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.5");
    EXPECT_TRUE(log_.Contains("is larger than 8 bytes"));
    DownloadLimits::Settings() = defaults;
    // The same documents pass once the limit is back, which shows that the lowered setting alone
    // caused the refusal.
    Await(BootingUpResourceSystem::CheckHotUpdate());
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.6");
}

// A published version that is not dotted cannot be compared: the check stops
// before the version list and says why.
TEST_F(WholeBootTest, AnUpdateVersionThatIsNotDottedStopsTheCheck) {
    auto boot = Restart();
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    server_.Serve(route_ + "UpdateInfo.json", {200, R"({"version":"latest","grayRelease":1,"versions":"v126/versions.txt"})"});
    Await(BootingUpResourceSystem::CheckHotUpdate());
    const std::string& error = BootingUpResourceSystem::checkError();
    // The published version comes last in the message; what stands between the two checked ends is
    // left open.
    EXPECT_TRUE(error.starts_with("not a dotted version: ") && error.ends_with(" / latest")) << error;
    // The first test sees this line for 1.2.6. Its absence here shows that the check stopped
    // before reporting a version to move to.
    EXPECT_FALSE(log_.Contains("HotUpdate updateVersion: latest"));
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.5");
    EXPECT_FALSE(fs::exists(downloads() / "versions.txt"));
}

TEST_F(WholeBootTest, WithoutAContentServerTheBootAsksNobody) {
    std::string text = startup_testing::kPackaged;
    // Each text must occur in the packaged configuration: if one is not found, replace() gets npos
    // and throws, so a changed template cannot quietly leave an address in place.
    const std::pair<std::string, std::string> unnamed[] = {{"\"requestUrl\":\"http://127.0.0.1:1/req\"", "\"requestUrl\":\"\""},
                                                           {"[\"http://127.0.0.1:1/dc\"]", "[]"},
                                                           {"[\"http://127.0.0.1:1/v\"]", "[]"},
                                                           {"[\"http://127.0.0.1:1/c\"]", "[]"}};
    for (const auto& [from, to] : unnamed) text.replace(text.find(from), from.size(), to);
    WritePackaged(text);
    // With the same application version and a resource version that is not lower, the stored copy
    // would be adopted and bring the server's address back.
    fs::remove(persistent() / "AppConfig.json");  // the copy the set-up's start stored
    std::atomic<int> handed{0};
    // The observer refers to a local counter, so it has to be removed before the test returns.
    engine::WebRequest::SetTransferObserver([&](const std::string&) { ++handed; });
    auto boot = Restart();
    Await(boot->CheckOverwriteInstallAsyncInternal());
    // Only this step must succeed without a server; the results of the steps around it are not
    // judged.
    EXPECT_TRUE(Await(boot->InitializeXAsset()));
    Await(BootingUpResourceSystem::DownloadAssetPacks());
    Await(BootingUpResourceSystem::CheckHotUpdate());
    // Waiting before the observer is removed lets a late transfer still be counted.
    engine::WebRequest::WaitForCompletions(10);
    engine::WebRequest::SetTransferObserver(nullptr);
    EXPECT_EQ(handed.load(), 0) << "no name is looked up";
    // The counter covers transfers to any address, while this list shows only what reached the
    // loopback server.
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(engine::AssetPackage::version(), "1.2.5");
}

}  // namespace whole_boot_test
}  // namespace
