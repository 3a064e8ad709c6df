#include "story/timeline/video_timeline_clip.h"

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/event_system.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "startup/video/cg_players.h"
#include "story/timeline/testing/media_cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace video_timeline_clip_test {

using namespace story::testing;

class VideoTimelineClipTest : public MediaCutsceneTest {
protected:
    // A cut-scene of 8 s with one video clip of the kind from 2 s to 6 s.
    std::shared_ptr<engine::TimelineAsset> Video(const std::string& kind, const std::string& name = "intro.mp4") {
        auto tl = TimelineAssetReader::Read(R"({"name": "film", "duration": 8, "tracks": [{"type": "VideoTrack", "clips": [
            {"type": ")" + kind + R"(", "start": 2, "end": 6, "videoPlayerPrefab": "VideoPlayer", "VideoClipName": ")" +
                                            name + R"("}]}]})");
        Prepare(tl);
        return tl;
    }
    // The cut-scene's own skip button, shown from the start.
    void OfferSkipButton() {
        auto& skip = *Player().timelineSkip;
        skip.hideTimelineSkipUiAction = [this] { ++hides; };
        skip.CreateTimelineSkipUi(0, nullptr, true);
        ASSERT_TRUE(skip.IsSowing);
    }
    int hides = 0;
};

TEST_F(VideoTimelineClipTest, TheSkipButtonLandsOneFrameBeforeTheEndAndTheNextFrameStopsTheVideo) {
    auto tl = Video("VideoTimelineClip");
    OfferSkipButton();
    Player().Play(tl, nullptr, nullptr);
    Frames(2.5);
    EXPECT_EQ(music, std::vector<std::string>{"pause"});
    auto* player = engine::GameObject::Find("VideoPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->GetComponent<engine::VideoPlayer>()->isPlaying());
    EXPECT_FALSE(Player().timelineSkip->IsSowing) << "the cut-scene's skip button hides while the video plays";
    // Asked to show again, it is hidden on the next frame.
    Player().timelineSkip->ShowTimelineSkipUi(0);
    Frames(0.1);
    EXPECT_FALSE(Player().timelineSkip->IsSowing);
    auto* canvas = engine::GameObject::Find("CGSkipCanvas");
    ASSERT_NE(canvas, nullptr);
    // Its own canvas at the game's reference size, matched on height, and tappable.
    ASSERT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution.x, 1334);
    EXPECT_EQ(scaler->referenceResolution.y, 750);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    EXPECT_NE(canvas->GetComponent<engine::GraphicRaycaster>(), nullptr);
    canvas->GetComponent<VideoSkipButton>()->Click();
    EXPECT_NEAR(Player().Director()->time, 6.0 - 1.0 / 30, 1e-3);
    EXPECT_EQ(music, std::vector<std::string>{"pause"}) << "the stop comes with the next evaluation";
    Frames(0.1);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(engine::GameObject::Find("VideoPlayer"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("CGSkipCanvas"), nullptr);
}

TEST_F(VideoTimelineClipTest, TheVideoCameraClipFreezesOnItsFirstFrameUntilTapped) {
    auto tl = Video("VideoCameraTimelineClip");
    Player().Play(tl, nullptr, nullptr);
    Frames(2.2);
    EXPECT_FALSE(Player().IsPlaying());
    const double held = Player().Director()->time;
    Frames(3.0);
    EXPECT_EQ(Player().Director()->time, held) << "however long the player waits";
    auto* player = engine::GameObject::Find("VideoPlayer");
    ASSERT_NE(player, nullptr);
    engine::GameObject* go = nullptr;
    engine::GameObject* mask = nullptr;
    for (engine::Transform* ch : player->transform()->children())
        (ch->gameObject()->name() == "Go" ? go : mask) = ch->gameObject();
    ASSERT_TRUE(go && mask);
    EXPECT_TRUE(go->activeSelf());
    go->GetComponent<VideoSkipButton>()->Click();
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(go->activeSelf());
    Frames(0.5);
    const float half = mask->transform()->localScale().x;
    EXPECT_GT(half, 1.0f);
    EXPECT_LT(half, 1.3f);
    Frames(0.6);
    EXPECT_NEAR(mask->transform()->localScale().x, 1.3f, 1e-3);
    EXPECT_GT(Player().Director()->time, held + 1.0);
    Frames(4.0);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
}

// No stored clip makes the platform variant: a test clip does.
class WXVideoCameraTestClip : public VideoTimelineClip {
public:
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        auto b = std::make_shared<WXVideoCameraTimelineBehaviour>();
        b->_timeLineInstanceId = _timelineInstanceID;
        b->videoPlayerPrefab = videoPlayerPrefab;
        b->VideoClipName = VideoClipName;
        return graph.Create(std::move(b));
    }
};

TEST_F(VideoTimelineClipTest, ThePlatformVariantFreezesOnceItsPlayerHasAPosition) {
    auto clip = std::make_shared<WXVideoCameraTestClip>();
    clip->videoPlayerPrefab = "WXPlayer";
    clip->VideoClipName = "intro.mp4";
    auto track = std::make_shared<VideoTrack>();
    track->clips.push_back({2, 6, "wx", clip});
    auto tl = TimelineOf({track}, 8);
    Prepare(tl);
    Player().Play(tl, nullptr, nullptr);
    Frames(2.5);
    auto* object = engine::GameObject::Find("WXPlayer");
    ASSERT_NE(object, nullptr);
    auto* wx = object->GetComponent<WXCGPlayerController>();
    ASSERT_NE(wx, nullptr);
    EXPECT_TRUE(wx->isPlaying);
    EXPECT_TRUE(Player().IsPlaying()) << "no position yet: the cut-scene runs on";
    wx->playPosition = 0.1f;
    Frames(0.1);
    EXPECT_FALSE(Player().IsPlaying());
    const double held = Player().Director()->time;
    Frames(1.0);
    EXPECT_EQ(Player().Director()->time, held);
    engine::GameObject* go = nullptr;
    for (engine::Transform* ch : object->transform()->children())
        if (ch->gameObject()->name() == "Go") go = ch->gameObject();
    ASSERT_NE(go, nullptr);
    go->GetComponent<VideoSkipButton>()->Click();
    EXPECT_TRUE(Player().IsPlaying());
    Frames(5.0);
    EXPECT_EQ(engine::GameObject::Find("WXPlayer"), nullptr);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(VideoTimelineClipTest, AMissingVideoShowsNothingButTheMusicStillPausesAndResumes) {
    auto tl = Video("VideoTimelineClip", "missing.mp4");
    Player().Play(tl, nullptr, nullptr);
    Frames(3.0);
    EXPECT_EQ(engine::GameObject::Find("VideoPlayer"), nullptr);
    EXPECT_TRUE(log_.Contains("no video \"missing.mp4\""));
    Frames(4.0);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace video_timeline_clip_test
}  // namespace
}  // namespace story
