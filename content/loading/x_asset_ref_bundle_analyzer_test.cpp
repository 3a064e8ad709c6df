/*
 * Tests the tracking of loads by bundle against a small package of two bundles, where ui needs
 * common. The first test drives an analyzer directly through adds and removes, once with logging
 * on and once with it off; the second goes through KeyedAssetLoader and watches the loader's own
 * analyzer while a load runs.
 */
#include "content/loading/x_asset_ref_bundle_analyzer.h"

#include <gtest/gtest.h>

#include "content/requests/keyed_asset_loader.h"
#include "content/requests/testing/requests_fixture.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {
namespace {
namespace x_asset_ref_bundle_analyzer_test {

class BundleAnalysis : public testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddBundle("common", {{"Assets/C.txt", "c"}})
            .AddBundle("ui", {{"Assets/UI/A.txt", "a"}}, {"common"});
        Open();
    }
};

// Two adds and a remove of one path, with logging on and off: on, the loads
// are counted and the path stays tracked until the second remove; off, the
// first remove ends the tracking.
TEST_F(BundleAnalysis, LoadsOfAPathAreCountedOnlyWhileLoggingIsOnAndEveryNeededBundleNamesThem) {
    // EnableLog is shared by the whole process, so its value is kept here and put back after the
    // loop for the tests that follow.
    const bool wasOn = ZBDebug::EnableLog;
    struct Case {
        bool logging;
        bool trackedAfterOneRemove;
        size_t datas;
    };
    for (const Case c : {Case{true, true, 2}, Case{false, false, 0}}) {
        ZBDebug::EnableLog = c.logging;
        xAssetRefBundleAnalyzer analyzer;
        analyzer.AddAsset("Assets/UI/A.txt");
        analyzer.AddAsset("Assets/UI/A.txt");
        analyzer.AddAsset("Assets/Unknown.txt");
        // With logging on, the two adds of one path share an entry, so three adds give 2 entries;
        // with it off none is kept in datas, though the lookups below still answer.
        EXPECT_EQ(analyzer.datas().size(), c.datas) << c.logging;
        EXPECT_EQ(analyzer.GetRelativeAssetsString("ui"), "Assets/UI/A.txt");
        EXPECT_EQ(analyzer.GetRelativeAssetsString("common"), "Assets/UI/A.txt");
        EXPECT_TRUE(analyzer.IsTracked("Assets/Unknown.txt"));  // tracked, in no bundle list
        analyzer.RemoveAsset("Assets/UI/A.txt");
        EXPECT_EQ(analyzer.IsTracked("Assets/UI/A.txt"), c.trackedAfterOneRemove) << c.logging;
        EXPECT_EQ(analyzer.GetRelativeAssetsString("common"), c.trackedAfterOneRemove ? "Assets/UI/A.txt" : "");
        analyzer.RemoveAsset("Assets/UI/A.txt");
        EXPECT_FALSE(analyzer.IsTracked("Assets/UI/A.txt"));
        EXPECT_EQ(analyzer.GetRelativeAssetsString("common"), "");
        EXPECT_EQ(analyzer.datas().size(), c.logging ? 1u : 0u);  // the unknown path's entry
        // A disabled analyzer ignores the add, so the lookup stays empty whatever the logging
        // switch says.
        analyzer.set_enabled(false);
        analyzer.AddAsset("Assets/UI/A.txt");
        EXPECT_TRUE(analyzer.GetRelativeAssets("ui").empty());
    }
    ZBDebug::EnableLog = wasOn;
    EXPECT_EQ(xAssetRefBundleData("Assets/UI/A.txt").GetBundlesString(),
              package.file("ui").md5 + "," + package.file("common").md5);
}

TEST_F(BundleAnalysis, AsynchronousLoadsAreTrackedUntilTheyFinish) {
    auto& analyzer = KeyedAssetLoader::bundleAnalyzer();
    auto request = KeyedAssetLoader::LoadAssetAsync("Assets/UI/A.txt");
    // No frame has run yet, so the load must have been entered by the call itself.
    EXPECT_EQ(analyzer.GetRelativeAssetsString("common"), "Assets/UI/A.txt");
    ASSERT_TRUE(FramesUntil([&] { return request->isDone(); }));
    EXPECT_FALSE(analyzer.IsTracked("Assets/UI/A.txt"));
    request->Release();
}

}  // namespace x_asset_ref_bundle_analyzer_test
}  // namespace
}  // namespace AssetBundleMgr
