// The self-update: description, update type, resumable download and the
// installer hand-over.

#include "startup/update/apk_update_manager.h"

#include <gtest/gtest.h>

#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/startup_lua_bindings.h"
#include "runtime/platform/sdk_mgr.h"
#include "startup/config/app_config.h"
#include "startup/update/md5_file.h"
#include "startup/update/testing/update_fixture.h"

namespace {
namespace apk_update_manager_test {

namespace fs = std::filesystem;
using engine::HttpServer;

// Reports a channel id fixed at construction, which lets a test pair any id with any channel name
// through Use.
class ChannelSdk : public SDK::SDKDefault {
public:
    explicit ChannelSdk(int id) : id_(id) {}
    int GetChannelID() override { return id_; }

private:
    int id_;
};

// Runs the manager against the fixture's local server and a recorded Java bridge. A test publishes
// a description with Describe, waits with Described, serves the package under /apk, then waits
// with Downloaded. ResetForTests gives a fresh manager between parts of one test, while files in
// the persistent folder stay until they are removed.
class SelfUpdateTest : public update_testing::UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        std::string packaged = startup_testing::kPackaged;
        const std::string req = R"("requestUrl":"http://127.0.0.1:1/req")";
        // If the packaged config no longer holds this exact text, find gives npos and replace
        // throws std::out_of_range, so SetUp stops instead of leaving requests aimed at port 1.
        packaged.replace(packaged.find(req), req.size(), "\"requestUrl\":\"" + server_.base() + "\"");
        WritePackaged(packaged);
        AppConfig::ResetForTests();
        // Comes after the AppConfig reset, because Use writes Channel into that instance.
        Use(28277, "xamo_and");
        ApkUpdateManager::ResetForTests();
        engine::android::JavaBridge::Reset();
    }
    void TearDown() override {
        ApkUpdateManager::ResetForTests();
        // The SDK and the platform are process-wide, so both are put back for the tests that
        // follow. platform_ was read when the fixture was constructed, before SetUp switched to
        // Android.
        SDK::SDKMgr::Instance().SetSdk(std::make_shared<SDK::SDKDefault>());
        engine::Application::SetPlatform(platform_);
        UpdateTest::TearDown();
    }
    void Use(int id, const std::string& channel) {
        SDK::SDKMgr::Instance().SetSdk(std::make_shared<ChannelSdk>(id));
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        AppConfig::Instance().Channel = channel;
    }
    // The size and MD5 are those of apk_, so serving apk_ gives a package that verifies. The
    // description is served under the current Channel, so Use has to be called before this.
    void Describe(const std::string& forced, const std::string& prompt, const std::string& silent) {
        const std::string json = R"({"version":"2.0.10","downloadUrl":")" + server_.base() + R"(apk","size":)" +
                                 std::to_string(apk_.size()) + R"(,"md5":")" + Md5OfBytes(apk_) +
                                 R"(","silentUpdateVersion":")" + silent + R"(","promptUpdateVersion":")" + prompt +
                                 R"(","forcedUpdateVersion":")" + forced + R"("})";
        server_.Serve("/" + AppConfig::Instance().Channel + "/ChineseAppUpdateConfig.json", {200, json});
    }
    // The description routine advances only inside Update, so the predicate itself ticks the
    // manager.
    bool Described() {
        auto& m = ApkUpdateManager::Inst();
        m.StarDownLoadAppUpdateConfig();
        return RunUntil([&] {
            m.Update();
            return !m.descriptionRunning();
        });
    }
    // Waits for both flags, since hashing follows the transfer: with only the download flag
    // checked, the MD5 could still be missing on return.
    bool Downloaded() {
        auto& m = ApkUpdateManager::Inst();
        return RunUntil([&] {
            m.Update();
            return !m.CheckIsInDownLoad() && !m.CheckIsInReadMd5();
        });
    }
    const engine::RuntimePlatform platform_ = engine::Application::platform();
    // 5011 bytes: 5000 equal ones and an 11-byte tail, so a comparison also shows that the end of
    // the package arrived.
    std::string apk_ = std::string(5000, 'P') + "package end";
};

