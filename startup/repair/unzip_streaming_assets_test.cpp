// Unpacking the packaged content archive: the stored flag, the storage
// check, progress, plug-in errors, and a real archive through the headless
// plug-in, which refuses an entry that would leave the unpack folder.

#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <zlib.h>

#include <fstream>

#include "runtime/platform/platform_tool.h"
#include "runtime/platform/prefs.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/boot_resource_bindings.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/boot/version_update_controller.h"
#include "startup/config/path_def.h"
#include "startup/repair/assets_helper_plugin.h"
#include "startup/repair/unzip_streaming_assets.h"
#include "startup/testing/boot_fixture.h"
#include "startup/testing/unzip_fixture.h"

namespace {
namespace unzip_streaming_assets_test {

namespace fs = std::filesystem;
using Core::Event::GameEventDef;
using engine::android::JavaBridge;

using unzip_testing::FreeSpace;

// Writes the entry names exactly as given, so a test can put a path such as "../escape.txt" into
// the archive. The function returns void because the ASSERT macros need that; a failed one leaves
// this helper but not the calling test.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    ::zipFile zf = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// Gives each test its own streaming folder and a platform tool that reports a chosen amount of
// free space. The plug-in is either scripted through ScriptPlugin or, in the last test, the
// threaded one working on real files.
class UnzipTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        engine::Application::SetStreamingAssetsPath((root_ / "streaming").string());
        fs::create_directories(root_ / "streaming");
        PathDef::Init();
        // 2 to the power of 40 bytes free, so the storage check passes unless a test installs a
        // smaller figure.
        Core::SetPlatformToolForTests(std::make_unique<FreeSpace>(int64_t{1} << 40));
    }
    void TearDown() override {
        // Runs after every test, including those that never installed the plug-in, and before the
        // base class resets the Java bridge.
        AssetsHelperPlugin::Uninstall();
        Core::SetPlatformToolForTests(nullptr);
        BootTest::TearDown();
    }
    const std::string cls = Core::AndroidUnzip::kAssetsHelperClass;
    // The plug-in's answers are read through these pointers, so a test steers the job by changing
    // its own variables between frames. They have to outlive the polling.
    void ScriptPlugin(int* total, int* done, bool* complete, std::string* error) {
        unzip_testing::ScriptPlugin(total, done, complete, error);
    }
    // Item 2 of the progress event is the fraction, behind percent and subPercent. Without an
    // event the result is -1, which no real fraction can equal.
    float LastFraction(const std::shared_ptr<Recorder>& r) {
        return r->seen.empty() ? -1 : std::any_cast<float>(r->seen.back().at(2));
    }
};

TEST_F(UnzipTest, AnUnpackedInstallSkipsEverything) {
    Core::Prefs::SetInt(UnzipStreamingAssets::IsUnpack, 1);
    // With no free space at all, reaching the storage check would end in a quit; success therefore
    // shows that the flag is consulted first.
    Core::SetPlatformToolForTests(std::make_unique<FreeSpace>(0));
    fs::create_directories(PathDef::UNPACK_DATA_PATH());
    // Recreating the unpack folder would delete this file, so its survival shows that the folder
    // was left alone.
    std::ofstream(PathDef::UNPACK_DATA_PATH() + "/kept") << "x";
    UnzipStreamingAssets unzip(nullptr);
    auto task = unzip.UnZipStreamingAssetsAsync(0.2f, 0.15f);
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(task.Result());
    EXPECT_TRUE(fs::exists(PathDef::UNPACK_DATA_PATH() + "/kept"));
    EXPECT_TRUE(JavaBridge::Calls().empty());
}

// The same from a script: the unpacker made for no controller, its task
// awaited through the step handle.
TEST_F(UnzipTest, AScriptRunsTheUnpackStepOfAnUnpackedInstall) {
    Core::Prefs::SetInt(UnzipStreamingAssets::IsUnpack, 1);
    Lua::Env env;
    InstallBootTaskClass(env);
    InstallBootResourceBindings(env);
    env.DoString(R"(
        unzip = CS.UnzipStreamingAssets.Create(nil)
        step = unzip:UnZipStreamingAssetsAsync(0.2, 0.15)
        step:ContinueWith(function(ok) done = ok end)
    )");
    // Waits for done to hold either value, so a false result fails the expectations below instead
    // of using up the frame budget.
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return done ~= nil")[0].AsBool(); }));
    // Index 1 is the second returned value, step.Result; the value handed to the continuation is
    // checked separately through the global.
    EXPECT_TRUE(env.DoString("return done, step.Result")[1].AsBool());
    EXPECT_TRUE(env.Global().Get<bool>("done"));
    EXPECT_TRUE(JavaBridge::Calls().empty());
}

