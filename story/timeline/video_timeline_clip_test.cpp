/*
 * Plays short cut-scenes with one video clip and checks what the clip creates, freezes and cleans
 * up. The fixture's Frames advances time in small steps, and the tests look at the scene between
 * them: objects by name, the director's time, the log and the recorded music calls. Comparing the
 * whole music list catches a doubled or missing pause as well as a wrong order. Most times follow
 * from the clip's span of 2 s to 6 s within an 8 s cut-scene.
 */
#include "story/timeline/video_timeline_clip.h"

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "content/requests/asset_request_handle.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/event_system.h"
#include "engine/ui_graphics.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "runtime/core/singleton.h"
#include "services/lua/lua_manager.h"
#include "startup/video/cg_players.h"
#include "story/timeline/testing/media_cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/framework/ui_manager.h"

namespace story {
namespace {
namespace video_timeline_clip_test {

using namespace story::testing;

class VideoTimelineClipTest : public MediaCutsceneTest {
protected:
    // A cut-scene of 8 s with one video clip of the kind from 2 s to 6 s.
    std::shared_ptr<engine::TimelineAsset> Video(const std::string& kind, const std::string& name = "intro.mp4",
                                                 const std::string& player = "VideoPlayer") {
        // Both template keys are written for every kind, and the kind decides which one is used.
        // showSkipBtn is left out, so the plain clip's button appears through the default of true.
        auto tl = TimelineAssetReader::Read(R"({"name": "film", "duration": 8, "tracks": [{"type": "VideoTrack", "clips": [
            {"type": ")" + kind + R"(", "start": 2, "end": 6, "videoPlayerPrefab": ")" + player +
                                            R"(", "wxVideoPlayerPrefab": "WXPlayer", "VideoClipName": ")" + name +
                                            R"("}]}]})");
        Prepare(tl);
        return tl;
    }
    // The cut-scene's own skip button, shown from the start.
    void OfferSkipButton() {
        auto& skip = *Player().timelineSkip;
        skip.hideTimelineSkipUiAction = [this] { ++hides; };
        skip.CreateTimelineSkipUi(0, nullptr, true);
        // Makes sure the button really shows first; otherwise a later check that it is hidden
        // would prove nothing.
        ASSERT_TRUE(skip.IsSowing);
    }
    // The interface's layers (35 the video's) and its camera, as the UI scripts give them.
    void ShowInterface() {
        layer35 = engine::GameObject::Create("Layer35")->transform();
        // A child that is there before the player: finding the player at index 0 later shows that
        // it was moved to the front, not just appended.
        engine::GameObject::Create("Hud")->transform()->SetParent(layer35, false);
        uiCamera = engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>();
        LuaManager::ResetForTests();
        LuaManager::Instance()->lua = std::make_unique<Lua::Env>();
        auto& lua = *LuaManager::Instance()->lua;
        ui::InstallUIBindings(lua);
        lua.Global().Set("layer35", layer35);
        lua.Global().Set("uiCam", uiCamera);
        // Answers for layer 35 only, so a player asking for another layer would end up without
        // this parent and fail the sibling check.
        lua.DoString(R"(UIManagerCSWrapper = {
            GetLayer = function(self, i) if i == 35 then return layer35 end return nil end,
            GetUiCamera = function(self) return uiCam end })");
        // StartPlayer uses the UI manager only if it already exists, so it has to be created
        // before the clip begins.
        Global::Singleton::GetInstance<UIManager>();
        Global::Singleton::Update();
    }
    // Resets Lua after every test, so the scripted interface does not carry over to a test that
    // runs without one.
    void TearDown() override {
        MediaCutsceneTest::TearDown();
        LuaManager::ResetForTests();
    }
    // The asset handles out of their pool.
    static int HandlesOut() { return AssetBundleMgr::AssetRequestHandle::HandlePool().CountActive(); }
    int hides = 0;
    engine::Transform* layer35 = nullptr;
    engine::Camera* uiCamera = nullptr;
};

