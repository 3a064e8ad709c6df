#pragma once
// Test support: a scratch persistent folder and built-in resources folder per
// test, a fresh engine, configuration and registry, and the packaged
// configuration written from a text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/config.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/sys_config.h"
#include "startup/config/app_config.h"
#include "startup/config/version_control.h"

namespace startup_testing {

// A packaged configuration with every kind of member set.
inline const char* kPackaged = R"({"appVer":"1.8","resVer":5,"streamingAssetsPackSize":1000,
  "requestUrl":"http://127.0.0.1:1/req","channel":"gp","url":{"dataCollectServer":["http://127.0.0.1:1/dc"],
  "proxyServer":["127.0.0.1:2"],"paymentServer":[],"urls":["http://127.0.0.1:1/v"],"cdns":["http://127.0.0.1:1/c"],
  "hintVersion":"","constraintVersion":"","md5":"pkgmd5","grayRelease":0,"grade":true},
  "csPatchName":"","sslCertificateServerName":"game.test","connectionType":1,"runtimeEnv":3,"usePAD":false,
  "appVersion":"1.8.5.0","resVersion":"1.8.5","branch":"main","checkForUpdates":true,"debug":false,"gm":false,
  "lightGm":false,"testGame":false,"paySandbox":false})";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Global::Singleton::ResetForTests();
        engine::FrameDriver::Reset();
        previousRoot_ = engine::Application::dataRoot();
        root_ = engine::testing::ScratchDir("tessily_startup_");
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(persistent());
        std::filesystem::create_directories(resources());
        engine::Application::SetPersistentDataPath(persistent().string());
        // Folders worked out from the persistent one (the level records' among them).
        Core::SysConfig::ResetCacheForTests();
        engine::Resources::Reset();
        engine::Resources::SetRoot(resources().string());
        engine::PlayerPrefs::DeleteAll();
        AppConfig::ResetForTests();
        VersionControl::Instance().ResetForTests();
        Config::ResetIsLogOpen();
    }
    void TearDown() override {
        AppConfig::ResetForTests();
        VersionControl::Instance().ResetForTests();
        Config::ResetIsLogOpen();
        engine::Resources::Reset();
        engine::PlayerPrefs::DeleteAll();
        // A boot's services go with its test: a later test that boots again
        // must not find the first boot's.
        Global::Singleton::ResetForTests();
        engine::FrameDriver::Reset();
        // The folders go back before this test's folder goes, so no later
        // read or write makes them again in there.
        engine::Application::SetDataRoot(previousRoot_);
        Core::SysConfig::ResetCacheForTests();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path persistent() const { return root_ / "data"; }
    std::filesystem::path resources() const { return root_ / "Resources"; }
    void WritePackaged(const std::string& text) { Write(resources() / "AppConfig.json", text); }
    void WriteStored(const std::string& text) { Write(persistent() / "AppConfig.json", text); }
    std::string Stored() const {
        std::string text;
        engine::FileReader::ReadAll((persistent() / "AppConfig.json").string(), text);
        return text;
    }
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path root_;
    std::string previousRoot_;
    engine::ScopedLogCapture log_;
};

}  // namespace startup_testing
