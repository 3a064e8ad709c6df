/*
 * Plays small cut-scenes through the real reader and player to check how an illustration clip
 * freezes and releases them. IllustrationScene builds the JSON, PlayScene prepares and starts it
 * and records stop reasons, and the tests play the page's part by clearing isPlaying on the info
 * object taken from the show event. Time moves only through Seconds, so the order of advancing,
 * closing and checking matters.
 */
#include "story/timeline/illustration_clip.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "story/timeline/illustration_module.h"
#include "story/timeline/testing/page_clips_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace illustration_clip_test {

using namespace story::testing;
using Ev = Core::Event::GameEventDef;

// The clip runs from 1 to 1.5 s of a 3 s cut-scene, so closing its page should move the time on by
// 0.5. Phone, letter and comic are all switched on, to reach each branch at once.
std::string IllustrationScene(const std::string& name) {
    return R"({"name": "ill", "duration": 3, "tracks": [{"type": "IllustrationTrack", "clips": [
        {"type": "IllustrationClip", "start": 1, "end": 1.5, "displayName": "garden",
         "template": {"illustrationName": ")" + name + R"(", "isPhone": true, "isLetter": true, "isComics": true, "skipNameId": 9,
                      "phoneInfo": {"phoneNpcName": "Pella", "phoneImage": "Phone_Picture"},
                      "letterInfo": {"envelopeContent": 1, "paperTitle": 2, "paperContent": 3, "paperSignature": 4}}}]}]})";
}

class IllustrationClipTest : public PageClipsTest {
protected:
    // The timeline is prepared before it is played, as the clip looks for its illustration in the
    // loaded pack.
    void PlayScene(const std::string& scene) {
        auto tl = TimelineAssetReader::Read(scene);
        Prepare(tl);
        Player().Play(tl, nullptr, [this](engine::PlayableDirector*, bool, TimelineStopReason r) { stops.push_back(r); });
    }
    std::vector<TimelineStopReason> stops;
};

TEST_F(IllustrationClipTest, TheIllustrationFreezesTheCutsceneUntilItsPageCloses) {
    auto tl = TimelineAssetReader::Read(IllustrationScene("Ill_Garden"));
    std::vector<std::string> keys;
    auto collect = TimelineAnalyzer::CollectAssetsAsync(tl, keys);
    ASSERT_TRUE(collect.IsCompleted());
    // The order is that of CollectAssetsAsync: illustration, letter, phone. GetClipAssets below
    // lists the phone picture before the letter.
    EXPECT_EQ(keys, (std::vector<std::string>{"Ill_Garden", "Letter_Template.prefab", "Phone_Picture"}));
    auto* clip = dynamic_cast<IllustrationClip*>(tl->outputs().at(0)->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    const auto& assets = clip->GetClipAssets({});
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[1].Path, "Assets/AX/W0/Ttp_01/Phone_Picture");
    EXPECT_EQ(assets[2].Group, "TaskTimelineIllustration");

    PlayScene(IllustrationScene("Ill_Garden"));
    // Just past the clip's start at 1 s, so the freeze has begun.
    Seconds(1.1);
    EXPECT_FALSE(Player().IsPlaying());
    ASSERT_EQ(Ids(), std::vector<uint32_t>{Ev::ShowIllustration});
    auto info = Arg<std::shared_ptr<IllustrationInfo>>(events[0], 0);
    IllustrationModule& module = Player().GetTrackModule<IllustrationModule>();
    // The page and the module must share one object, or clearing isPlaying would not reach the
    // waiting routine.
    EXPECT_EQ(module.info, info);
    ASSERT_NE(module.illustrationPrefab, nullptr);
    EXPECT_EQ(module.illustrationPrefab->name(), "Ill_Garden");
    ASSERT_NE(module.letterPrefab, nullptr);
    EXPECT_NE(module.sprite, nullptr);
    EXPECT_FALSE(module.isDialog);
    EXPECT_TRUE(module.IsComics);
    EXPECT_EQ(module.phoneInfo.phoneNpcName, "Pella");
    EXPECT_EQ(module.letterInfo.paperSignature, 4);
    EXPECT_EQ(module.SkipNameId, 9);
    const double held = Time();
    Seconds(1.0);
    EXPECT_EQ(Time(), held);
    info->isPlaying = false;
    // One frame at 30 frames a second is enough for the routine to wake and notice the closed
    // page.
    Seconds(1.0 / 30);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_NEAR(Time(), held + 0.5, 1e-6);
    // The time is past 1.5 by now, so two more seconds reach the end at 3.
    Seconds(2.0);
    EXPECT_EQ(stops, std::vector<TimelineStopReason>{TimelineStopReason::Success});
    EXPECT_EQ(Ids().back(), Ev::HideIllustration);
    EXPECT_EQ(module.illustrationPrefab, nullptr);
    EXPECT_EQ(module.sprite, nullptr);
}

TEST_F(IllustrationClipTest, AMissingIllustrationGoesOnAtOnceAndALateCloseChangesNothing) {
    PlayScene(IllustrationScene("Ill_Nowhere"));
    Seconds(1.1);
    EXPECT_TRUE(Player().IsPlaying());
    // The clip starts at 1 and its 0.5 s are skipped at once, which puts the time beyond 1.5 after
    // only 1.1 s of play.
    EXPECT_GT(Time(), 1.5);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log_.Contains("Ill_Nowhere"));
    EXPECT_TRUE(log_.Contains("clip \"garden\" at 1 s"));
    Player().Skip();

    events.clear();
    PlayScene(IllustrationScene("Ill_Garden"));
    Seconds(1.1);
    ASSERT_EQ(Ids(), std::vector<uint32_t>{Ev::ShowIllustration});
    auto info = Arg<std::shared_ptr<IllustrationInfo>>(events[0], 0);
    // Skipped while the page is still open, so the routine's hold is outdated when the next
    // timeline starts.
    Player().Skip();
    auto other = TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 3, "c", std::make_shared<KeyClip>()}})});
    Player().Play(other, nullptr, nullptr);
    Seconds(0.2);
    const double before = Time();
    info->isPlaying = false;
    Seconds(0.1);
    // Only the 0.1 s played may show; a leftover routine would have added another 0.5.
    EXPECT_NEAR(Time(), before + 0.1, 0.01);
}

}  // namespace illustration_clip_test
}  // namespace
}  // namespace story
