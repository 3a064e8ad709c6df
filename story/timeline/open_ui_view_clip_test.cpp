/*
 * Plays short cut-scenes written as JSON and checks the page clips by what they cause: the events
 * raised, the cut-scene's time, the skip button's calls and the stop reasons. A test builds its
 * scene with PageScene, starts it with PlayScene and moves the clock with Seconds. It then plays
 * the page's part itself, by clearing isPlaying on the record taken from the event or by calling
 * the close function it was sent.
 */
#include "story/timeline/open_ui_view_clip.h"

#include <gtest/gtest.h>

#include "story/timeline/open_ui_module.h"
#include "story/timeline/testing/page_clips_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace open_ui_view_clip_test {

using namespace story::testing;
using Ev = Core::Event::GameEventDef;

// One page clip at 1 s, 0.5 s long, in a 5 s cut-scene whose skip button is offered up to 2 s before its end.
std::string PageScene(const std::string& clip) {
    // clip holds the remaining fields of the clip object without its outer braces; the text after
    // it closes the clip, its track and the scene.
    return R"({"name": "page", "duration": 5, "tracks": [
        {"type": "ControlTrack", "clips": [{"type": "ControlPlayableAsset", "start": 4.9, "end": 5}]},
        {"type": "OpenUIViewTrack", "clips": [{"start": 1, "end": 1.5, )" + clip + "}]}]}";
}

class OpenUIViewClipTest : public PageClipsTest {
protected:
    void PlayScene(const std::string& scene) {
        auto tl = TimelineAssetReader::Read(scene);
        Prepare(tl);
        // Read between Prepare and Play: it is the number of assets the clips asked to have
        // loaded, which shows whether a picture was requested at all.
        keys = TimelineAnalyzer::GetRequestPack(Player().ActiveTimelineInstanceId())->Length();
        auto& skip = *Player().timelineSkip;
        skip.hideTimelineSkipUiAction = [this] { buttons.push_back("hide"); };
        skip.showTimelineSkipUiAction = [this] { buttons.push_back("show"); };
        skip.CreateTimelineSkipUi(0, nullptr, true);
        // Drops whatever creating the button has reported, so the tests see only the calls made
        // while the scene plays.
        buttons.clear();
        Player().Play(tl, nullptr, [this](engine::PlayableDirector*, bool, TimelineStopReason r) { stops.push_back(r); });
    }
    int32_t keys = 0;
    std::vector<std::string> buttons;
    std::vector<TimelineStopReason> stops;
};

