// The boot common services: signed code patches, the resolution, the
// account folder names and the start-up root.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/game_object.h"
#include "engine/hot_patch_runtime.h"
#include "engine/screen.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/sys_config.h"
#include "startup/boot/boot_content_hooks.h"
#include "services/files/account_manager.h"
#include "startup/boot/booting_up_common.h"
#include "startup/boot/startup_lua_bindings.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/testing/patch_signer.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace booting_up_common_test {

using startup_testing::StartupTest;

using startup_testing::TestSigner;

// Each image is written as a four-byte length, low byte first, followed by its bytes, with no
// count in front and no end mark. Records({"x"}) gives 01 00 00 00 78, and an empty list gives an
// empty file.
std::vector<uint8_t> Records(const std::vector<std::string>& images) {
    std::vector<uint8_t> out;
    for (const auto& img : images) {
        uint32_t n = static_cast<uint32_t>(img.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
        out.insert(out.end(), img.begin(), img.end());
    }
    return out;
}

// Points the patch folder at a scratch directory and installs the signer's public key, so a test
// can write signed patch files and then see which images the runtime took. The state it touches is
// process-wide and has to be put back after each test.
class BootCommonTest : public StartupTest {
protected:
    // The public key goes in after ResetForTests, so the reset cannot undo it.
    void SetUp() override {
        StartupTest::SetUp();
        BootingUpCommon::ResetForTests();
        engine::HotPatchRuntime::Reset();
        patchDir_ = persistent() / "HotPatch";
        BootContentHooks hooks;
        // The hook captures the fixture itself, so it must not stay installed longer than the
        // fixture lives; TearDown replaces it with an empty set.
        hooks.hotPatchFilePath = [this] { return patchDir_.string(); };
        BootContentHooks::Install(hooks);
        BootingUpCommon::SetPatchPublicKey(signer_.pub);
    }
    // Some tests call this by hand, followed by SetUp, to start each table row afresh, so the pair
    // has to be repeatable on one fixture object.
    void TearDown() override {
        BootContentHooks::Install({});
        BootingUpCommon::ResetForTests();
        engine::HotPatchRuntime::Reset();
        engine::Screen::SetResolution(1080, 1920);
        StartupTest::TearDown();
    }
    // The signature covers the exact bytes of the file and lies beside it as name + ".sig". With
    // sign false that second file is not written.
    void Patch(const std::string& name, const std::vector<uint8_t>& file, bool sign = true) {
        Write(patchDir_ / name, std::string(file.begin(), file.end()));
        if (sign) {
            auto sig = signer_.Sign(file);
            Write(patchDir_ / (name + ".sig"), std::string(sig.begin(), sig.end()));
        }
    }
    // Copies the images as text in the runtime's order, so a comparison checks the order as well
    // as the content.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> out;
        for (const auto& img : engine::HotPatchRuntime::LoadedImages()) out.emplace_back(img.begin(), img.end());
        return out;
    }
    bool Logged(const std::string& part) const { return log_.Contains(part); }

    TestSigner signer_;
    std::filesystem::path patchDir_;
};

// A patch file is taken whole or not at all: the truncated row still has two intact records in
// front, yet nothing may be applied.
TEST_F(BootCommonTest, PatchFiles) {
    const auto three = Records({"one", "two", "three"});
    auto truncated = three;
    // Drops the last letter of "three": its length still says 5 while only 4 bytes follow.
    truncated.pop_back();
    auto negative = Records({"x"});
    // Sets the top byte of the length, so 01 00 00 80 reads as 0x80000001, which is negative as a
    // signed 32-bit number.
    negative[3] = 0x80;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool sign;
        bool tamper;
        std::vector<std::string> applied;
        const char* logPart;
    } cases[] = {
        {"three signed records in order", three, true, false, {"one", "two", "three"}, "加载Core补丁: "},
        {"zero bytes", {}, true, false, {}, "加载Core补丁: "},
        {"truncated last record", truncated, true, false, {}, "past the end"},
        {"negative length", negative, true, false, {}, "past the end"},
        {"unsigned", three, false, false, {}, "no signature"},
        {"bad signature", three, true, true, {}, "does not check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every row with an empty runtime, so images loaded by the row before cannot meet
        // this row's expectation.
        TearDown();
        SetUp();
        auto doc = startup_json::Json::parse(startup_testing::kPackaged);
        doc["csPatchName"] = "core.patch";
        WritePackaged(doc.dump());
        Patch("core.patch", c.file, c.sign);
        if (c.tamper) {
            auto file = c.file;
            ASSERT_FALSE(file.empty());
            // The last byte changes from 'e' to 'd' after signing and the .sig file is left alone.
            // The record lengths stay correct, so only the signature check can refuse the file.
            file.back() ^= 1;
            Write(patchDir_ / "core.patch", std::string(file.begin(), file.end()));
        }
        Config::IsLogOpen(true);
        BootingUpCommon::CoreHotFix();
        EXPECT_EQ(Loaded(), c.applied);
        EXPECT_TRUE(Logged(c.logPart));
    }
}

