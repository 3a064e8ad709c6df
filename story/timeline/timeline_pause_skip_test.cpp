// Pause points at the ends of end-pause dialog clips, and when the skip
// button is offered.

#include <gtest/gtest.h>

#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_pause.h"
#include "story/timeline/timeline_skip.h"

namespace story {
namespace {
namespace timeline_pause_skip_test {

using namespace story::testing;

class TimelinePauseSkipTest : public CutsceneTest {};

// Each case plays a 5 s scene with one end-pause dialog and looks for a hold at that dialog's end.
TEST_F(TimelinePauseSkipTest, APausePointHoldsOnlyInsideItsWindowAfterTheFirstSecond) {
    struct Case {
        double end;
        float step;
        bool holds;
    };
    const std::vector<Case> cases = {
        {0.95, 0.1f, false},  // the window's frames before 1.0 s do not count
        {3.0, 1.0f / 30, true},
        {3.1, 0.25f, false},  // steps of 0.25 land on 3.0 and 3.25: the window is jumped
    };
    for (const auto& c : cases) {
        auto dialog = std::make_shared<EndPauseDialogClip>(true);
        auto tl = TimelineOf({TrackOf(std::make_shared<KindTrack>(CutsceneKind::DialogTrack),
                                      {{c.end - 0.5, c.end, "d", dialog}}),
                              TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 5, "c", std::make_shared<KeyClip>()}})});
        Player().Play(tl, nullptr, nullptr);
        // Has to follow Play: PlayTimeLine hands out the ids and sets the armed index back to -1,
        // so arming earlier would be lost.
        Player().timelinePause->SetCurDialog(dialog->pausedId);
        // Stops at 4 s, for example after 16 frames of 0.25 s. The scene is 5 s long, so a player
        // that is not playing here was held and did not simply end.
        for (int i = 0; i < 4.0 / c.step && Player().IsPlaying(); ++i) Tick(c.step);
        EXPECT_EQ(!Player().IsPlaying(), c.holds) << c.end;
        if (c.holds) {
            EXPECT_NEAR(Player().Director()->time, c.end, 0.1);
            EXPECT_EQ(Player().timelinePause->pauseState(), TimelinePause::PauseState::End);
            // The dialog's release resumes; the next end-pause clip is armed again.
            Player().IsPlaying(true);
            // Disarming matters as much as resuming. The hold comes on an early frame of the
            // window, so the next tick still lies within 0.1 s of the end and would hold again if
            // the point stayed armed.
            Player().timelinePause->SetCurDialogEnd(dialog->pausedId);
            Tick(1.0f / 30);
            EXPECT_TRUE(Player().IsPlaying());
            EXPECT_EQ(Player().timelinePause->pauseState(), TimelinePause::PauseState::Play);
        }
        Player().Stop();
    }
}

// The ends are 4.5 and 5.0 s and the later clip is listed first. A difference cut to a whole
// number would be 0, the two would count as equal, and the authored order would remain.
TEST_F(TimelinePauseSkipTest, EndsLessThanASecondApartKeepTheirOwnIds) {
    auto late = std::make_shared<EndPauseDialogClip>(true);
    auto early = std::make_shared<EndPauseDialogClip>(true);
    auto plain = std::make_shared<EndPauseDialogClip>(false);
    auto tl = TimelineOf({TrackOf(std::make_shared<KindTrack>(CutsceneKind::DialogTrack),
                                  {{4.0, 5.0, "late", late}, {3.0, 4.5, "early", early}, {1, 2, "plain", plain}})});
    Player().Play(tl, nullptr, nullptr);
    const auto& ends = Player().timelinePause->endTime();
    // Checked with an assertion because the ids index this vector in the next two lines.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FLOAT_EQ(ends[static_cast<size_t>(early->pausedId)], 4.5f);
    EXPECT_FLOAT_EQ(ends[static_cast<size_t>(late->pausedId)], 5.0f);
    // PlayTimeLine passes over clips that are not end-pause, so this one keeps -1.
    EXPECT_EQ(plain->pausedId, -1);
}

// Stands in for the button and writes down each hook call in order. The callback handed to the
// create hook is dropped, so nothing in these tests presses the button.
struct SkipUi {
    std::vector<std::string> calls;
    void Install(TimelineSkip& s) {
        s.createTimelineSkipUiAct = [this](int32_t id, std::function<void()>) { calls.push_back("create " + std::to_string(id)); };
        s.showTimelineSkipUiAction = [this] { calls.push_back("show"); };
        s.hideTimelineSkipUiAction = [this] { calls.push_back("hide"); };
        s.destroyTimelineSkipUiAction = [this] { calls.push_back("destroy"); };
    }
};

