// The cut-scene player end to end: stop reasons and callbacks, holds,
// preparation with a real asset pack, the characters kept in view, and
// stops whose callbacks or modules throw.

#include "story/timeline/timeline_manager.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story {
namespace {
namespace timeline_manager_test {

using namespace story::testing;

// Seconds and the single ticks share this step, so a time given in seconds always stands for a
// fixed number of frames.
constexpr float kFrame = 1.0f / 30;

// One call of a stop callback, without the director it was given. The defaulted comparison lets a
// test check the whole sequence of calls with a single EXPECT_EQ.
struct StopCall {
    bool realFinish;
    TimelineStopReason reason;
    bool operator==(const StopCall&) const = default;
};

// Gives each test a recorder for stop calls, a clock in seconds and a scene without markers. The
// player and the frame tick come from the base fixture.
class TimelineManagerTest : public CutsceneTest {
public:
    TimelineManager::StopCallback Recorder() {
        return [this](engine::PlayableDirector*, bool real, TimelineStopReason r) { stops.push_back({real, r}); };
    }
    // Runs whole frames: 1.2 s gives 36 of them. Adding 0.5 before the cast rounds to the nearest
    // count, so a product just under a whole number does not lose a frame.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) Tick(kFrame);
    }
    // One clip from 0 to duration and no finish marker, so any report before that end comes from a
    // call made by the test.
    std::shared_ptr<engine::TimelineAsset> Plain(double duration) {
        return TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(),
                                   {{0, duration, "c", std::make_shared<KeyClip>()}})});
    }
    // Calls in the order they arrived. Tests that loop over cases share it and clear it at the top
    // of each turn.
    std::vector<StopCall> stops;
};

TEST_F(TimelineManagerTest, StopReasonsAndCallsFollowHowTheCutsceneEnded) {
    struct Case {
        const char* name;
        std::function<void(TimelineManagerTest&, TimelineManager&)> act;
        std::vector<StopCall> expected;
        // False only where another scene is running when the case is checked.
        bool finished = true;
    };
    const std::vector<Case> cases = {
        {"natural end", [](auto& t, auto&) { t.Seconds(2.5); }, {{true, TimelineStopReason::Success}}},
        {"stop midway", [](auto& t, auto& p) { t.Seconds(0.5), p.Stop(); }, {{true, TimelineStopReason::None}}},
        {"skip", [](auto&, auto& p) { p.Skip(); }, {{true, TimelineStopReason::Skip}}},
        {"skip keeps a set reason",
         [](auto&, auto& p) {
             // Skip supplies its own reason only where none is set, so the Cancel written here has
             // to survive it.
             p.stopReason = TimelineStopReason::Cancel;
             p.Skip();
         },
         {{true, TimelineStopReason::Cancel}}},
        {"cancel overwrites",
         [](auto&, auto& p) {
             // The opposite of the case above: Cancel replaces whatever reason is already there.
             p.stopReason = TimelineStopReason::Skip;
             p.Cancel();
         },
         {{true, TimelineStopReason::Cancel}}},
        {"play over a running scene",
         [](auto& t, auto& p) { p.Play(t.Plain(2), nullptr, nullptr); },
         {{true, TimelineStopReason::None}},
         false},
    };
    for (const auto& c : cases) {
        stops.clear();
        Player().Play(Plain(2), nullptr, Recorder());
        // One frame first, so that each action meets a scene that is already under way.
        Tick(kFrame);
        c.act(*this, Player());
        EXPECT_EQ(stops, c.expected) << c.name;
        EXPECT_EQ(Player().IsFinished(), c.finished) << c.name;
        // The last case leaves its second scene running; this ends it. It follows the checks, so
        // it cannot disturb the calls they compare.
        Player().Stop();
    }
}