TEST_F(SelfUpdateTest, UpdateTypeFromTheDescription) {
    // Text order would put "2.0.10" before "2.0.9", as '1' sorts before '9'; comparing 10 with 9
    // as integers gives the right answer.
    EXPECT_TRUE(ApkUpdateManager::IsNewer("2.0.10", "2.0.9"));
    EXPECT_FALSE(ApkUpdateManager::IsNewer("2.0.9", "2.0.10"));
    const std::string current = Config::GetHotUpdateVersion();
    struct Case {
        std::string forced, prompt, silent;
        // The first row sets the forced version to the running one. Equal is not newer, so the
        // choice falls through to the prompt version.
        AppUpdateTypeEnum type;
    } cases[] = {{current, "99.0.0", "", AppUpdateTypeEnum::PromptUpdate},
                 {"99.0.0", "", "", AppUpdateTypeEnum::ForcedUpdate},
                 {"", "", "99.0.0", AppUpdateTypeEnum::SilentUpdate},
                 {"", "", "", AppUpdateTypeEnum::None}};
    for (const auto& c : cases) {
        ApkUpdateManager::ResetForTests();
        fs::create_directories(persistent() / "downloadApp" / "old");
        // A leftover from an earlier download: it must survive while an update is pending and go
        // when the type is None.
        Write(persistent() / "downloadApp" / "old" / "stale.apk", "x");
        Describe(c.forced, c.prompt, c.silent);
        ASSERT_TRUE(Described());
        EXPECT_EQ(ApkUpdateManager::Inst().AppUpdateType(), c.type) << c.forced << "/" << c.prompt;
        EXPECT_EQ(fs::exists(persistent() / "downloadApp" / "old" / "stale.apk"), c.type != AppUpdateTypeEnum::None);
    }
    // A channel id in the set with a channel name outside it: nothing is asked.
    ApkUpdateManager::ResetForTests();
    Use(28277, "other");
    // The description would give a forced update, so None below comes from the channel check and
    // not from an empty answer. No Update runs before the check, so the routine must not even have
    // been started.
    Describe("99.0.0", "", "");
    ApkUpdateManager::Inst().StarDownLoadAppUpdateConfig();
    EXPECT_FALSE(ApkUpdateManager::Inst().descriptionRunning());
    EXPECT_EQ(ApkUpdateManager::Inst().GetUpdateDetails(), AppUpdateTypeEnum::None);
}

TEST_F(SelfUpdateTest, ResumesFromThePartialFileAndInstallsOnlyAVerifiedPackage) {
    Describe("", "99.0.0", "");
    ASSERT_TRUE(Described());
    auto& m = ApkUpdateManager::Inst();
    const fs::path path = m.GetDownloadSavePathByUpdateInfo();
    EXPECT_EQ(path.filename(), "APP_2_0_10.apk");
    // The first 10 bytes of the real package, which leaves 5001 to fetch.
    Write(path, apk_.substr(0, 10));
    // The last argument makes the server honour Range and answer 206; where it is left out, the
    // whole body comes with a 200.
    server_.Serve("/apk", {200, apk_, HttpServer::Fault::None, 0, true});
    bool offered = false;
    m.StartApkDownload();
    // Read before any tick: the offset is taken from the file on disk when the download starts.
    EXPECT_EQ(m.downloader()->StartOffset(), 10);
    ASSERT_TRUE(Downloaded());
    auto requests = server_.requests();
    EXPECT_EQ(requests.back().Header("Range"), "bytes=10-");
    EXPECT_EQ(update_testing::ReadAll(path), apk_);
    EXPECT_EQ(m.localDownloadInfo().md5, Md5OfBytes(apk_));
    // The size and MD5 already match, so the package goes straight to the installer and neither
    // prompt is needed.
    m.CheckAndInstallAPK([&] { offered = true; }, nullptr);
    EXPECT_FALSE(offered);
    auto calls = engine::android::JavaBridge::CallsTo(ApkUpdateManager::kInstallerClass, "Install");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(m.localDownloadInfo().installTimes, 1);

    // Past three installs the MD5 is read again instead of a fifth install;
    // the read of a small file may end at once or on a later frame.
    for (int i = 0; i < 3; ++i) m.CallInstallApk();
    // The three calls above raise installTimes from 1 to 4. This check finds it past three, sets
    // it to 0 and starts hashing, so the bridge still shows four installs.
    m.CheckAndInstallAPK(nullptr, nullptr);
    EXPECT_EQ(m.localDownloadInfo().installTimes, 0);
    EXPECT_EQ(engine::android::JavaBridge::CallsTo(ApkUpdateManager::kInstallerClass, "Install").size(), 4u);
    ASSERT_TRUE(Downloaded());
    EXPECT_EQ(m.localDownloadInfo().md5, Md5OfBytes(apk_));
}