TEST_F(UnzipTest, StorageCheckPassesAtExactlyTheNeedAndQuitsWithoutAForcedUpdate) {
    // The need is 1000 * 3 = 3000 bytes, so the two cases lie on the limit and one byte below it.
    // Without a controller no update counts as forced, and the short case yields -2 without
    // asking.
    for (auto [free, result] : {std::pair{int64_t{3000}, 1}, {int64_t{2999}, -2}}) {
        Core::SetPlatformToolForTests(std::make_unique<FreeSpace>(free));
        UnzipStreamingAssets unzip(nullptr);
        auto task = unzip.CheckStorageSpaceAsync(1000, 3);
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        EXPECT_EQ(task.Result(), result) << free;
    }
    // Not enough room without a forced hot update: the application quits, nothing is unpacked.
    Core::SetPlatformToolForTests(std::make_unique<FreeSpace>(10));
    // A fresh controller does not report a forced hot update, so the outer step receives -2 and
    // exits.
    VersionUpdateController controller;
    UnzipStreamingAssets unzip(&controller);
    auto task = unzip.UnZipStreamingAssetsAsync(0.2f, 0.15f);
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted() || engine::Application::isQuitting(); }));
    EXPECT_TRUE(engine::Application::isQuitting());
    // The default of -1 tells a stored 0 from a missing entry: the flag is written as 0 before the
    // storage is measured.
    EXPECT_EQ(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack, -1), 0);
    EXPECT_TRUE(JavaBridge::CallsTo(cls).empty());
}

TEST_F(UnzipTest, ProgressHoldsAtZeroUntilFilesAreCountedAndNeverReachesOneEarly) {
    int total = 0, done = 0;
    bool complete = true;  // a completion flag without a file count is not taken
    std::string error;
    ScriptPlugin(&total, &done, &complete, &error);
    auto percent = Record(GameEventDef::BU_UI_SetPercent3Param);
    UnzipStreamingAssets unzip(nullptr);
    auto task = unzip.UnZipStreamingAssetsAsync(0.2f, 0.15f);
    // The total is still 0, so the completion flag is ignored and the fraction stays at 0 however
    // many frames pass.
    Frames(5);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(LastFraction(percent), 0.0f);
    // Lowered before the total becomes positive, since both together would finish the job in the
    // next pass. Now 4 of 4 without completion has to show 0.99.
    complete = false;
    total = 4;
    done = 4;
    Frames(2);
    EXPECT_FLOAT_EQ(LastFraction(percent), 0.99f);
    EXPECT_EQ(std::any_cast<float>(percent->seen.back().at(0)), 0.2f);
    EXPECT_EQ(std::any_cast<float>(percent->seen.back().at(1)), 0.15f);
    complete = true;
    // Steps of 0.1 seconds carry the virtual clock through the closing pause in few frames; 200 of
    // them cover 20 seconds.
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 200, 0.1f));
    EXPECT_TRUE(task.Result());
    // This value comes from the completion branch, which does not go through UnzipFraction and its
    // limit of 0.99.
    EXPECT_EQ(LastFraction(percent), 1.0f);
    EXPECT_EQ(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack), 1);
    const auto start = JavaBridge::CallsTo(cls, "StarUnzip");
    // The job is started once and then merely polled, however many frames it takes.
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(std::get<std::string>(start[0].args.at(1)), "base.package");
    EXPECT_EQ(std::get<std::string>(start[0].args.at(2)), PathDef::UNPACK_DATA_PATH());
    EXPECT_EQ(std::get<std::string>(start[0].args.at(4)), "$res$");
    EXPECT_EQ(std::get<std::string>(start[0].args.at(6)), "$bin$");
}

TEST_F(UnzipTest, APluginErrorEndsInTheQuitPopupWithTheCounts) {
    // The error is there from the start, but it is read after the first yield, so one progress
    // event of 2 / 5 = 0.4 goes out before the failure.
    int total = 5, done = 2;
    bool complete = false;
    std::string error = "disk full";
    ScriptPlugin(&total, &done, &complete, &error);
    std::vector<std::string> popups;
    // Plays the player's part: it keeps the popup's text and answers at once, from within the
    // asking event, so the quit step does not wait for input.
    Core::Event::EventManager::Instance()->RegisterObserver(GameEventDef::BU_RS_ThrowExceptionThenQuit,
                                                            [&](Core::Event::GameEvent& e) {
                                                                popups.push_back(std::any_cast<std::string>(e.Data().at(0)));
                                                                Core::Event::EventManager::Instance()->DispatchEvent(
                                                                    GameEventDef::BU_RS_ThrowExceptionThenQuitResult, 1);
                                                            });
    int exits = 0;
    // This tool also counts the calls to exit, so the test can require exactly one.
    Core::SetPlatformToolForTests(std::make_unique<FreeSpace>(int64_t{1} << 40, &exits));
    UnzipStreamingAssets unzip(nullptr);
    auto task = unzip.UnZipStreamingAssetsAsync(0.2f, 0.15f);
    // The step ends before the test does: nothing resumes into a later one.
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].find("Unzip StreamingAssets pack failed"), std::string::npos);
    EXPECT_TRUE(log_.Contains("2:5/ndisk full"));
    EXPECT_NE(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack, -1), 1);
}

