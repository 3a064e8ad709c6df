#include "content/loading/x_asset_ref_bundle_analyzer.h"

#include <gtest/gtest.h>

#include "content/requests/keyed_asset_loader.h"
#include "content/requests/testing/requests_fixture.h"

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

TEST_F(BundleAnalysis, EveryLoadOfAPathCountsAndEveryNeededBundleNamesIt) {
    xAssetRefBundleAnalyzer analyzer;
    analyzer.AddAsset("Assets/UI/A.txt");
    analyzer.AddAsset("Assets/UI/A.txt");
    analyzer.AddAsset("Assets/Unknown.txt");
    EXPECT_EQ(analyzer.GetRelativeAssetsString("ui"), "Assets/UI/A.txt");
    EXPECT_EQ(analyzer.GetRelativeAssetsString("common"), "Assets/UI/A.txt");
    EXPECT_TRUE(analyzer.IsTracked("Assets/Unknown.txt"));  // tracked, in no bundle list
    analyzer.RemoveAsset("Assets/UI/A.txt");
    EXPECT_TRUE(analyzer.IsTracked("Assets/UI/A.txt"));  // one load still runs
    analyzer.RemoveAsset("Assets/UI/A.txt");
    EXPECT_FALSE(analyzer.IsTracked("Assets/UI/A.txt"));
    EXPECT_EQ(analyzer.GetRelativeAssetsString("common"), "");
    EXPECT_EQ(xAssetRefBundleData("Assets/UI/A.txt").GetBundlesString(),
              package.file("ui").md5 + "," + package.file("common").md5);
    analyzer.set_enabled(false);
    analyzer.AddAsset("Assets/UI/A.txt");
    EXPECT_TRUE(analyzer.GetRelativeAssets("ui").empty());
}

TEST_F(BundleAnalysis, AsynchronousLoadsAreTrackedUntilTheyFinish) {
    auto& analyzer = KeyedAssetLoader::bundleAnalyzer();
    auto request = KeyedAssetLoader::LoadAssetAsync("Assets/UI/A.txt");
    EXPECT_EQ(analyzer.GetRelativeAssetsString("common"), "Assets/UI/A.txt");
    ASSERT_TRUE(FramesUntil([&] { return request->isDone(); }));
    EXPECT_FALSE(analyzer.IsTracked("Assets/UI/A.txt"));
    request->Release();
}

}  // namespace x_asset_ref_bundle_analyzer_test
}  // namespace
}  // namespace AssetBundleMgr