TEST_F(BootCommonTest, MissingPatchLogsOnlyWhenNamedAndDebugPatchNeedsADebugBuild) {
    WritePackaged(startup_testing::kPackaged);  // no patch named
    BootingUpCommon::CoreHotFix();
    EXPECT_FALSE(Logged("Core补丁"));

    // The debug folder's patch, signed, with the debug switch file present
    // (in the scratch folder: on Android the app folder is the persistent one).
    const auto platform = engine::Application::platform();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // The cached folder belongs to the platform set before, so it is dropped here; the assertion
    // below makes sure the switch file will land in the scratch folder.
    Core::SysConfig::ResetCacheForTests();
    ASSERT_EQ(Core::SysConfig::AppDir(), persistent().string());
    Write(Core::SysConfig::DebugFilePath(), "");
    Patch(BootingUpCommon::DebugPatchName, Records({"dbg"}));
    // Both runs see the same files on disk and differ only in the build flag, so the flag alone
    // decides whether the debug patch is loaded.
    BootingUpCommon::SetDebugBuildForTests(false);
    BootingUpCommon::CoreHotFix();
    EXPECT_TRUE(Loaded().empty());
    BootingUpCommon::SetDebugBuildForTests(true);
    BootingUpCommon::CoreHotFix();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"dbg"});
    // Removed while the platform is still Android, so the path is the one the file was written
    // under.
    std::filesystem::remove(Core::SysConfig::DebugFilePath());
    engine::Application::SetPlatform(platform);
    Core::SysConfig::ResetCacheForTests();
}

// Heights above 720 are brought down to 720 and the width follows in proportion: 1080x2400 scales
// by 0.3 to 324x720. 1920x1080 expects 1279, one below the exact 1280, so a change in rounding
// shows up here. 1000x700 is low enough to stay. Width and Height keep the size from before the
// scaling.
TEST_F(BootCommonTest, FixedResolution) {
    struct Case {
        int w, h, ew, eh;
    } cases[] = {{1080, 2400, 324, 720}, {1920, 1080, 1279, 720}, {1000, 700, 1000, 700}};
    for (const auto& c : cases) {
        engine::Screen::SetResolution(c.w, c.h);
        BootingUpCommon::FixedResolution();
        EXPECT_EQ(engine::Screen::width(), c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(engine::Screen::height(), c.eh);
        EXPECT_EQ(BootingUpCommon::Width(), c.w);
        EXPECT_EQ(BootingUpCommon::Height(), c.h);
    }
}

TEST_F(BootCommonTest, AccountNamesByEnvironmentAndMainRoot) {
    struct Case {
        int env;
        const char* name;
    } cases[] = {{0, "default_account"}, {1, "default_account_private"}, {2, "default_account_public"},
                 {4, "default_account_gray"}, {9, "default_account"}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        auto doc = startup_json::Json::parse(startup_testing::kPackaged);
        doc["runtimeEnv"] = c.env;
        WritePackaged(doc.dump());
        AppConfig::Instance();
        EXPECT_EQ(BootingUpCommon::GetAccountPathName(), c.name);
    }
    // The last row's environment, 9, is still in force here, so the path has to end in the plain
    // default name.
    BootingUpCommon::InitAccount();
    const std::string path = AccountManager::UserDataPath();
    EXPECT_EQ(path.substr(path.size() - std::string("default_account").size()), "default_account") << path;
    AccountManager::ResetForTests();

    engine::GameObject* root = engine::GameObject::Create("StartRoot");
    BootingUpCommon::SetMainUIRoot(root);
    BootingUpCommon::CloseMainUIRoot();
    EXPECT_FALSE(root->activeSelf());
    // Switching the root on again makes a second close visible: if the root were still held, it
    // would go inactive once more.
    root->SetActive(true);
    BootingUpCommon::CloseMainUIRoot();  // the second call does nothing
    EXPECT_TRUE(root->activeSelf());
}

// What the boot pipeline script reaches of the start-up faces: the start-up
// root it hands over and closes, the version text's four parts, and the
// package start's hook, which nothing sets.
TEST_F(BootCommonTest, TheScriptsSetTheStartUpRootAndReadTheVersionParts) {
    Lua::Env env;
    Lua::Class<engine::GameObject>(env, "GameObject").Property("name", [](engine::GameObject* g) { return g->name(); });
    InstallStartupBindings(env);
    engine::GameObject* root = engine::GameObject::Create("ScriptRoot");
    env.Global().Set("root", root);
    auto r = env.DoString(R"(
        CS.BootingUpCommon.SetMainUIRoot(root)
        CS.BootingUpCommon.CloseMainUIRoot()
        local full = CS.Config.GetVersionInfo("1.2.3.4")
        local short = CS.Config.GetVersionInfo("1.2")
        return table.concat(full, ","), table.concat(short, ","), CS.BootingUpResourceSystem.InitializeAsyncCallBack == nil
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(r[0].AsString(), "1,2,3,4");
    // A text without four parts still gives four entries, all empty, which join to three commas.
    EXPECT_EQ(r[1].AsString(), ",,,");
    EXPECT_TRUE(r[2].AsBool());
    // The recorded screen size the scripts may overwrite, and the steps that do nothing.
    env.DoString(R"(
        CS.BootingUpCommon.Width = 720
        CS.BootingUpCommon.Height = 1600
        CS.BootingUpCommon.CloseMultithreadMode()
        CS.BootingUpCommon.InitAutomatic()
        preload = CS.BootingUpCommon.Preload()
    )");
    EXPECT_EQ(BootingUpCommon::Width(), 720);
    EXPECT_EQ(BootingUpCommon::Height(), 1600);
    // Reads the sizes back through the script side too. preload was assigned without local, so it
    // is a global that this later chunk can still see.
    auto sizes = env.DoString("return CS.BootingUpCommon.Width, CS.BootingUpCommon.Height, preload.IsCompleted and preload.Result");
    EXPECT_EQ(sizes[0].AsInteger(), 720);
    EXPECT_EQ(sizes[1].AsInteger(), 1600);
    EXPECT_TRUE(sizes[2].AsBool());
}

}  // namespace booting_up_common_test
}  // namespace