// The marker starts at 1.0 s in a scene of 2 s. The first check, at 1.2 s, lies between the two,
// and the second, at 2.2 s, lies past both.
TEST_F(TimelineManagerTest, AFinishMarkerReportsEarlyAndTheTimelineRunsOnToItsRealEnd) {
    auto finish = std::make_shared<FinishTimelineClip>();
    auto tl = TimelineOf({TrackOf(std::make_shared<FinishTimelineTrack>(), {{1.0, 1.5, "finish", finish}}),
                          TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 2, "c", std::make_shared<KeyClip>()}})});
    Player().Play(tl, nullptr, Recorder());
    Seconds(1.2);
    // The callback runs twice for one scene, and only realFinish tells the calls apart: false at
    // the marker, true at the end.
    EXPECT_EQ(stops, (std::vector<StopCall>{{false, TimelineStopReason::Success}}));
    // Finished and playing hold together between marker and end, so neither flag can be derived
    // from the other.
    EXPECT_TRUE(Player().IsFinished());
    EXPECT_TRUE(Player().IsPlaying());
    Seconds(1.0);
    EXPECT_EQ(stops, (std::vector<StopCall>{{false, TimelineStopReason::Success}, {true, TimelineStopReason::Success}}));
    EXPECT_FALSE(Player().IsPlaying());
}

TEST_F(TimelineManagerTest, AFinishMarkerWaitsForTheTaskLineAndReturnsTheCameraOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool taskLineReady;
        bool needReturnCamera;
        bool taskGoesStraightOn;
        bool reportsEarly;
        bool cameraReturned;
    };
    // Each of the last three rows changes one condition of the first. The camera comes back only
    // when all three allow it, while the early report depends on the task line alone.
    const std::vector<Case> cases = {
        {"returns the camera", true, true, false, true, true},
        {"the next task opens with its own pre-cut-scene", true, true, true, true, false},
        {"the clip keeps the camera", true, false, false, true, false},
        {"no task line yet", false, true, false, false, false},
    };
    for (const auto& c : cases) {
        stops.clear();
        int returned = 0;
        FinishTimelineBehaviour::TaskLineReady = [&] { return c.taskLineReady; };
        // Negated: a task that goes straight on makes the hook answer false, and the count of
        // returns stays 0.
        FinishTimelineBehaviour::ShouldReturnCamera = [&] { return !c.taskGoesStraightOn; };
        FinishTimelineBehaviour::ApplyReturnCamera = [&] { ++returned; };
        auto finish = std::make_shared<FinishTimelineClip>();
        finish->template_.needReturnCamera = c.needReturnCamera;
        Player().Play(TimelineOf({TrackOf(std::make_shared<FinishTimelineTrack>(), {{0.5, 1.0, "finish", finish}})}, 2),
                      nullptr, Recorder());
        // 21 frames, which is past the marker's start at 0.5 s but well before the end of the
        // scene.
        Seconds(0.7);
        EXPECT_EQ(stops.size(), c.reportsEarly ? 1u : 0u) << c.name;
        EXPECT_EQ(returned, c.cameraReturned ? 1 : 0) << c.name;
        Seconds(1.5);
        // An assertion that leaves the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(stops.empty()) << c.name;
        EXPECT_TRUE(stops.back().realFinish) << c.name;
    }
}

// Differs from playing over a running scene, where the old callback still gets a real finish with
// reason None. Over a held scene the old callback hears nothing.
TEST_F(TimelineManagerTest, AHeldSceneKeepsItsTimeAndPlayOverItDropsItsCallbacksUncalled) {
    Player().Play(Plain(2), nullptr, Recorder());
    Seconds(0.5);
    // With an argument IsPlaying sets the state; without one it reads it.
    Player().IsPlaying(false);
    const double held = Player().Director()->time;
    // Twice the time the scene has left, so a hold that leaked would end the scene and show up in
    // stops.
    Seconds(3);
    EXPECT_DOUBLE_EQ(Player().Director()->time, held);
    EXPECT_TRUE(stops.empty());
    std::vector<StopCall> second;
    Player().Play(Plain(1), nullptr, [&](engine::PlayableDirector*, bool real, TimelineStopReason r) {
        second.push_back({real, r});
    });
    Seconds(1.5);
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(second, (std::vector<StopCall>{{true, TimelineStopReason::Success}}));
}