// The show time is the earliest show-skip-all start (5 of 8 and 5), else the latest three-in-one
// end (7), else 0, which shows the button at once. The limit lies 2 s before the finish track's
// start, 12 giving 10, or before the latest clip end, 15 giving 13, where there is no finish track
// or it starts almost at 0.
TEST_F(TimelinePauseSkipTest, TheButtonIsOfferedFromTheAuthoredTimeAndNotNearTheFinish) {
    auto clip = [](CutsceneKind k) { return std::make_shared<KindClip>(k); };
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<engine::TrackAsset>> tracks;
        double showTime;
        bool shownAtOnce;
        double limit;
    };
    const std::vector<Case> cases = {
        {"show-skip-all at 8 s and 5 s",
         {TrackOf(std::make_shared<ShowSkipAllTrack>(),
                  {{8, 9, "s", std::make_shared<ShowSkipAllClip>()}, {5, 6, "s", std::make_shared<ShowSkipAllClip>()}}),
          TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 15, "c", std::make_shared<KeyClip>()}})},
         5, false, 13},
        {"three-in-one ends",
         {TrackOf(std::make_shared<KindTrack>(CutsceneKind::ThreeInOneTrack),
                  {{1, 3, "t", clip(CutsceneKind::ThreeInOneClip)}, {4, 7, "t", clip(CutsceneKind::ThreeInOneClip)}})},
         7, false, 5},
        {"neither, finish track at 12 s",
         {TrackOf(std::make_shared<FinishTimelineTrack>(), {{12, 13, "f", std::make_shared<FinishTimelineClip>()}}),
          TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 15, "c", std::make_shared<KeyClip>()}})},
         0, true, 10},
        {"finish track at 0.05 s uses the latest end",
         {TrackOf(std::make_shared<FinishTimelineTrack>(), {{0.05, 1, "f", std::make_shared<FinishTimelineClip>()}}),
          TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 15, "c", std::make_shared<KeyClip>()}})},
         0, true, 13},
    };
    // Task 2 is the one that gets a button, so the table uses it. Task 1 has a type that refuses
    // it, and any other id has no data.
    TimelineSkip::TaskSkipType = [](int32_t id) -> std::optional<int32_t> {
        if (id == 1) return 1;
        if (id == 2) return 0;
        return std::nullopt;
    };
    for (const auto& c : cases) {
        // A new object for each row, so that a button created by the previous row does not count
        // as this one's.
        TimelineSkip skip;
        SkipUi ui;
        ui.Install(skip);
        std::vector<std::string> keys;
        // Neither the keys nor the result is looked at. Collecting is run for the times it notes
        // on the way: the new skip object is given no timeline, so it can only get them from
        // there, and they have to outlast the Clear below.
        auto collect = TimelineAnalyzer::CollectAssetsAsync(TimelineOf(c.tracks, 15), keys);
        TimelineAnalyzer::Clear();
        skip.CreateTimelineSkipUi(2, nullptr, false);
        EXPECT_DOUBLE_EQ(skip.showTimelineSkipBtnTime, c.showTime) << c.name;
        EXPECT_EQ(ui.calls, (std::vector<std::string>{"create 2", c.shownAtOnce ? "show" : "hide"})) << c.name;
        EXPECT_DOUBLE_EQ(skip.limitTime(), c.limit) << c.name;
        // Past the limit, with nothing that still waits for a tap, the button stays away.
        ui.calls.clear();
        skip.ShowTimelineSkipUi(c.limit + 0.5);
        EXPECT_TRUE(ui.calls.empty()) << c.name;
        // In the three-in-one row this is 4.5 s, before the show time of 7 s, and the button is
        // still shown. This call tests the limit and leaves the show time to its caller.
        skip.ShowTimelineSkipUi(c.limit - 0.5);
        EXPECT_EQ(ui.calls, (std::vector<std::string>{"show"})) << c.name;
    }
    // SkipType 1 and a task without data get no button, unless the task check is waived.
    for (int32_t task : {1, 3}) {
        TimelineSkip skip;
        SkipUi ui;
        ui.Install(skip);
        skip.CreateTimelineSkipUi(task, nullptr, false);
        EXPECT_FALSE(skip.uiIsCreate()) << task;
        // The same object again: a refused creation must not block a later one.
        skip.CreateTimelineSkipUi(task, nullptr, true);
        EXPECT_TRUE(skip.uiIsCreate()) << task;
    }
    // The hook is static and would otherwise carry over into the next test.
    TimelineSkip::TaskSkipType = nullptr;
}

TEST_F(TimelinePauseSkipTest, ThePlayerShowsTheButtonAtItsTimeAndTheFinishMarkerHidesIt) {
    TimelineSkip::TaskSkipType = [](int32_t) -> std::optional<int32_t> { return 0; };
    auto tl = TimelineOf({TrackOf(std::make_shared<ShowSkipAllTrack>(), {{1, 2, "s", std::make_shared<ShowSkipAllClip>()}}),
                          TrackOf(std::make_shared<FinishTimelineTrack>(), {{4, 4.5, "f", std::make_shared<FinishTimelineClip>()}}),
                          TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 6, "c", std::make_shared<KeyClip>()}})});
    // Comes before the button is created, because preparation collects the show time of 1 s that
    // the creation reads. Without it the second recorded call would not be a hide.
    Prepare(tl);
    SkipUi ui;
    ui.Install(*Player().timelineSkip);
    Player().timelineSkip->CreateTimelineSkipUi(9, nullptr, false);
    Player().Play(tl, nullptr, nullptr);
    // 150 frames reach 5 s, past the marker at 4 s but short of the scene's end at 6 s, so the
    // last hide is the marker's.
    for (int i = 0; i < 30 * 5; ++i) Tick(1.0f / 30);
    // Shown on each frame of the ±0.1 s window around 1 s, hidden by the marker at 4 s.
    ASSERT_GE(ui.calls.size(), 4u);
    EXPECT_EQ(ui.calls[0], "create 9");
    EXPECT_EQ(ui.calls[1], "hide");
    EXPECT_EQ(ui.calls.back(), "hide");
    const auto shows = std::count(ui.calls.begin(), ui.calls.end(), "show");
    // A window of 0.2 s holds 6 frames at 30 per second. One more or less is allowed, since
    // rounding decides whether the frames on its edges count.
    EXPECT_GE(shows, 5);
    EXPECT_LE(shows, 7);
    EXPECT_FALSE(Player().timelineSkip->IsSowing);
    TimelineSkip::TaskSkipType = nullptr;
}

}  // namespace timeline_pause_skip_test
}  // namespace
}  // namespace story
