// The player as the lower layers reach it: an asset's stored form is read
// once, prepared and played on the real player; a refused asset ends at once.

#include "story/timeline/story_cutscene_player.h"

#include <gtest/gtest.h>

#include "engine/asset_bundle.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story {
namespace {
namespace story_cutscene_player_test {

class StoryCutscenePlayerTest : public story::testing::CutsceneTest {
protected:
    // The asset's bytes are the JSON text itself, and its name is what the played timeline is
    // expected to carry, so the first test looks for "7_build" on the director.
    static engine::Asset Timeline(const std::string& text) {
        return engine::Asset("7_build", engine::CutscenePlayer::AssetKind, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(StoryCutscenePlayerTest, APreparedAssetPlaysTheSameTimelineToItsEnd) {
    InstallCutscenePlayer();
    auto* player = engine::CutscenePlayer::Instance();
    ASSERT_NE(player, nullptr);
    const auto asset = Timeline(R"({"tracks": [{"type": "ShowSkipAllTrack", "name": "s", "clips": [
        {"type": "ShowSkipAllClip", "start": 0, "end": 1}]}]})");
    bool prepared = false;
    player->PrepareAssetsAsync(&asset, [&] { prepared = true; });
    // Preparation may take several frames, so they are run until the callback has fired.
    ASSERT_TRUE(FramesUntil([&] { return prepared; }));
    EXPECT_TRUE(Player().IsReady);
    // Taken while the timeline is still active, because the id is needed after its end to look up
    // the request pack.
    const int32_t id = Player().ActiveTimelineInstanceId();
    std::vector<std::pair<bool, int32_t>> stops;
    player->Play(&asset, nullptr, [&](engine::PlayableDirector*, bool real, int32_t reason) { stops.emplace_back(real, reason); });
    auto played = std::dynamic_pointer_cast<engine::TimelineAsset>(Player().Director()->playableAsset);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->name, "7_build");
    EXPECT_TRUE(player->isPlaying());
    // 40 frames of 1/30 s make about 1.33 s, past the clip's end at 1 s, so the timeline runs out
    // without a call to Stop.
    for (int i = 0; i < 40; ++i) Tick(1.0f / 30);
    EXPECT_EQ(stops, (std::vector<std::pair<bool, int32_t>>{{true, 1}}));
    // The pack registered for the instance must be gone once the timeline has ended.
    EXPECT_EQ(TimelineAnalyzer::GetRequestPack(id), nullptr);
    // The installed player is reached through a static accessor, so it is removed here to keep it
    // out of later tests.
    engine::CutscenePlayer::Install(nullptr);
}

TEST_F(StoryCutscenePlayerTest, ARefusedAssetIsLoggedAndEndsAtOnce) {
    InstallCutscenePlayer();
    auto* player = engine::CutscenePlayer::Instance();
    const auto asset = Timeline(R"({"tracks": [{"type": "Laser", "name": "beam"}]})");
    bool prepared = false;
    player->PrepareAssetsAsync(&asset, [&] { prepared = true; });
    // No frame runs in between: a refusal has to call back before PrepareAssetsAsync returns.
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(log_.Contains("track \"beam\": unknown track kind"));
    std::vector<int32_t> reasons;
    player->Play(&asset, nullptr, [&](engine::PlayableDirector*, bool, int32_t r) { reasons.push_back(r); });
    // The single stop arrives inside Play, again without a frame, and carries reason -1.
    EXPECT_EQ(reasons, std::vector<int32_t>{-1});
    EXPECT_FALSE(player->isPlaying());
    engine::CutscenePlayer::Install(nullptr);
}

}  // namespace story_cutscene_player_test
}  // namespace
}  // namespace story