// The scene is run for 1 s in all, half of its length, so a changed time can only come from the
// hold or the resume and not from the end.
TEST_F(TimelineManagerTest, PauseTimelineHoldsTimeOnlyWhileInPlayingTime) {
    Player().Play(Plain(2), nullptr, Recorder());
    Seconds(0.5);
    Player().PauseTimeline();
    const double t = Player().Director()->time;
    Seconds(1);
    EXPECT_DOUBLE_EQ(Player().Director()->time, t);
    Player().ResumeTimeline();
    Seconds(0.5);
    EXPECT_GT(Player().Director()->time, t);
}

// The next scene is started from inside the stop of the first. Whatever the stop still does after
// its callbacks must leave the new asset, callback and flags alone.
TEST_F(TimelineManagerTest, AStopCallbackThatPlaysTheNextSceneKeepsIt) {
    auto next = Plain(1);
    int nextStops = 0;
    Player().Play(Plain(1), nullptr, [&](engine::PlayableDirector*, bool, TimelineStopReason) {
        Player().Play(next, nullptr, [&](engine::PlayableDirector*, bool, TimelineStopReason) { ++nextStops; });
    });
    // The first scene ends at about 1 s, which leaves the second roughly halfway through its own
    // second when it is checked.
    Seconds(1.5);
    EXPECT_EQ(Player().Director()->playableAsset, next);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(Player().IsFinished());
    Seconds(1.5);
    EXPECT_EQ(nextStops, 1);
}

// The expected strings are the visibility calls in order, one when the scene starts and one when
// it stops. Ids 7, 3, 7 come out as "only 3 7", sorted and without the duplicate.
TEST_F(TimelineManagerTest, CharactersOfTheSceneStayInViewAndTheRestFade) {
    struct Case {
        std::vector<int32_t> npcs;
        bool lastFurniture;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{}, true, {"all out", "all in"}},
        {{7, 3, 7}, true, {"only 3 7", "only 3 7"}},
        {{7}, false, {"only 7"}},  // mid pick-one-of-three: left as they are
    };
    for (const auto& c : cases) {
        world.calls.clear();
        world.lastFurniture = c.lastFurniture;
        auto npcTrack = std::make_shared<KindTrack>(CutsceneKind::NpcTrack);
        for (int32_t id : c.npcs) npcTrack->clips.push_back({0, 1, "npc", std::make_shared<KindClip>(CutsceneKind::NpcClip, id)});
        // Characters inside a group are not the scene's own.
        auto group = std::make_shared<engine::GroupTrack>();
        // If the search went into groups, id 99 would turn "all out" in the first case into a call
        // that names it.
        group->childTracks.push_back(
            TrackOf(std::make_shared<KindTrack>(CutsceneKind::NpcTrack), {{0, 1, "npc", std::make_shared<KindClip>(CutsceneKind::NpcClip, 99)}}));
        Player().Play(TimelineOf({npcTrack, group}), nullptr, nullptr);
        Seconds(1.5);
        EXPECT_EQ(world.calls, c.expected);
        EXPECT_TRUE(Player().GetTimelineNpc().empty());
    }
}

