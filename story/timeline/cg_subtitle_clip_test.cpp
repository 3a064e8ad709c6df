// A CG timeline as the timeline editor stores it: its subtitle clip shows
// its start-up text in the CG player's subtitle for the clip's length, once
// per playable, and its video clip goes to the player.

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/timeline.h"
#include "engine/ui_graphics.h"
#include "engine/video_player.h"
#include "startup/video/cg_players.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace cg_subtitle_clip_test {

class CgTimelineTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Id 5 alone has a text and other ids give an empty string, so the line seen in the
        // subtitle shows that the id stored in the clip reached this hook.
        hooks.getPreloadText = [](int id, bool) { return id == 5 ? std::string("The garden wakes.") : std::string(); };
        VideoHooks::Install(hooks);
    }
    void TearDown() override {
        // An empty set replaces the test's hooks, so the text lookup does not carry over into
        // later tests.
        VideoHooks::Install({});
        EngineTest::TearDown();
    }
    VideoHooks hooks;
};

TEST_F(CgTimelineTest, TheSubtitleClipShowsItsStartUpTextForItsLengthOnce) {
    std::string error;
    auto asset = TimelineAssetReader::TryRead(R"({"name": "opening", "duration": 6, "tracks": [
        {"type": "CGPlaySubtitleTrack", "name": "Subtitles", "clips": [
          {"type": "CGplaySubtitleClip", "start": 1, "end": 3, "cgplaySubtitileBehavior": {"id": 5}}]},
        {"type": "CGPlayTrack", "name": "Video", "clips": [
          {"type": "CGPlayVideoClip", "start": 0, "end": 6,
           "cgplayBehavior": {"videoClip": {"name": "OpeningCG", "length": 6, "frameRate": 30}}}]}]})",
                                              error);
    ASSERT_NE(asset, nullptr) << error;
    auto* player = engine::GameObject::Create("CGPlayer");
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->transform()->SetParent(player->transform());
    auto* control = canvas->AddComponent<CGTimelineControl>();
    control->subtitle = engine::GameObject::Create("Subtitle")->AddComponent<engine::Text>();
    control->subtitle->transform()->SetParent(canvas->transform());
    auto* video = engine::GameObject::Create("Video")->AddComponent<engine::VideoPlayer>();
    control->videoPlayer = video;
    auto* director = engine::GameObject::Create("Director")->AddComponent<engine::PlayableDirector>();
    director->playableAsset = asset;
    director->Play();
    auto run = [&](double seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest step: 2.2 s gives 22.5 and so 22
        // steps of 0.1 s, even if the product falls just below 22.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
            director->Evaluate(0.1);
            engine::FrameDriver::RunFrame(0.1f);
        }
    };
    // At 0.5 the video clip, which starts at 0, has begun, while the subtitle clip still waits for
    // 1.
    run(0.5);
    EXPECT_EQ(control->subtitle->text, "");
    ASSERT_NE(video->clip, nullptr);
    EXPECT_EQ(video->clip->name, "OpeningCG") << "the video clip goes to the player";
    run(1.0);
    EXPECT_EQ(control->subtitle->text, "The garden wakes.");
    EXPECT_TRUE(control->subtitle->gameObject()->activeSelf());
    // The director is now at 0.5 + 1.0 + 2.2 = 3.7, past the subtitle clip's end at 3.
    run(2.2);
    EXPECT_EQ(control->subtitle->text, "") << "shown for the clip's length";
    // Back into the clip: the same playable shows nothing again.
    director->time = 1.2;
    // Runs from 1.2 to 1.5, well inside the clip's 1 to 3, so an empty subtitle means the playable
    // has used up its one showing.
    run(0.3);
    EXPECT_EQ(control->subtitle->text, "");
    // The director and the video stand apart and need calls of their own; the canvas and the
    // subtitle hang below the player and get none.
    engine::Object::DestroyImmediate(director->gameObject());
    engine::Object::DestroyImmediate(video->gameObject());
    engine::Object::DestroyImmediate(player);
}

}  // namespace cg_subtitle_clip_test
}  // namespace
}  // namespace story
