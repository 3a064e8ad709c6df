// The start-up configuration facade, the version record and the path roots.

#include <gtest/gtest.h>

#include "engine/application.h"
#include "runtime/core/config.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/config/path_def.h"
#include "startup/config/version.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace config_test {

using startup_testing::StartupTest;

TEST(ConfigVersion, SplittingAndComposedTexts) {
    struct Case {
        const char* version;
        const char* app;
        const char* forServer;
        const char* withoutRes;
    } cases[] = {
        {"1.8.3.25", "8.3", "8.3.25", "8.3.13000000"},
        {"1.8.3.25.7", "8.3", "8.3.25", "8.3.13000000"},
        {"1.8.3", ".", "..", "..13000000"},
        {"", ".", "..", "..13000000"},
        {"1..3.", ".3", ".3.", ".3.13000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(Config::GetAppVersion(c.version), c.app);
        EXPECT_EQ(Config::ParseVersionForServer(c.version, true), c.forServer);
        // With false, the last part is replaced by a fixed number and the middle two stay.
        EXPECT_EQ(Config::ParseVersionForServer(c.version, false), c.withoutRes);
        Version v;
        v.VersionConfig(c.version);
        EXPECT_EQ(v.GetVersionNumberForServer(), c.forServer);
        // The record's GetAppVersion gives three parts, unlike the static Config::GetAppVersion
        // above, which gives two.
        EXPECT_EQ(v.GetAppVersion(), c.forServer);
    }
    // The outputs start out non-empty to show that an empty version text clears them instead of
    // leaving old values.
    std::string r = "x", m = "x", f = "x", h = "x";
    Config::GetVersionInfo("", r, m, f, h);
    EXPECT_EQ(r + m + f + h, "");
}

TEST_F(StartupTest, ConfigReadsTheApplicationConfigurationAndKeepsItsOwnSwitches) {
    WritePackaged(startup_testing::kPackaged);
    AppConfig& app = AppConfig::Instance();
    EXPECT_EQ(Config::Version(), "1.8.5.0");
    EXPECT_EQ(Config::GetHotUpdateVersion(), "8.5.0");
    EXPECT_EQ(Config::GetVersionForServer(false), "8.5.13000000");
    EXPECT_EQ(Config::OriginVersion(), "1.8.5");
    EXPECT_EQ(Config::RuntimeEnv(), RuntimeEnv::Release);
    EXPECT_FALSE(Config::IsCloseGrade());
    EXPECT_EQ(Config::ProxyServer(), std::vector<std::string>{"127.0.0.1:2"});
    EXPECT_EQ(Config::SSLCertificateServerName(), "game.test");
    EXPECT_TRUE(Config::IsFirstInstall());
    EXPECT_FALSE(Config::IsLogOpen());
    // Default() has to return the same object on each call, because state set on it is read back
    // later.
    EXPECT_EQ(Config::Default(), Config::Default());
    EXPECT_TRUE(Config::Default()->isValid);

    // The facade holds its own switches: turning them on here must not write through to the
    // application configuration, which is checked next.
    Config::IsGMOpen(true);
    Config::IsLogOpen(true);
    EXPECT_TRUE(Config::IsGMOpen());
    EXPECT_TRUE(Config::IsLogOpen());
    EXPECT_FALSE(app.Gm());
    EXPECT_FALSE(app.IsDebug());
    // The environment was fixed by the first request.
    app.IsDebug(true);
    EXPECT_EQ(Config::RuntimeEnv(), RuntimeEnv::Release);
}

// Each member the scripts see of the facade and of the version record, once from Lua.
TEST_F(StartupTest, ScriptsReadTheConfigurationAndTheVersionRecord) {
    WritePackaged(startup_testing::kPackaged);
    Lua::Env env;
    InstallStartupBindings(env);
    // Drops the current instance after the bindings are installed, so the scripts have to reach
    // the one built by the next call and not one held from before.
    AppConfig::ResetForTests();
    EXPECT_EQ(AppConfig::Instance().AppVer(), "1.8");
    // The script sets VersionConfig as a plain member, where the C++ side passes the text to a
    // method of that name.
    env.DoString(R"(
        c = CS.Config.Default
        v = CS.Version.New()
        v.VersionConfig = "1.8.3.25"
        v.ConfigUrl = "http://127.0.0.1:1/cfg"
        v.BakConfigUrl = "http://127.0.0.1:1/bak"
        v.Platform = "Android"
        v.Branch = "main"
        v.IsGmOpen = true
        v.IsLogOpen = true
        v.ZipSize = 4096
        v.IsCloseGrade = true
    )");
    // Expressions run in order against one environment. Writes are wrapped in a function that is
    // called at once, so a write and its read-back fit in one expression. The device and system
    // names are compared with what the C++ side returns, since they depend on the machine.
    const std::pair<std::string, std::string> cases[] = {
        {"c.isValid", "true"},
        {"(function() c.isValid = false return c.isValid end)()", "false"},
        {"CS.Config.OriginVersion", "1.8.5"},
        {"CS.Config.IsFirstInstall", "true"},
        {"CS.Config.IsOverwriteInstall", "false"},
        {"CS.Config.Version", "1.8.5.0"},
        {"CS.Config.ResVersion", "1.8.5"},
        {"(function() CS.Config.IsLogOpen = true return CS.Config.IsLogOpen end)()", "true"},
        {"(function() CS.Config.IsGMOpen = true return CS.Config.IsGMOpen end)()", "true"},
        {"CS.Config.IsCloseGrade", "false"},
        {"CS.Config.Branch", "main"},
        {"CS.Config.DeviceName", Config::DeviceName()},
        {"CS.Config.OperatingSystem", Config::OperatingSystem()},
        {"CS.Config.DataCollectServer[1]", "http://127.0.0.1:1/dc"},
        {"CS.Config.ProxyServer[1]", "127.0.0.1:2"},
        {"#CS.Config.PaymentServer", "0"},
        {"CS.Config.SSLCertificateServerName", "game.test"},
        {"CS.Config.ConnectionType", "1"},
        {"CS.Config.RuntimeEnv", "3"},
        {"CS.Config.UsePAD", "false"},
        {"table.concat(CS.Config.GetVersionInfo('1.8.3.25'), ',')", "1,8,3,25"},
        {"CS.Config.GetAppVersion('1.8.3.25')", "8.3"},
        {"CS.Config.GetHotUpdateVersion()", "8.5.0"},
        {"CS.Config.GetVersionForServer(false)", "8.5.13000000"},
        {"v.VersionConfig", "1.8.3.25"},
        {"v:GetAppVersion()", "8.3.25"},
        {"v:GetVersionNumberForServer()", "8.3.25"},
        {"v.ConfigUrl .. ' ' .. v.BakConfigUrl", "http://127.0.0.1:1/cfg http://127.0.0.1:1/bak"},
        {"v.Platform .. v.Branch", "Androidmain"},
        {"tostring(v.IsGmOpen) .. tostring(v.IsLogOpen) .. tostring(v.IsCloseGrade)", "truetruetrue"},
        {"v.ZipSize", "4096"},
    };
    for (const auto& [expr, want] : cases)
        EXPECT_EQ(env.DoString("return tostring(" + expr + ")")[0].AsString(), want) << expr;
    // Seen from C++, the script's writes have reached the shared default object and the facade's
    // switch, not copies of them.
    EXPECT_FALSE(Config::Default()->isValid);
    EXPECT_TRUE(Config::IsGMOpen());
}

TEST_F(StartupTest, PathRoots) {
    // Must come before Init(), which computes the roots once; a path set afterwards would not show
    // in them.
    engine::Application::SetStreamingAssetsPath("/pkg");
    PathDef::Init();
    const std::string data = persistent().string();
    EXPECT_EQ(PathDef::APP_STREAMING_ASSET_PATH(), "/pkg");
    EXPECT_EQ(PathDef::STREAMING_ASSETS_PATH(), "/pkg/base.package");
    EXPECT_EQ(PathDef::UNPACK_DATA_PATH(), data + "/assets");
    // Unpacked and updated content share one folder, so code that clears one of the roots clears
    // the other too.
    EXPECT_EQ(PathDef::UNPACK_DATA_PATH(), PathDef::UPDATE_DATA_PATH());
    EXPECT_EQ(PathDef::CACHE_PATH(), data + "/cache");
    EXPECT_EQ(PathDef::TEMP_AB_PATH(), data + "/abTmp");
}

}  // namespace config_test
}  // namespace
