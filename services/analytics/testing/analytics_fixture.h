#pragma once
// Test support for the analytics services: the platform fixture (data root,
// preferences) with a fixed platform tool, a recording SDK facade that can
// play a mainland channel, a configuration source whose collection servers
// and version the test sets, a fresh service registry and a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/scratch_dir.h"
#include "runtime/core/config.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/testing/platform_fixture.h"

namespace analytics_testing {

class FixedPlatformTool : public Core::PlatformTool {
public:
    std::string getDeviceID() override { return "DEV-ABC"; }
    std::string getAndroidId() override { return "AND-1"; }
    std::string getGoogleId() override { return "GAID-1"; }
    std::string getLanguage() override { return "English"; }
    std::string getDeviceModel() override { return "Model X"; }
    std::string getOSName() override { return "Android"; }
    std::string getOSVersion() override { return "Android 14"; }
    std::string getPackageName() override { return "com.zb.quor"; }
};

class TestSdk : public SDK::SDKRecorder {
public:
    bool mainland = false;
    SDK::SDKChannelType GetSDKChannelType() override {
        return mainland ? SDK::SDKChannelType::Mainland : SDK::SDKChannelType::Overseas;
    }
    int GetChannelID() override { return 12; }
    std::string GetChannelName() override { return "brelto_gp"; }
    std::string GetChannelDeviceID() override { return "reli-1"; }
    std::string GetOAID() override { return "oaid-1"; }
    std::string GetAdID(int32_t sdkID) override { return sdkID == 0 ? "adid-0" : ""; }
};

class TestConfig : public IConfigSource {
public:
    std::vector<std::string> servers;
    std::string version = "1.0.0";
    int32_t runtimeEnv = RuntimeEnv::Release;
    std::string AppVer() override { return version; }
    int32_t PackageResVer() override { return 0; }
    bool IsFirstInstall() override { return false; }
    bool IsOverwriteInstall() override { return false; }
    std::string AppVersion() override { return version; }
    std::string ResVersion() override { return "0"; }
    bool Grade() override { return false; }
    std::string Branch() override { return {}; }
    std::vector<std::string> DataCollectServer() override { return servers; }
    std::vector<std::string> ProxyServer() override { return {}; }
    std::vector<std::string> PaymentServer() override { return {}; }
    std::string SslCertificateServerName() override { return {}; }
    int32_t ConnectionType() override { return 0; }
    bool Gm() override { return false; }
    bool IsDebug() override { return false; }
    bool UsePAD() override { return false; }
    int32_t RuntimeEnv() override { return runtimeEnv; }
};

class AnalyticsTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Global::Singleton::ResetForTests();
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
        Core::SetPlatformToolForTests(std::make_unique<FixedPlatformTool>());
        sdk_ = std::make_shared<TestSdk>();
        SDK::SDKMgr::Instance().SetSdk(sdk_);
        Config::SetSource(&config_);
        ReloadConfig();
        scratch_ = engine::testing::ScratchDir("tessily_analytics_");
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_);
    }
    void TearDown() override {
        Config::SetSource(nullptr);
        Config::ResetIsLogOpen();
        Global::Singleton::ResetForTests();
        std::filesystem::remove_all(scratch_);
        PlatformTest::TearDown();
    }
    // The shared configuration copies its switches once: take config_ afresh, log on.
    void ReloadConfig() {
        Config::ResetIsLogOpen();
        Config::IsLogOpen(true);
    }
    TestConfig config_;
    std::shared_ptr<TestSdk> sdk_;
    std::filesystem::path scratch_;
};

}  // namespace analytics_testing
