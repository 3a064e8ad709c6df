/*
 * Gives each test an isolated world and puts the process-wide state back afterwards. SetUp saves
 * the current synchronization context and data root, then points both at test values; TearDown
 * closes what is still open before it restores them. A test fills the package, calls Open and
 * drives asynchronous work with Frame or FramesUntil.
 */
#pragma once
// Test support for loads by key: a scratch data root, an asset package whose
// packaged folder a test fills through `package`, a fresh registry and the
// main thread's task context, and frames that run until a condition holds.

#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "content/formats/asset_key_mapping_generated.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/testing/package_writer.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/platform/sys_config.h"

namespace AssetBundleMgr::testing {

// Builds the binary table as two parallel vectors, so the key at index i belongs to the path at
// index i. FlatBuffers does not allow nested building, hence all strings are created before the
// vectors and both vectors before the table.
inline std::string KeyTable(const std::vector<std::pair<std::string, std::string>>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<flatbuffers::String>> keys, paths;
    for (const auto& [k, p] : rows) {
        keys.push_back(b.CreateString(k));
        paths.push_back(b.CreateString(p));
    }
    auto k = b.CreateVector(keys);
    auto p = b.CreateVector(paths);
    b.Finish(CreateAssetKeyMapping(b, k, p));
    // Copies by size, since the buffer may contain zero bytes and dies with the builder.
    return std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize());
}

class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        previous_ = Framework::Tasks::SynchronizationContext::Current();
        Framework::Tasks::SynchronizationContext::SetCurrent(&Framework::Tasks::MainThreadContext::Instance());
        previousRoot_ = engine::Application::dataRoot();
        root_ = engine::testing::ScratchDir("requests_");
        // Clears whatever an earlier run left in the folder, so the test starts empty.
        std::filesystem::remove_all(root_);
        engine::Application::SetDataRoot(root_.string());
        // Cached paths have to be dropped after the root changes, or later lookups would still
        // name the previous folder.
        AssetBundleUtility::ResetPaths();
        Core::SysConfig::ResetCacheForTests();
        std::filesystem::create_directories(engine::Application::streamingAssetsPath());
        Global::Singleton::ResetForTests();
    }
    void TearDown() override {
        Global::Singleton::ResetForTests();
        // A failed test may leave requests open: close what they held.
        for (const auto& b : engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        engine::AssetPackage::Shutdown();
        engine::FrameDriver::Reset();
        // Runs leftover continuations while the main-thread context is still current, so none
        // spill into the next test.
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        Framework::Tasks::SynchronizationContext::SetCurrent(previous_);
        Core::SysConfig::ResetCacheForTests();
        engine::Application::SetDataRoot(previousRoot_);
        AssetBundleUtility::ResetPaths();  // no folder of this test stays cached
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string packaged() const { return (root_ / "packaged").string(); }
    std::string download() const { return AssetBundleUtility::LocalAssetBundlePath(); }
    // Writes the package (leaving out the named files) and opens it.
    void Open(const std::vector<std::string>& leaveOut = {}) {
        package.Write(packaged(), leaveOut);
        std::filesystem::create_directories(download());
        // A fatal failure returns from Open only; the test body continues unless it checks for it.
        ASSERT_TRUE(engine::AssetPackage::Initialize(packaged(), download())) << engine::AssetPackage::lastError();
    }
    // One step of 16 ms. Posted work runs after the engine's frame, so continuations queued during
    // that frame finish within the same call.
    void Frame() {
        engine::FrameDriver::RunFrame(0.016f);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
    }
    // Tests the condition before each frame, so one that already holds runs none. The condition is
    // evaluated once more for the return value and must tolerate repeated calls; with the default
    // limit that is up to 20 frames and 21 checks.
    template <class F>
    bool FramesUntil(F done, int limit = 20) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    // The switch is the file's existence; its content stays empty.
    void DebugRun(bool on) {
        std::filesystem::create_directories(Core::SysConfig::AppDir());
        if (on)
            std::ofstream(Core::SysConfig::DebugFilePath()) << "";
        else
            std::filesystem::remove(Core::SysConfig::DebugFilePath());
    }

    engine::ScopedLogCapture log_;
    engine::testing::PackageWriter package;
    std::filesystem::path root_;
    std::string previousRoot_;
    Framework::Tasks::SynchronizationContext* previous_ = nullptr;
};

}  // namespace AssetBundleMgr::testing