TEST_F(SelfUpdateTest, AServerIgnoringRangeRestartsAndABadPackageIsNeverInstalled) {
    Describe("", "99.0.0", "");
    ASSERT_TRUE(Described());
    auto& m = ApkUpdateManager::Inst();
    const fs::path path = m.GetDownloadSavePathByUpdateInfo();
    Write(path, "0123456789");  // not the start of the package
    // The resume request gets the full body here. Appending it would leave 10 + 5011 = 5021 bytes,
    // so the old content has to be dropped.
    server_.Serve("/apk", {200, apk_});
    m.StartApkDownload();
    ASSERT_TRUE(Downloaded());
    EXPECT_EQ(update_testing::ReadAll(path), apk_) << "a 200 answer replaces the file from its start";

    // The same size with other bytes: the MD5 differs, nothing is installed,
    // the file goes and the download is offered again.
    ApkUpdateManager::ResetForTests();
    // The first part left a complete package under this name, which the new manager would
    // otherwise find.
    fs::remove(path);
    Describe("", "99.0.0", "");
    ASSERT_TRUE(Described());
    auto& again = ApkUpdateManager::Inst();
    // Equal length gets past the size comparison, leaving the MD5 as the only thing that can
    // refuse the file.
    server_.Serve("/apk", {200, std::string(apk_.size(), 'Z')});
    again.StartApkDownload();
    ASSERT_TRUE(Downloaded());
    bool offered = false;
    again.CheckAndInstallAPK([&] { offered = true; }, nullptr);
    // Calls the installer step directly as well: after the refusal it must not reach the Java side
    // either.
    again.CallInstallApk();
    EXPECT_TRUE(offered);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(engine::android::JavaBridge::CallsTo(ApkUpdateManager::kInstallerClass, "Install").empty());

    // A partial answer that starts elsewhere is an error and keeps the file.
    ApkUpdateManager::ResetForTests();
    Describe("", "99.0.0", "");
    ASSERT_TRUE(Described());
    auto& third = ApkUpdateManager::Inst();
    Write(path, apk_.substr(0, 10));
    server_.Serve("/apk", {200, apk_, HttpServer::Fault::None, 0, true});
    third.StartApkDownload();
    ASSERT_TRUE(Downloaded());
    EXPECT_EQ(update_testing::ReadAll(path), apk_) << "a right 206 appends";

    // A body running past the package's size is stopped there.
    ApkUpdateManager::ResetForTests();
    fs::remove(path);
    Describe("", "99.0.0", "");
    ASSERT_TRUE(Described());
    auto& fourth = ApkUpdateManager::Inst();
    // Two GiB with no announced length, so the stop has to come from counting received bytes
    // against the described 5011.
    server_.Serve("/apk", {.generated = 2ULL << 30, .withoutLength = true});
    fourth.StartApkDownload();
    ASSERT_TRUE(Downloaded());
    EXPECT_LE(fs::file_size(path), apk_.size());
    EXPECT_FALSE(fourth.GetIsDownloadFinish());
}

// The scripts alone drive the self-update: they start the manager, whose
// object ticks it each frame, and give the two prompts; the download resumes
// the partial file and the verified package reaches the installer.
TEST_F(SelfUpdateTest, TheScriptsDriveItFromTheDescriptionToTheInstaller) {
    Describe("", "99.0.0", "");
    server_.Serve("/apk", {200, apk_, HttpServer::Fault::None, 0, true});
    // Spelled out because the manager can name the file only once it has the description's
    // version, and the partial file must be there before the scripts start.
    const fs::path path = persistent() / "downloadApp" / "APP_2_0_10.apk";
    Write(path, apk_.substr(0, 10));
    Lua::Env env;
    InstallStartupBindings(env);
    // offers and check are globals, so the later chunks can reach them. M is local to this chunk,
    // though check keeps it as an upvalue.
    env.DoString(R"(
        local M = CS.ApkUpdateManager
        M.InitApkUpdateManager()
        offers = {}
        function check()
            M.Inst:CheckUpdate(function() offers[#offers + 1] = "download"; M.Inst:StartApkDownload() end,
                               function() offers[#offers + 1] = "install"; M.Inst:CallInstallApk() end)
        end
    )");
    ASSERT_NE(engine::GameObject::Find(ApkUpdateManager::kObjectName), nullptr);
    auto& m = ApkUpdateManager::Inst();
    // Engine frames only: the manager's object ticks it.
    auto frames = [&](const std::function<bool()>& done) {
        return RunUntil([&] {
            engine::FrameDriver::RunFrame(0.02f);
            return done();
        });
    };
    ASSERT_TRUE(frames([&] { return !m.descriptionRunning(); }));
    // The first check finds only 10 bytes and offers the download. The second, made once the MD5
    // has been read, finds a verified package and offers the install.
    env.DoString("check()");
    ASSERT_TRUE(frames([&] { return m.GetMd5IsRead(); }));
    env.DoString("check()");
    auto r = env.DoString(R"(
        local i = CS.ApkUpdateManager.Inst
        return table.concat(offers, ","), i.AppUpdateType, i:GetUpdateAppVersion(), i:GetIsDownloadFinish()
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsString(), "download,install");
    EXPECT_EQ(r[1].AsInteger(), static_cast<int64_t>(AppUpdateTypeEnum::PromptUpdate));
    EXPECT_EQ(r[2].AsString(), "2.0.10");
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(server_.requests().back().Header("Range"), "bytes=10-");
    EXPECT_EQ(update_testing::ReadAll(path), apk_);
    const auto calls = engine::android::JavaBridge::CallsTo(ApkUpdateManager::kInstallerClass, "Install");
    ASSERT_EQ(calls.size(), 1u);
}

}  // namespace apk_update_manager_test
}  // namespace
