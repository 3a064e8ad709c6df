// The director's graph: clip instances get their own behaviours, start,
// per-frame and pause calls at the right times, nested timelines play in
// step, the end and Stop raise stopped, and a stop from inside a callback
// ends the step without touching the dropped graph. A control clip drives
// the time-controlled components of the object its exposed name resolves to.

#include "engine/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"

namespace engine {
namespace {
namespace timeline_test {

// The running fixture's log. It is set in SetUp and null again after TearDown, so the behaviours
// and clocks below may only be called in between.
std::vector<std::string>* g_timelineTestLog = nullptr;

// Logs its start, pause and destroy calls by name. Frames are only counted, so the compared logs
// stay free of one entry per evaluation.
struct TimelineTestBehaviour : PlayableBehaviour {
    std::string name;
    std::function<void()> onPlay;
    int frames = 0;
    void OnBehaviourPlay(Playable& p, const FrameData&) override {
        // Local time goes in as whole tenths, cut off rather than rounded: 0.5 logs @5 and 0.25
        // logs @2.
        g_timelineTestLog->push_back("play " + name + " @" + std::to_string(static_cast<int>(p.time * 10)));
        if (onPlay) onPlay();
    }
    void ProcessFrame(Playable&, const FrameData&) override { ++frames; }
    void OnBehaviourPause(Playable&, const FrameData& info) override {
        // The suffix shows why the clip ended: "ran out" for Paused, "left" for Playing, with "
        // done" added when the director's time had reached its duration.
        g_timelineTestLog->push_back("pause " + name + (info.effectivePlayState == PlayState::Paused ? " ran out" : " left") +
                                     (info.rootDone ? " done" : ""));
    }
    void OnPlayableDestroy(Playable&) override { g_timelineTestLog->push_back("destroy " + name); }
};

// Keeps each behaviour it makes, in build order, so a test can still read an instance's frame
// count after the graph that ran it is dropped.
struct TimelineTestClip : PlayableAsset {
    TimelineTestBehaviour template_;
    std::vector<std::shared_ptr<TimelineTestBehaviour>> made;
    std::shared_ptr<Playable> CreatePlayable(PlayableGraph& graph, GameObject*) override {
        // Name and onPlay are copied from the template, so a hook must be set on the template
        // before the graph is built. The frame count belongs to each copy alone.
        auto b = std::make_shared<TimelineTestBehaviour>(template_);
        made.push_back(b);
        return graph.Create(b);
    }
};

std::shared_ptr<TimelineTestClip> Clip(const std::string& name) {
    auto c = std::make_shared<TimelineTestClip>();
    c->template_.name = name;
    return c;
}

class TimelineDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameDriver::Reset();
        g_timelineTestLog = &log;
        go = GameObject::Create("director");
        director = go->AddComponent<PlayableDirector>();
        director->stopped.push_back([this](PlayableDirector*) { log.push_back("stopped"); });
    }
    void TearDown() override {
        // Destroyed while the log pointer is still set, since hooks called by a graph dropped here
        // write to it.
        Object::DestroyImmediate(go);
        g_timelineTestLog = nullptr;
        FrameDriver::Reset();
    }
    std::vector<std::string> log;
    GameObject* go = nullptr;
    PlayableDirector* director = nullptr;
};

// The clips sit under a group, so this also covers collecting tracks through a parent that is no
// output itself. A clip's start belongs to it and its end does not: at 1.0 a is paused and b
// starts in the same step, the pause first.
TEST_F(TimelineDirectorTest, ClipsStartRunAndPauseInsideTheirIntervalsAndTheEndStops) {
    auto a = Clip("a"), b = Clip("b");
    auto track = std::make_shared<TrackAsset>();
    track->clips = {{0.5, 1.0, "a", a}, {1.0, 2.0, "b", b}};
    auto group = std::make_shared<GroupTrack>();
    group->childTracks.push_back(track);
    auto tl = std::make_shared<TimelineAsset>();
    tl->rootTracks.push_back(group);
    director->playableAsset = tl;
    director->Play();
    // No fixed duration is set, so the length is the latest clip end, 2.0.
    EXPECT_DOUBLE_EQ(director->duration, 2.0);
    for (int i = 0; i < 5; ++i) director->Evaluate(0.25);  // 0.25 .. 1.25
    EXPECT_EQ(log, (std::vector<std::string>{"play a @0", "pause a ran out", "play b @0"}));
    director->Evaluate(1.0);  // 2.25: past the end
    EXPECT_EQ(log.back(), "stopped");
    // The log ends with pause b, destroy a, destroy b, stopped, so these checks count back from
    // its end. Pause calls come before the destroy calls, and stopped is raised last.
    EXPECT_EQ(log[log.size() - 2], "destroy b");
    EXPECT_EQ(log[log.size() - 4], "pause b ran out done");
    EXPECT_FALSE(director->isPlaying());
    // The step that reaches 1.0 pauses a without giving it another frame.
    EXPECT_EQ(a->made[0]->frames, 2);  // 0.5 and 0.75
}

// Separates a clip that is left from one that runs out: neither pause here comes from a step
// passing the clip's end, so both log "left".
TEST_F(TimelineDirectorTest, ASeekOrAStopWhilePlayingLeavesAClipPlayingAndTheDropDestroysEachOnce) {
    auto a = Clip("a"), b = Clip("b");
    auto track = std::make_shared<TrackAsset>();
    track->clips = {{0, 1, "a", a}, {1, 2, "b", b}};
    auto tl = std::make_shared<TimelineAsset>();
    tl->rootTracks.push_back(track);
    tl->fixedDuration = 3;
    director->playableAsset = tl;
    director->Play();
    director->Evaluate(0.5);
    director->time = 1.5;  // a seek over the end of a
    // A zero step moves no time but still applies the seek: 1.5 is outside a and 0.5 into b, hence
    // "play b @5".
    director->Evaluate(0);
    director->Stop();
    EXPECT_EQ(log, (std::vector<std::string>{"play a @5", "pause a left", "play b @5", "pause b left", "destroy a",
                                             "destroy b", "stopped"}));
}

// Two clips share one asset, and each build makes a behaviour per clip, so two builds give four.
// Entries 2 and 3 are the second build's pair and must be different objects.
TEST_F(TimelineDirectorTest, EachBuildCopiesTheTemplateAndSpeedZeroHoldsTime) {
    auto a = Clip("a");
    auto track = std::make_shared<TrackAsset>();
    track->clips = {{0, 1, "a", a}, {1, 2, "a2", a}};
    auto tl = std::make_shared<TimelineAsset>();
    tl->rootTracks.push_back(track);
    director->playableAsset = tl;
    director->RebuildGraph();
    director->RebuildGraph();
    ASSERT_EQ(a->made.size(), 4u);
    EXPECT_NE(a->made[2], a->made[3]);
    director->SetSpeed(0);
    // The step is scaled by the speed, 0.5 * 0, so the time stays at 0.
    director->Evaluate(0.5);
    EXPECT_DOUBLE_EQ(director->time, 0);
}

// The control clip names no source object, yet its timeline is still built, as hasSourceObject
// defaults to true.
TEST_F(TimelineDirectorTest, NestedTimelinesPlayAtTheirLocalTimeInsideTheControlClip) {
    auto inner = Clip("inner");
    auto innerTrack = std::make_shared<TrackAsset>();
    innerTrack->clips = {{0.5, 5.0, "inner", inner}};
    auto nested = std::make_shared<TimelineAsset>();
    nested->rootTracks.push_back(innerTrack);
    auto control = std::make_shared<ControlPlayableAsset>();
    control->timeline = nested;
    auto outer = std::make_shared<ControlTrack>();
    outer->clips = {{1.0, 3.0, "control", control}};
    auto tl = std::make_shared<TimelineAsset>();
    tl->rootTracks.push_back(outer);
    // Longer than the control clip, so 3.25 lies past the clip but before the director's end and
    // the last pause carries no " done".
    tl->fixedDuration = 4;
    director->playableAsset = tl;
    director->Play();
    // 1.25 is 0.25 into the nested timeline, before the inner clip's start at 0.5, so nothing is
    // logged yet.
    director->Evaluate(1.25);
    EXPECT_TRUE(log.empty());
    director->Evaluate(0.5);  // 1.75: 0.75 into the nested timeline
    // 0.75 nested minus the inner start of 0.5 is 0.25 local, logged as @2.
    EXPECT_EQ(log, (std::vector<std::string>{"play inner @2"}));
    director->Evaluate(1.5);  // 3.25: the control clip is over, so is the nested one
    // The inner clip's own end would be at outer time 6.0; the control clip's end at 3.0 cuts it
    // short.
    EXPECT_EQ(log.back(), "pause inner ran out");
}

// Both clips start at 0 and the stopper comes first, so its hook drops the graph while "later" is
// still waiting in the same step.
TEST_F(TimelineDirectorTest, AStopOrANewAssetFromInsideACallbackEndsTheStep) {
    auto later = Clip("later");
    // Variant 0 stops the director from the hook; variant 1 gives it another asset and rebuilds.
    for (int variant = 0; variant < 2; ++variant) {
        log.clear();
        auto stopper = Clip("stopper");
        auto tl = std::make_shared<TimelineAsset>();
        auto track = std::make_shared<TrackAsset>();
        track->clips = {{0, 1, "stopper", stopper}, {0, 1, "later", later}};
        tl->rootTracks.push_back(track);
        if (variant == 0) {
            stopper->template_.onPlay = [this] { director->Stop(); };
        } else {
            auto next = std::make_shared<TimelineAsset>();
            stopper->template_.onPlay = [this, next] {
                director->playableAsset = next;
                director->RebuildGraph();
            };
        }
        director->playableAsset = tl;
        // Set back so that both variants start the stopper at 0.1, logged as @1, wherever the
        // previous pass left the time.
        director->time = 0;
        director->Play();
        director->Evaluate(0.1);
        // The stopper's own instance gets its pause call from the drop; "later" never starts,
        // and both are destroyed with the dropped graph.
        std::vector<std::string> expected{"play stopper @1", "pause stopper left", "destroy stopper", "destroy later"};
        // Replacing the graph drops the old one with the same pause and destroy calls but raises
        // no stopped.
        if (variant == 0) expected.push_back("stopped");
        EXPECT_EQ(log, expected) << variant;
        // Comes after the comparison, so whatever it logs is not part of the expected list; the
        // next pass clears the log.
        director->Stop();
    }
}

// Records its calls as "<name> start", "<name> @<tenths>", "<name> stop".
struct TimelineTestClock : Component, ITimeControl {
    std::string name;
    void OnControlTimeStart() override { g_timelineTestLog->push_back(name + " start"); }
    void OnControlTimeStop() override { g_timelineTestLog->push_back(name + " stop"); }
    void SetTime(double t) override {
        // Adding 0.5 before the cast rounds to the nearest tenth, unlike the behaviour's log, so a
        // time just under 0.5 still reads @5.
        g_timelineTestLog->push_back(name + " @" + std::to_string(static_cast<int>(t * 10 + 0.5)));
    }
};

TEST_F(TimelineDirectorTest, AControlClipDrivesItsSourceObjectsClocksInSearchOrder) {
    GameObject* source = GameObject::Create("source");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(source->transform(), false);
    child->SetActive(false);  // inactive ones are driven too
    source->AddComponent<TimelineTestClock>()->name = "root";
    child->AddComponent<TimelineTestClock>()->name = "child";
    GameObject* other = GameObject::Create("other");
    // Bound to "src" first and then replaced, so any line naming it in the log would mean the old
    // binding was still in use.
    other->AddComponent<TimelineTestClock>()->name = "other";

    struct Case {
        std::string sourceName;
        bool updateTimeControl;
        std::vector<std::string> expected;
    };
    // The clip runs from 0.5 to 1.75 and the steps land on 0.5, 1.0, 1.5 and 2.0. That gives local
    // times 0, 0.5 and 1.0, then the stop. At each step the parent's clock is called before the
    // child's.
    const std::vector<Case> cases = {
        {"src",
         true,
         {"root start", "child start", "root @0", "child @0", "root @5", "child @5", "root @10", "child @10", "root stop",
          "child stop"}},
        {"missing", true, {}},  // a name without a reference controls nothing
        {"", true, {}},
        {"src", false, {}},
    };
    director->SetReferenceValue("src", other);
    director->SetReferenceValue("src", source);  // a second set replaces the first
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sourceName + (c.updateTimeControl ? " on" : " off"));
        log.clear();
        auto control = std::make_shared<ControlPlayableAsset>();
        control->sourceObject = c.sourceName;
        control->updateTimeControl = c.updateTimeControl;
        auto track = std::make_shared<ControlTrack>();
        track->clips = {{0.5, 1.75, "control", control}};
        auto tl = std::make_shared<TimelineAsset>();
        tl->rootTracks.push_back(track);
        tl->fixedDuration = 3;
        director->playableAsset = tl;
        // Play builds only when there is no graph, so the new asset is built explicitly; the
        // source name is resolved during that build.
        director->RebuildGraph();
        director->Play();
        for (int i = 0; i < 4; ++i) director->Evaluate(0.5);  // 0.5 .. 2.0
        director->Stop();
        // Leaves only the clock calls, so the cases that control nothing can expect an empty log.
        std::erase(log, "stopped");
        EXPECT_EQ(log, c.expected);
    }
    Object::DestroyImmediate(source);
    Object::DestroyImmediate(other);
}