TEST_F(TimelineManagerTest, PreparationRegistersOnePackAndTheStopReleasesIt) {
    auto clip = std::make_shared<KeyClip>();
    // Two different keys, hence the pack length of 2 checked below.
    clip->keys = {"Assets/Cut/A.txt", "Assets/Cut/B.txt"};
    auto tl = TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 1, "c", clip}})});
    // Fixes the counter so that the ids can be written out: the first preparation takes 41 and the
    // second 42.
    TimelineAnalyzer::SetNextInstanceIdForTests(41);
    Prepare(tl);
    EXPECT_TRUE(Player().IsReady);
    EXPECT_EQ(Player().ActiveTimelineInstanceId(), 41);
    // Owned by the analyzer and gone once the scene is stopped, so the pointer is not used after
    // the second preparation.
    auto* pack = TimelineAnalyzer::GetRequestPack(41);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->Length(), 2);
    EXPECT_EQ(clip->GetTimelineInstanceId(), 41);

    // Preparing again while it plays stops it first and releases its pack.
    Player().Play(tl, nullptr, Recorder());
    Seconds(0.2);
    Prepare(tl);
    EXPECT_EQ(stops, (std::vector<StopCall>{{true, TimelineStopReason::None}}));
    EXPECT_EQ(TimelineAnalyzer::GetRequestPack(41), nullptr);
    EXPECT_NE(TimelineAnalyzer::GetRequestPack(42), nullptr);
    // This time the scene runs to its natural end, which must release pack 42 just as the forced
    // stop released 41.
    Player().Play(tl, nullptr, nullptr);
    Seconds(1.5);
    EXPECT_EQ(TimelineAnalyzer::RequestPackCount(), 0u);
    EXPECT_EQ(Player().ActiveTimelineInstanceId(), -1);
}

TEST_F(TimelineManagerTest, AFaultedPreparationLeavesNothingRegistered) {
    auto clip = std::make_shared<KeyClip>();
    clip->throwOnCollect = true;
    auto t = Player().PrepareAssetsAsync(TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 1, "c", clip}})}));
    // Completed covers failure as well; the next check tells a fault from a success.
    ASSERT_TRUE(FramesUntil([&] { return t.IsCompleted(); }));
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_FALSE(Player().IsReady);
    EXPECT_EQ(TimelineAnalyzer::RequestPackCount(), 0u);
}

struct ThrowingModule : TrackModuleBase {
    int stops = 0;
    void OnStop() override {
        // Counted before the throw, so the call is still recorded when the method leaves by
        // exception.
        ++stops;
        throw std::runtime_error("module fault");
    }
};

TEST_F(TimelineManagerTest, ThrowingStopCallbacksAndModulesStillReleaseRestoreAndStopSubTimelines) {
    auto& module = Player().GetTrackModule<ThrowingModule>();
    // A second request returns the same module, so the count read through this reference is that
    // of the module the player stops.
    EXPECT_EQ(&Player().GetTrackModule<ThrowingModule>(), &module);
    // Lasts 5 s and is stopped after half a second, so it cannot have ended by itself when
    // RunningCount is checked.
    auto sub = TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 5, "s", std::make_shared<KeyClip>()}})});
    auto tl = TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 3, "c", std::make_shared<KeyClip>()}})});
    Prepare(tl);
    const int32_t id = Player().ActiveTimelineInstanceId();
    int laterCallbacks = 0;
    Player().Play(tl, nullptr, [](engine::PlayableDirector*, bool, TimelineStopReason) {
        throw std::runtime_error("callback fault");
    });
    // A second listener, there to show that the throw of the first does not cut off the rest.
    Player().OnStopEvent.push_back([&](engine::PlayableDirector*, bool, TimelineStopReason) { ++laterCallbacks; });
    FreedomTimelinePlayable::Instance().play(sub, id, 2, 0);
    FreedomTimelinePlayable::Instance().setStopLoop(0, false);
    Seconds(0.5);
    // Drops the call made at the start, so that only what the stop does is compared.
    world.calls.clear();
    Player().Stop();
    // From here each check covers one duty of the stop that an escaping exception would have
    // skipped. The two log checks show that the faults are caught but not swallowed silently.
    EXPECT_EQ(module.stops, 1);
    EXPECT_EQ(laterCallbacks, 1);
    EXPECT_EQ(TimelineAnalyzer::GetRequestPack(id), nullptr);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"all in"}));
    EXPECT_EQ(FreedomTimelinePlayable::Instance().RunningCount(), 0u);
    EXPECT_EQ(FreedomTimelinePlayable::Instance().PendingRepeatCount(), 0u);
    EXPECT_TRUE(log_.Contains("callback fault"));
    EXPECT_TRUE(log_.Contains("module fault"));
    EXPECT_FALSE(Player().IsPlaying());
}

}  // namespace timeline_manager_test
}  // namespace
}  // namespace story
