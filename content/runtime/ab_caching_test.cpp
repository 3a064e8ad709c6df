/*
 * Tests the bundle cache and the small profile helper it is used with. The fixture points the
 * application's persistent data path at a scratch folder, so clearing the cache works on files the
 * test itself created. Bundles are built in memory, which leaves the disk to the clearing test
 * alone. The last test plays the host by setting the callback that answers whether a module is
 * cached.
 */
#include "content/runtime/ab_caching.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/runtime/ab_download_options.h"
#include "content/runtime/ab_profile.h"
#include "engine/application.h"
#include "engine/bundle_writer.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {
namespace {
namespace ab_caching_test {

class AbCachingTest : public engine::testing::ScratchFolderTest {
protected:
    AbCachingTest() : ScratchFolderTest("ab_caching_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // The data path is application-wide state, so the old value is kept here and put back in
        // TearDown for whatever test runs next.
        previous_ = engine::Application::persistentDataPath();
        engine::Application::SetPersistentDataPath(dir_.string());
    }
    void TearDown() override {
        // Bundles are released while the scratch folder and the redirected data path are still in
        // place.
        caching_.Release();
        engine::Application::SetPersistentDataPath(previous_);
        ScratchFolderTest::TearDown();
    }
    static engine::AssetBundlePtr Bundle(const std::string& name) {
        return engine::AssetBundle::LoadFromMemory(engine::BundleWriter(name).AddBytes("a", "text", name).Bytes());
    }
    AbCaching caching_;
    std::string previous_;
};

// The first bundle registered under an id stays when another is added;
// registering replaces it; the release unloads every one.
TEST_F(AbCachingTest, AddingKeepsTheFirstBundleRegisteringReplacesItAndReleaseUnloadsAll) {
    auto first = Bundle("first"), second = Bundle("second"), other = Bundle("other");
    EXPECT_FALSE(caching_.HasAssetBundle(7));
    EXPECT_EQ(caching_.AddAssetBundle(7, first), first);
    EXPECT_EQ(caching_.AddAssetBundle(7, second), first);
    EXPECT_TRUE(caching_.HasAssetBundle(7));
    caching_.RegisterAssetBundle(7, second);
    EXPECT_EQ(caching_.GetAssetBundle(7), second);
    EXPECT_EQ(caching_.AddAssetBundle(8, other), other);
    caching_.Release();
    EXPECT_EQ(caching_.OpenBundleCount(), 0u);
    EXPECT_TRUE(second->isUnloaded());
    EXPECT_TRUE(other->isUnloaded());
    // The replacement at id 7 took this bundle out of the cache, so Release did not reach it and
    // the test unloads it.
    first->Unload(true);
}

TEST_F(AbCachingTest, ClearingTheCacheDeletesTheRootFolderAndSaysSo) {
    Put(std::string(AbProfile::DefaultRootFolder) + "/sample/a.bundle", "bytes");
    Put("kept.txt", "kept");
    engine::ScopedLogCapture log;
    // The logging switch is static and shared, so it is forced on just for this call and then
    // restored.
    const bool logging = ZBDebug::EnableLog;
    ZBDebug::EnableLog = true;
    caching_.ClearCache();
    ZBDebug::EnableLog = logging;
    EXPECT_FALSE(std::filesystem::exists(dir_ / AbProfile::DefaultRootFolder));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "kept.txt"));
    EXPECT_TRUE(log.Contains("KeyedAssets - 清除缓存完成"));
}

TEST_F(AbCachingTest, ADownloadIsCachedOnlyForAModuleOfACatalogTheHostCounts) {
    AbDownloadOptions options;
    options.catalogName = "default";
    options.moduleName = "M1";
    EXPECT_FALSE(caching_.IsVersionCached(options));  // no answer from the host
    caching_.CustomVersionCachedFunc = [](const std::string& module) { return module == "M1"; };
    EXPECT_TRUE(caching_.IsVersionCached(options));
    // An empty module name, and below an empty catalog name, must give false although the callback
    // is still set.
    options.moduleName.clear();
    EXPECT_FALSE(caching_.IsVersionCached(options));
    options.moduleName = "M1";
    options.catalogName.clear();
    EXPECT_FALSE(caching_.IsVersionCached(options));
    EXPECT_EQ(AbProfile::Remove(std::vector<int>{1, 2, 3, 4}, [](int v) { return v % 2 == 0; }), (std::vector<int>{1, 3}));
}

}  // namespace ab_caching_test
}  // namespace
}  // namespace AssetBundleMgr
