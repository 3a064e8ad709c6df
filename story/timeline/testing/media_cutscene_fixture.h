#pragma once
// Test support for the media clips: the cut-scene fixture with a sound
// ("bell.ogg", 2 s) and a video ("intro.mp4", 30 s at 30 frames a second)
// in the package, the music's pauses and resumes counted, and frames that
// also run the engine's components (the video player, tweens). The players'
// templates: "VideoPlayer" and "WXPlayer", each with its overlay's "Mask" and
// "Go" button, and "BarePlayer" without them; the skip view "TimelineSkipView".

#include <tuple>

#include "engine/asset_bundle.h"
#include "engine/audio.h"
#include "engine/frame_driver.h"
#include "engine/video_player.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/video_timeline_clip.h"

namespace story::testing {

class MediaCutsceneTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        engine::AssetPackage::Shutdown();
        RegisterVideoComponentKinds();
        const std::string overlay = R"(, "children": [{"name": "Mask"}, {"name": "Go", "components": ["Button"]}]})";
        package.AddBundle("media", std::vector<std::tuple<std::string, std::string, std::string>>{
                                       {"bell.ogg", engine::AudioClip::kAssetKind, engine::AudioClip::AssetBytes(2)},
                                       {"intro.mp4", engine::VideoClip::kAssetKind, R"({"length": 30})"},
                                       {"VideoPlayer", engine::AssetBundle::kTemplateKind,
                                        R"({"name": "VideoPlayer", "components": ["VideoPlayer"])" + overlay},
                                       {"WXPlayer", engine::AssetBundle::kTemplateKind,
                                        R"({"name": "WXPlayer", "components": ["WXCGPlayerController"])" + overlay},
                                       {"BarePlayer", engine::AssetBundle::kTemplateKind,
                                        R"({"name": "BarePlayer", "components": ["VideoPlayer"]})"},
                                       {"TimelineSkipView", engine::AssetBundle::kTemplateKind,
                                        R"({"name": "TimelineSkipView", "components": ["CanvasGroup"], "children": [
                                            {"name": "SkipButton_group", "children": [
                                                {"name": "SkipButton", "components": ["Button"]}]}]})"}});
        Open();
        VideoTimelineMusic::Pause = [this] { music.push_back("pause"); };
        VideoTimelineMusic::Resume = [this] { music.push_back("resume"); };
    }
    void TearDown() override {
        VideoTimelineMusic::Pause = nullptr;
        VideoTimelineMusic::Resume = nullptr;
        CutsceneTest::TearDown();
    }
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) {
            engine::FrameDriver::RunFrame(1.0f / 30);
            Tick(1.0f / 30);
        }
    }
    std::vector<std::string> music;
};

}  // namespace story::testing