TEST_F(UnzipTest, AnUnpackerDestroyedWhileWaitingEndsItsTaskWithoutTouchingIt) {
    int total = 0, done = 0;
    bool complete = false;
    std::string error;
    ScriptPlugin(&total, &done, &complete, &error);
    auto unzip = std::make_unique<UnzipStreamingAssets>(nullptr);
    auto task = unzip->UnZipStreamingAssetsAsync(0.2f, 0.15f);
    Frames(3);
    ASSERT_FALSE(task.IsCompleted());
    // Destroys the job and the alive flag while the coroutine is suspended. The task object is
    // separate and can still be polled to its end.
    unzip.reset();
    error = "late";  // would be read through the destroyed unpacker
    // Ten frames are plenty: the polling loop finds the flag expired when it next resumes, and the
    // outer step tests it again before storing the result.
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 10));
    EXPECT_FALSE(task.Result());
    EXPECT_NE(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack, -1), 1);
}

TEST_F(UnzipTest, ThreadedPluginUnpacksAndRefusesEscapingEntries) {
    AssetsHelperPlugin::Install((root_ / "streaming").string());
    WriteZip(root_ / "streaming" / "base.package", {{"Patches/a.bin", "alpha"}, {"b.txt", "beta"}});
    fs::create_directories(PathDef::UNPACK_DATA_PATH());
    std::ofstream(PathDef::UNPACK_DATA_PATH() + "/partial") << "left by a cut run";
    {
        // The inner scope destroys the unpacker and its job before the files are examined and the
        // second run begins.
        UnzipStreamingAssets unzip(nullptr);
        auto task = unzip.UnZipStreamingAssetsAsync(0.2f, 0.15f);
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 3000, 0.05f));
        EXPECT_TRUE(task.Result());
    }
    // The archive holds no such entry, so the file can only have gone because the folder was
    // recreated before unpacking.
    EXPECT_FALSE(fs::exists(PathDef::UNPACK_DATA_PATH() + "/partial"));
    std::ifstream a(PathDef::UNPACK_DATA_PATH() + "/Patches/a.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "alpha");

    // The first run stored 1; without this reset the second would return true at once and never
    // open the new archive.
    Core::Prefs::SetInt(UnzipStreamingAssets::IsUnpack, 0);
    fs::remove(root_ / "streaming" / "base.package");
    // The harmless entry comes first, so a plug-in that wrote entries while still checking them
    // would leave ok.txt behind.
    WriteZip(root_ / "streaming" / "base.package", {{"ok.txt", "fine"}, {"../escape.txt", "out"}});
    std::vector<std::string> popups;
    Core::Event::EventManager::Instance()->RegisterObserver(GameEventDef::BU_RS_ThrowExceptionThenQuit,
                                                            [&](Core::Event::GameEvent& e) {
                                                                popups.push_back(std::any_cast<std::string>(e.Data().at(0)));
                                                                Core::Event::EventManager::Instance()->DispatchEvent(
                                                                    GameEventDef::BU_RS_ThrowExceptionThenQuitResult, 1);
                                                            });
    int exits = 0;
    Core::SetPlatformToolForTests(std::make_unique<FreeSpace>(int64_t{1} << 40, &exits));
    UnzipStreamingAssets unzip(nullptr);
    auto task = unzip.UnZipStreamingAssetsAsync(0.2f, 0.15f);
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, 3000, 0.05f));
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_TRUE(log_.Contains("../escape.txt"));
    // Resolved against the unpack folder, "../escape.txt" would land in its parent directory, so
    // that is where to look.
    EXPECT_FALSE(fs::exists(fs::path(PathDef::UNPACK_DATA_PATH()).parent_path() / "escape.txt"));
    // One refused entry rejects the whole archive: the valid one is not unpacked either.
    EXPECT_FALSE(fs::exists(PathDef::UNPACK_DATA_PATH() + "/ok.txt"));
    EXPECT_NE(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack, -1), 1);
}

}  // namespace unzip_streaming_assets_test
}  // namespace
