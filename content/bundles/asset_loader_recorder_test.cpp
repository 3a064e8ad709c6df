/*
 * Checks that lines written by the recorder parse back to the values that went in, and that an
 * asset seen at a second path is reported rather than filed.
 */
#include "content/bundles/asset_loader_recorder.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"

namespace AssetBundleMgr {
namespace {
namespace asset_loader_recorder_test {

using R = AssetLoaderRecorder;

TEST(AssetLoaderRecorder, RecordedLinesReadBackEqual) {
    R recorder;
    recorder.BeginRecord({"Assets/Stop.prefab"});
    recorder.Log("Assets/A.prefab", false, R::AssetType::Prefab, nullptr, "LoadAsync<T>");
    EXPECT_TRUE(recorder.Text().empty());  // off until switched on
    recorder.isReady(true);
    R::CurrentLevel = [] { return 12; };
    R::CurrentTask = [] { return 7; };
    recorder.Log("Assets/A.prefab", "assets/a.prefab", true, R::AssetType::Prefab, "LoadAsync<T>");
    // The empty name is written as "NullAssetName" and the empty appInfo as "--", which the checks
    // on `none` below look for.
    recorder.Log("", false, R::AssetType::Bundle, nullptr, "");
    const std::string text = recorder.Text();
    auto data = R::LoadText(text);
    ASSERT_EQ(data.assetNameMap.count("Assets/A.prefab"), 1u);
    const auto& a = data.assetNameMap["Assets/A.prefab"].front();
    EXPECT_EQ(a.assetPath, "assets/a.prefab");
    EXPECT_EQ(a.assetType, R::AssetType::Prefab);
    EXPECT_TRUE(a.isAsync);
    EXPECT_EQ(a.game, "game:level:12;task:7");
    EXPECT_EQ(a.appInfo, "appInfo:LoadAsync<T>");
    const auto& none = data.assetNameMap["NullAssetName"].front();
    EXPECT_EQ(none.assetPath, "");  // no ":" in the asset field
    EXPECT_EQ(none.appInfo, "appInfo:--");
    // An auto-stop name ends recording and drops the text.
    recorder.Log("Assets/Stop.prefab", false, R::AssetType::Prefab, nullptr, "x");
    EXPECT_FALSE(recorder.isReady());
    EXPECT_TRUE(recorder.Text().empty());
    // The hooks are static, so they would otherwise outlast this recorder and change what later
    // tests log.
    R::CurrentLevel = nullptr;
    R::CurrentTask = nullptr;
}

TEST(AssetLoaderRecorder, AnAssetFromTwoPathsIsReportedAndNotFiled) {
    engine::ScopedLogCapture log;
    const std::string base = "2026-01-02 10:11:12 [Assets/A.prefab:";
    const std::string tail = "](Prefab) async:False game:level:-1;task:0 appInfo:--\n";
    // The second p1 line equals the first, so AddItem drops it and the list stays at one. The p2
    // line brings a new path for a known name and causes the error, and the last line does not
    // match the record pattern and is skipped.
    auto data = R::LoadText(base + "p1" + tail + "\n" + base + "p1" + tail + base + "p2" + tail + "garbage line\n");
    EXPECT_EQ(data.assetNameMap["Assets/A.prefab"].size(), 1u);
    EXPECT_EQ(data.assetPathMap.count("p2"), 0u);
    EXPECT_TRUE(log.Contains("Asset Assets/A.prefab has different path at p1 and p2"));
    EXPECT_TRUE(R::Load("/nonexistent/file.log").assetNameMap.empty());
}

}  // namespace asset_loader_recorder_test
}  // namespace
}  // namespace AssetBundleMgr