// The valid flag tells a name that was never set from one whose object is gone: both read back as
// null, but only the second is still valid. Clearing the name removes it.
TEST_F(TimelineDirectorTest, TheReferenceTableNamesObjectsUntilClearedOrRemoved) {
    GameObject* a = GameObject::Create("a");
    bool valid = false;
    EXPECT_EQ(director->GetReferenceValue("a", &valid), nullptr);
    EXPECT_FALSE(valid);
    director->SetReferenceValue("a", a);
    EXPECT_EQ(director->GetReferenceValue("a", &valid), a);
    EXPECT_TRUE(valid);
    Object::DestroyImmediate(a);
    EXPECT_EQ(director->GetReferenceValue("a", &valid), nullptr);  // gone: no dangling object
    EXPECT_TRUE(valid);
    director->ClearReferenceValue("a");
    director->GetReferenceValue("a", &valid);
    EXPECT_FALSE(valid);
}

// The clocks are found when the graph is built, so one of them can disappear while the clip still
// holds its entry.
TEST_F(TimelineDirectorTest, AClockRemovedWhileItsClipPlaysIsNoLongerCalled) {
    GameObject* source = GameObject::Create("source");
    source->AddComponent<TimelineTestClock>()->name = "gone";
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(source->transform(), false);
    child->AddComponent<TimelineTestClock>()->name = "kept";
    director->SetReferenceValue("src", source);
    auto control = std::make_shared<ControlPlayableAsset>();
    control->sourceObject = "src";
    auto track = std::make_shared<ControlTrack>();
    track->clips = {{0, 2, "control", control}};
    auto tl = std::make_shared<TimelineAsset>();
    tl->rootTracks.push_back(track);
    director->playableAsset = tl;
    director->Play();
    director->Evaluate(0.5);
    // Only the component is destroyed; the source object and its child stay, so "kept" must go on
    // being driven.
    Object::DestroyImmediate(source->GetComponent<TimelineTestClock>());
    director->Evaluate(0.5);
    director->Stop();
    // After the removal "gone" gets neither a time nor a stop, while "kept" gets @10 and its stop
    // before the director raises stopped.
    EXPECT_EQ(log, (std::vector<std::string>{"gone start", "kept start", "gone @5", "kept @5", "kept @10", "kept stop",
                                             "stopped"}));
    Object::DestroyImmediate(source);
}

}  // namespace timeline_test
}  // namespace
}  // namespace engine