TEST_F(OpenUIViewClipTest, EachPageGoesOutWithItsEventPictureAndCaptureFlag) {
    // captured is empty for an event with a single argument. keys is 0 where a capture replaces
    // the named picture, and also for the other page, whose share value "b" keeps the name from
    // being collected.
    struct Case {
        const char* name;
        Core::OptText share;
        const char* fields;
        uint32_t event;
        uint32_t type;
        std::optional<bool> captured;
        bool picture;
        int32_t keys;
    } cases[] = {
        {"named picture", std::nullopt, R"("type": 2, "systemType": 1, "spriteName": "Page_Picture")", Ev::ShowOpenUI, 2, false, true, 1},
        {"no picture named", "a", R"("type": 1, "systemType": 1, "spriteName": "")", Ev::ShowOpenUI, 1, true, true, 0},
        {"share group b", "x bb", R"("type": 2, "systemType": 1, "spriteName": "Page_Picture")", Ev::ShowOpenUI, 2, true, true, 0},
        {"other page", "b", R"("isOtherUI": true, "otherType": 3, "spriteName": "Page_Picture")", Ev::ShowOtherUI, 3, std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ab->share = c.share;
        events.clear();
        PlayScene(PageScene(std::string(R"("type": "OpenUIViewClip", "template": {)") + c.fields + "}"));
        EXPECT_EQ(keys, c.keys);
        // The clip starts at 1 s and its page opens 0.2 s later, so 1.3 s leaves about 0.1 s to
        // spare.
        Seconds(1.3);
        ASSERT_EQ(Ids(), std::vector<uint32_t>{c.event});
        const auto& e = events[0];
        ASSERT_EQ(e.Data().size(), c.captured ? 2u : 1u);
        auto info = Arg<std::shared_ptr<OpenUIInfo>>(e, 0);
        if (c.captured) {
            EXPECT_EQ(Arg<bool>(e, 1), *c.captured);
        }
        EXPECT_EQ(info->sprite != nullptr, c.picture);
        EXPECT_EQ(info->type, c.type);
        // An other page goes out with systemType 0; the remaining cases all set 1 in their JSON.
        EXPECT_EQ(info->systemType, c.event == Ev::ShowOtherUI ? 0u : 1u);
        EXPECT_TRUE(info->isPlaying);
        // The page is still open at this point, so the scene has to be ended before the next case
        // can play its own.
        Player().Skip();
    }
}

TEST_F(OpenUIViewClipTest, ThePageOpensAfterTheDelayAndTheCutsceneGoesOnPastTheClipWhenItCloses) {
    PlayScene(PageScene(R"("type": "OpenUIViewClip", "template": {"spriteName": "Page_Picture"})"));
    // 0.1 s into the clip: the player is already stopped and the button hidden, but the opening
    // delay still runs.
    Seconds(1.1);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_NEAR(Time(), 1.0, 0.05);
    EXPECT_EQ(buttons, std::vector<std::string>{"hide"});
    EXPECT_EQ(world.calls.back(), "all out");
    EXPECT_TRUE(events.empty()) << "no page within the first 0.2 s";
    Seconds(0.2);
    ASSERT_EQ(Ids(), std::vector<uint32_t>{Ev::ShowOpenUI});
    // A whole second passes with the page open, and the cut-scene's time must stay at the clip's
    // start.
    Seconds(1.0);
    EXPECT_NEAR(Time(), 1.0, 0.05);
    // This is what a page does when it closes. One more frame is enough for the polling routine to
    // notice.
    Arg<std::shared_ptr<OpenUIInfo>>(events[0], 0)->isPlaying = false;
    Seconds(1.0 / 30);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_NEAR(Time(), 1.5, 0.05);
    EXPECT_EQ(world.calls.back(), "all in");
    EXPECT_EQ(buttons.back(), "show");
    // 3.5 s remain from 1.5 s to the end at 5 s, so 4 s reach the normal stop.
    Seconds(4.0);
    EXPECT_EQ(stops, std::vector<TimelineStopReason>{TimelineStopReason::Success});
}

TEST_F(OpenUIViewClipTest, ASkipBeforeThePageOpensOrWhileItIsOpenEndsTheWait) {
    PlayScene(PageScene(R"("type": "OpenUIViewClip", "template": {"spriteName": "Page_Picture"})"));
    // Skipped inside the 0.2 s delay: the wait ends with its hold, and the page is never opened.
    Seconds(1.1);
    Player().Skip();
    Seconds(1.0);
    EXPECT_TRUE(events.empty());

    PlayScene(PageScene(R"("type": "OpenUIViewClip", "template": {"spriteName": "Page_Picture"})"));
    // This time the skip comes after the page has opened at about 1.2 s, while the routine is
    // polling the record.
    Seconds(1.4);
    ASSERT_EQ(Ids(), std::vector<uint32_t>{Ev::ShowOpenUI});
    Player().Skip();
    // A second cut-scene now uses the player. Clearing the old record must not add the page clip's
    // 0.5 s to it, so 0.1 s of frames moves the time by just 0.1 s.
    auto other = TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 3, "c", std::make_shared<KeyClip>()}})});
    Player().Play(other, nullptr, nullptr);
    Seconds(0.2);
    const double before = Time();
    Arg<std::shared_ptr<OpenUIInfo>>(events[0], 0)->isPlaying = false;
    Seconds(0.1);
    EXPECT_NEAR(Time(), before + 0.1, 0.01) << "the late close moves the next cut-scene nowhere";
}

TEST_F(OpenUIViewClipTest, TheNameEditorGetsItsDataAndItsCloseGoesOnOnce) {
    PlayScene(PageScene(R"("type": "OpenViewClip", "template": {"viewType": 2, "languageId": 77})"));
    Seconds(1.1);
    ASSERT_EQ(Ids(), std::vector<uint32_t>{Ev::OpenNameEditorUI});
    const auto& e = events[0];
    ASSERT_EQ(e.Data().size(), 4u);
    EXPECT_EQ(Arg<int32_t>(e, 1), 2);
    EXPECT_TRUE(Arg<bool>(e, 2));
    EXPECT_EQ(Arg<int32_t>(e, 3), 77);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(buttons, std::vector<std::string>{"hide"});
    const double held = Time();
    auto close = Arg<std::function<void()>>(e, 0);
    // The second call must do nothing: the time moves on by one clip length of 0.5 s, not by 1 s.
    // No frame runs in between, hence the very small tolerance.
    close();
    close();
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_NEAR(Time(), held + 0.5, 1e-9);

    // No view: nothing opens, and the clip counts as run.
    auto tl = TimelineAssetReader::Read(PageScene(R"("type": "OpenViewClip", "template": {"languageId": 77})"));
    // Output 1 is the page track, because PageScene lists the control track first.
    auto* clip = dynamic_cast<OpenViewClip*>(tl->outputs().at(1)->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->CheckIsEmptyClip());
    // Works on a copy, so the flag is set on b and not on the clip's template. With no view type
    // the call returns before it would need a director.
    OpenViewBehaviour b = clip->template_;
    engine::Playable p;
    b.OnBehaviourPlay(p, {});
    EXPECT_TRUE(b._hasRun);
    std::string error;
    // 3 is the highest systemType, so 4 must make the read fail with a message that names both key
    // and value.
    EXPECT_EQ(TimelineAssetReader::TryRead(PageScene(R"("type": "OpenUIViewClip", "template": {"systemType": 4})"), error),
              nullptr);
    EXPECT_NE(error.find("systemType 4"), std::string::npos) << error;
}

}  // namespace open_ui_view_clip_test
}  // namespace
}  // namespace story
