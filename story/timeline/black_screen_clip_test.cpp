/*
 * Plays short timelines through the real cut-scene player and watches the transitions from
 * outside: overlay requests and captions arrive on the fixture's own event bus, skip-button
 * changes through a hook. The fixture answers each overlay request itself with a material, so a
 * transition can go on without a real overlay screen. Playback moves in fixed steps, which makes
 * the moment a clip starts plain arithmetic. The last test only reads timelines and plays nothing.
 */
#include "story/timeline/black_screen_clip.h"

#include <gtest/gtest.h>

#include <any>

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "runtime/core/event_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/transitions/home_black_screen_animation.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace story {
namespace {
namespace black_screen_clip_test {

using namespace story::testing;
using Ev = Core::Event::GameEventDef;
using storyworld::FullScreenRendererInfoPtr;

class BlackScreenClipTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        storyworld::HomeBlackScreenAnimation::ResetState();
        engine::Screen::SetResolution(1080, 1920);
        // The hook captures this fixture, which is why TearDown clears it.
        storyworld::TransitionCutsceneHooks::EnableSkipButton = [this](bool on) { skip.push_back(on); };
        // The overlay screens answer at once with the material their shaders declare.
        bus.RegisterObserver(Ev::ShowFullScreen, [this](Core::Event::GameEvent& e) {
            auto info = std::any_cast<FullScreenRendererInfoPtr>(e.Data().at(0));
            auto m = std::make_shared<engine::Material>("Overlay");
            m->SetVector("_MaskArgs", {});
            m->SetVector("_StartPosition", {});
            m->SetColor("_Color", engine::Color::clear());
            m->SetFloat("_AlphaValue", -1);
            info->Init(m);
            ++overlays;
        });
        // Only the number of values is kept: three stand for type, id and colour.
        bus.RegisterObserver(Ev::ShowFullScreenText, [this](Core::Event::GameEvent& e) { captions.push_back(e.Data().size()); });
    }
    // Transitions and tweens are dropped first, while the bus they may report to is still
    // installed. The bus is a member, so the global pointer to it must go before the fixture does.
    void TearDown() override {
        storyworld::HomeBlackScreenAnimation::ResetState();
        engine::Tweening::KillAll();
        storyworld::TransitionCutsceneHooks::EnableSkipButton = nullptr;
        CutsceneTest::TearDown();
        Core::Event::EventManager::Instance(nullptr);
    }
    void Frames(double seconds) {
        // Adding 0.5 rounds to the nearest frame before the cast cuts off the fraction: 1.5 s
        // gives 45 frames, 3 s gives 90.
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) {
            Tick(1.0f / 30);
            // Both clocks move by the same step, so the cut-scene and the engine's per-frame work
            // stay in line.
            engine::FrameDriver::RunFrame(1.0f / 30);
        }
    }
    Core::Event::EventManager bus;
    std::vector<bool> skip;
    std::vector<size_t> captions;
    int overlays = 0;
};

// The start clip runs from 1 s to 2.5 s and the end clip from 4 s to 5 s; between them lie a
// caption of type 7, which does not exist, and a valid one at 3.5 s.
constexpr const char* kCloseOpen = R"({"name": "night", "duration": 8, "tracks": [
    {"type": "BlackScreenTrack", "name": "b", "clips": [
        {"type": "BlackScreenStartClip", "start": 1, "end": 2.5, "template": {"type": 0, "v3": {"x": 3, "y": 0, "z": 1}}},
        {"type": "BlackScreenEndClip", "start": 4, "end": 5, "template": {"type": 0}}]},
    {"type": "BlackScreenTextTrack", "name": "t", "clips": [
        {"type": "BlackScreenTextClip", "start": 3, "end": 3.5, "displayName": "odd", "template": {"type": 7}},
        {"type": "BlackScreenTextClip", "start": 3.5, "end": 4, "template": {"type": 2, "textID": 12,
         "TextFontColor": {"r": 1, "g": 1, "b": 1, "a": 1}}}]}]})";

TEST_F(BlackScreenClipTest, TheScreenClosesAndOpensOnceWithTheSkipButtonOffBetween) {
    engine::ScopedLogCapture log;
    auto tl = TimelineAssetReader::Read(kCloseOpen);
    Player().Play(tl, nullptr, nullptr);
    Frames(3.0);
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(skip, std::vector<bool>{false}) << "disabled once the screen is closed";
    // Seeking back over the start clip within the same play closes nothing again.
    Player().Director()->time = 0.5;
    // 0.5 s plus 3 s ends at 3.5 s: past the start clip again, yet short of the end clip at 4 s.
    Frames(3.0);
    EXPECT_EQ(overlays, 1);
    // On to 6 s, beyond the end clip's finish at 5 s.
    Frames(2.5);
    EXPECT_EQ(skip, (std::vector<bool>{false, true})) << "enabled again after the end clip";
    EXPECT_EQ(captions, std::vector<size_t>{3}) << "the odd caption is skipped, the text one carries type, id, colour";
    EXPECT_TRUE(log.Contains("\"odd\" at 3 s")) << "the odd caption is logged with its clip";
}

// While the task line skips the cut-scene the screen does not close; once
// the skip is over the same clip still can.
TEST_F(BlackScreenClipTest, TheScreenStaysOpenWhileTheTaskLineSkips) {
    auto tl = TimelineAssetReader::Read(kCloseOpen);
    TaskTimelineModule::Get().NeedSkipEvent = true;
    Player().Play(tl, nullptr, nullptr);
    Frames(3.0);
    EXPECT_EQ(overlays, 0);
    EXPECT_TRUE(skip.empty());
    TaskTimelineModule::Get().NeedSkipEvent = false;
    // From 0.5 s, 1.5 s of frames reach 2 s, inside the start clip, whose flag the skipped start
    // left unset.
    Player().Director()->time = 0.5;
    Frames(1.5);
    EXPECT_EQ(overlays, 1);
}

TEST_F(BlackScreenClipTest, TheReaderRefusesAnUnknownScreenAndATextWithoutIdIsEmpty) {
    std::string error;
    EXPECT_EQ(TimelineAssetReader::TryRead(R"({"name": "x", "tracks": [{"type": "BlackScreenTrack", "clips": [
        {"type": "BlackScreenEndClip", "start": 0, "end": 1, "template": {"type": 4}}]}]})", error), nullptr);
    EXPECT_NE(error.find("type 4"), std::string::npos) << error;
    auto tl = TimelineAssetReader::Read(R"({"name": "x", "tracks": [{"type": "BlackScreenTextTrack", "clips": [
        {"type": "BlackScreenTextClip", "start": 0, "end": 1, "template": {"type": 2}},
        {"type": "BlackScreenTextClip", "start": 1, "end": 2, "template": {"type": 1}}]}]})");
    const auto& clips = tl->outputs().at(0)->clips;
    // Type 2 is the free text, which is empty without a textID; type 1 is another caption, for
    // which a missing id does not count.
    EXPECT_TRUE(dynamic_cast<BlackScreenTextClip&>(*clips.at(0).asset).CheckIsEmptyClip());
    EXPECT_FALSE(dynamic_cast<BlackScreenTextClip&>(*clips.at(1).asset).CheckIsEmptyClip());
}

}  // namespace black_screen_clip_test
}  // namespace
}  // namespace story