TEST_F(VideoTimelineClipTest, TheSkipButtonLandsOneFrameBeforeTheEndAndTheNextFrameStopsTheVideo) {
    ShowInterface();
    auto tl = Video("VideoTimelineClip");
    OfferSkipButton();
    const int handles = HandlesOut();
    Player().Play(tl, nullptr, nullptr);
    // Half a second into the clip, which leaves the video running and its skip button up.
    Frames(2.5);
    EXPECT_EQ(music, std::vector<std::string>{"pause"});
    auto* player = engine::GameObject::Find("VideoPlayer");
    ASSERT_NE(player, nullptr);
    // The template's copy, first on the video layer, drawn on the UI camera's near plane.
    EXPECT_EQ(layer35->GetChild(0), player->transform());
    auto* video = player->GetComponent<engine::VideoPlayer>();
    EXPECT_TRUE(video->isPlaying());
    EXPECT_EQ(video->targetCamera, uiCamera);
    EXPECT_EQ(video->renderMode, engine::VideoPlayer::RenderMode::CameraNearPlane);
    EXPECT_EQ(HandlesOut(), handles + 1) << "the skip view's handle";
    EXPECT_FALSE(Player().timelineSkip->IsSowing) << "the cut-scene's skip button hides while the video plays";
    // Asked to show again, it is hidden on the next frame.
    Player().timelineSkip->ShowTimelineSkipUi(0);
    // Long enough for the hiding updater to run again, and still far from the clip's end at 6 s.
    Frames(0.1);
    EXPECT_FALSE(Player().timelineSkip->IsSowing);
    auto* canvas = engine::GameObject::Find("CGSkipCanvas");
    ASSERT_NE(canvas, nullptr);
    // Its own overlay canvas at the game's reference size, matched on height, and tappable.
    ASSERT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->renderMode, engine::Canvas::RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution.x, 1334);
    EXPECT_EQ(scaler->referenceResolution.y, 750);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    EXPECT_EQ(scaler->referencePixelsPerUnit, 100);
    EXPECT_NE(canvas->GetComponent<engine::GraphicRaycaster>(), nullptr);
    // The view's own group is off; its button is the skip.
    ASSERT_EQ(canvas->transform()->childCount(), 1);
    EXPECT_FALSE(canvas->transform()->GetChild(0)->gameObject()->GetComponent<engine::CanvasGroup>()->enabled());
    engine::Button* skip = VideoTimelineBehaviour::SkipButtonOf(canvas);
    ASSERT_NE(skip, nullptr);
    skip->onClick.Invoke();
    // The listener subtracts one frame from the clip's end: 6 - 1/30 is about 5.967. This also
    // pins the skip to the clip's end and not to the cut-scene's at 8 s.
    EXPECT_NEAR(Player().Director()->time, 6.0 - 1.0 / 30, 1e-3);
    EXPECT_EQ(music, std::vector<std::string>{"pause"}) << "the stop comes with the next evaluation";
    // The time now passes 6 s, so the clip stops by itself. The checks below cover all it had
    // made: player, canvas and handle.
    Frames(0.1);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(engine::GameObject::Find("VideoPlayer"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("CGSkipCanvas"), nullptr);
    EXPECT_EQ(HandlesOut(), handles) << "the view's handle goes back at the stop";
    // Only the "Hud" child is left on the layer.
    EXPECT_EQ(layer35->childCount(), 1);
}

// Covers the whole wait: the freeze shortly after 2 s, a tap, the mask's growth and the normal end
// of the clip.
TEST_F(VideoTimelineClipTest, TheVideoCameraClipFreezesOnItsFirstFrameUntilTapped) {
    auto tl = Video("VideoCameraTimelineClip");
    Player().Play(tl, nullptr, nullptr);
    Frames(2.2);
    EXPECT_FALSE(Player().IsPlaying());
    const double held = Player().Director()->time;
    // Had the cut-scene kept running, these 3 s would have taken it from about 2.2 s to 5.2 s. The
    // held time is compared exactly because nothing may move it.
    Frames(3.0);
    EXPECT_EQ(Player().Director()->time, held) << "however long the player waits";
    auto* player = engine::GameObject::Find("VideoPlayer");
    ASSERT_NE(player, nullptr);
    engine::GameObject* go = nullptr;
    engine::GameObject* mask = nullptr;
    // Any child not named "Go" is taken for the mask, so this relies on the template having just
    // the two.
    for (engine::Transform* ch : player->transform()->children())
        (ch->gameObject()->name() == "Go" ? go : mask) = ch->gameObject();
    ASSERT_TRUE(go && mask);
    EXPECT_TRUE(go->activeSelf());
    go->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(go->activeSelf());
    // Halfway through the one-second tween the scale must lie strictly between 1 and 1.3, which
    // tells a gradual growth from a jump.
    Frames(0.5);
    const float half = mask->transform()->localScale().x;
    EXPECT_GT(half, 1.0f);
    EXPECT_LT(half, 1.3f);
    // 0.5 + 0.6 = 1.1 s since the tap: the tween is over, and the cut-scene has moved on by more
    // than 1 s.
    Frames(0.6);
    EXPECT_NEAR(mask->transform()->localScale().x, 1.3f, 1e-3);
    EXPECT_GT(Player().Director()->time, held + 1.0);
    // Held a little after 2 s, plus 1.1 s and 4 s, is past 7 s, so the clip has ended and the
    // music is back.
    Frames(4.0);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
}

