/*
 * Gives each platform test a known starting state and undoes it afterwards. SetUp runs the base
 * engine fixture first, moves the data root and preferences into a scratch directory, then resets
 * the Java bridge and the singletons. TearDown restores the process-wide settings before the base
 * fixture's own teardown and deletes the directory last.
 */
#pragma once
// Test support for the platform bridges: a fresh engine with its folders and
// preferences in a temporary data root, a fresh recording Android bridge, and
// fresh platform singletons.

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/platform_facts.h"
#include "engine/player_prefs.h"
#include "engine/system_info.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/platform/android_control.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/sys_config.h"
#include "runtime/platform/util.h"

namespace Core::testing {

// Differs from SDKBase in the channel type alone, for tests of mainland behaviour.
class MainlandSdk : public SDK::SDKBase {
public:
    SDK::SDKChannelType GetSDKChannelType() override { return SDK::SDKChannelType::Mainland; }
};

class PlatformTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::testing::ScratchDir("tessily_platform_");
        // Drops anything already at that path, so files from an earlier run cannot affect the
        // test.
        std::filesystem::remove_all(root);
        engine::Application::SetDataRoot(root.string());
        engine::PlayerPrefs::SetFolder((root / "prefs").string());
        // Has to follow SetFolder, so that the deletion hits the scratch folder and not the one
        // set before.
        engine::PlayerPrefs::DeleteAll();
        engine::SystemInfo::Reset();
        engine::PlatformFacts::Reset();
        engine::android::JavaBridge::Reset();
        SetPlatformToolForTests(nullptr);
        AndroidControl::Instance().ResetForTests();
        SDK::SDKMgr::Instance().SetSdk(std::make_shared<SDK::SDKDefault>());
        // The cached paths may still point into the previous test's directory, so they are dropped
        // once the new root is set.
        SysConfig::ResetCacheForTests();
        Util::ResetForTests();
    }
    void TearDown() override {
        SetPlatformToolForTests(nullptr);
        SDK::SDKMgr::Instance().SetSdk(std::make_shared<SDK::SDKDefault>());
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetFolder("");
        engine::Application::SetDataRoot("");
        engine::android::JavaBridge::Reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

}  // namespace Core::testing
