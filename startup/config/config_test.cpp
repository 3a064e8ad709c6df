// The start-up configuration facade, the version record and the path roots.

#include <gtest/gtest.h>

#include "engine/application.h"
#include "runtime/core/config.h"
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
        EXPECT_EQ(Config::ParseVersionForServer(c.version, false), c.withoutRes);
        Version v;
        v.VersionConfig(c.version);
        EXPECT_EQ(v.GetVersionNumberForServer(), c.forServer);
        EXPECT_EQ(v.GetAppVersion(), c.forServer);
    }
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
    EXPECT_EQ(Config::Default(), Config::Default());
    EXPECT_TRUE(Config::Default()->isValid);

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

TEST_F(StartupTest, PathRoots) {
    engine::Application::SetStreamingAssetsPath("/pkg");
    PathDef::Init();
    const std::string data = persistent().string();
    EXPECT_EQ(PathDef::APP_STREAMING_ASSET_PATH(), "/pkg");
    EXPECT_EQ(PathDef::STREAMING_ASSETS_PATH(), "/pkg/base.package");
    EXPECT_EQ(PathDef::UNPACK_DATA_PATH(), data + "/assets");
    EXPECT_EQ(PathDef::UNPACK_DATA_PATH(), PathDef::UPDATE_DATA_PATH());
    EXPECT_EQ(PathDef::CACHE_PATH(), data + "/cache");
    EXPECT_EQ(PathDef::TEMP_AB_PATH(), data + "/abTmp");
}

}  // namespace config_test
}  // namespace