// The test sets the platform player's position by hand, which separates "started" from "has a
// position": only the second may freeze the cut-scene.
TEST_F(VideoTimelineClipTest, ThePlatformVariantFreezesOnceItsPlayerHasAPosition) {
    auto tl = Video("WXVideoCameraTimelineClip");
    Player().Play(tl, nullptr, nullptr);
    Frames(2.5);
    auto* object = engine::GameObject::Find("WXPlayer");
    ASSERT_NE(object, nullptr);
    auto* wx = object->GetComponent<WXCGPlayerController>();
    ASSERT_NE(wx, nullptr);
    EXPECT_TRUE(wx->isPlaying);
    EXPECT_TRUE(Player().IsPlaying()) << "no position yet: the cut-scene runs on";
    // Any value above 0 will do; the next ProcessFrame then pauses both the player and the
    // cut-scene.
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
    go->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Player().IsPlaying());
    // From a hold near 2.5 s, 5 s more leads past the clip's end at 6 s, where the player object
    // is removed.
    Frames(5.0);
    EXPECT_EQ(engine::GameObject::Find("WXPlayer"), nullptr);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
}

// Runs each way a start can fail through the same steps. The music pair is expected every time,
// because StartPlayer pauses before it looks for assets and StopPlayer resumes without needing a
// player.
TEST_F(VideoTimelineClipTest, AMissingVideoOrTemplateShowsNothingButTheMusicStillPausesAndResumes) {
    struct Case {
        const char* kind;
        const char* video;
        const char* player;
        const char* logged;
    } cases[] = {
        {"VideoTimelineClip", "missing.mp4", "VideoPlayer", "no video \"missing.mp4\""},
        {"VideoTimelineClip", "intro.mp4", "NoSuchPlayer", "no player template \"NoSuchPlayer\""},
        {"VideoCameraTimelineClip", "intro.mp4", "NoSuchPlayer", "no player template \"NoSuchPlayer\""},
        // A template without the engine's player.
        {"VideoTimelineClip", "intro.mp4", "TimelineSkipView", "has no video player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.player);
        // The list is compared as a whole, so the previous case's calls must go first.
        music.clear();
        auto tl = Video(c.kind, c.video, c.player);
        Player().Play(tl, nullptr, nullptr);
        // 3 s is inside the clip. In the first and last cases a copy of the template was created
        // and destroyed again, so neither name may be found.
        Frames(3.0);
        EXPECT_EQ(engine::GameObject::Find("VideoPlayer"), nullptr);
        EXPECT_EQ(engine::GameObject::Find("TimelineSkipView"), nullptr);
        EXPECT_TRUE(log_.Contains(c.logged));
        // 3 + 4 = 7 s, past the clip's end, so the resume must have arrived.
        Frames(4.0);
        EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
        Player().Stop();
    }
}

// A video-camera template without its overlay plays the video through without
// freezing the cut-scene.
TEST_F(VideoTimelineClipTest, AVideoCameraTemplateWithoutItsOverlayDoesNotFreeze) {
    auto tl = Video("VideoCameraTimelineClip", "intro.mp4", "BarePlayer");
    Player().Play(tl, nullptr, nullptr);
    // Well past the point where a complete template would have frozen the cut-scene, so a running
    // timeline shows that the null mask turned the wait off.
    Frames(2.5);
    ASSERT_NE(engine::GameObject::Find("BarePlayer"), nullptr);
    EXPECT_TRUE(log_.Contains("lacks its \"Mask\" or its \"Go\" button"));
    EXPECT_TRUE(Player().IsPlaying());
    // 2.5 + 4 = 6.5 s. The player is gone only if the cut-scene ran on to the clip's end without a
    // tap.
    Frames(4.0);
    EXPECT_EQ(engine::GameObject::Find("BarePlayer"), nullptr);
}

}  // namespace video_timeline_clip_test
}  // namespace
}  // namespace story
