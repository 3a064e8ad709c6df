/*
 * Drives the real TimelineManager one frame at a time, with the clock and the story world replaced
 * by members of the fixture. A test builds a timeline from the small clips through TrackOf and
 * TimelineOf, loads its assets with Prepare, plays it through Player and advances it with Tick.
 * Requests to the world end up as strings in RecordingWorld::calls. The player, the analyzer, the
 * language manager and several hooks are static, so SetUp and TearDown reset them around each
 * test.
 */
#pragma once
// Test support for the cut-scene player: small clip and track kinds of the
// kinds the player reads (characters, end-pause dialogs, three-in-one,
// clips with asset keys), a story world that records what the player asks
// of it, and a fixture with a real asset package, a fresh registry and a
// manual frame clock.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/requests/testing/requests_fixture.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_language.h"
#include "story/timeline/timeline_manager.h"

namespace story::testing {

struct RecordingBehaviour : engine::PlayableBehaviour {
    std::function<void()> onPlay;
    void OnBehaviourPlay(engine::Playable&, const engine::FrameData&) override {
        // An empty callback is allowed, which is how KindClip uses this behaviour.
        if (onPlay) onPlay();
    }
};

// A clip that needs asset keys; it may throw while its keys are collected.
class KeyClip : public AddressableClip {
public:
    std::vector<std::string> keys;
    bool throwOnCollect = false;
    std::function<void()> onPlay;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        auto b = std::make_shared<RecordingBehaviour>();
        // The callback is copied when the playable is created, so a test must set it on the clip
        // before the timeline is played; a later change does not reach this behaviour.
        b->onPlay = onPlay;
        return graph.Create(b);
    }
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& out) override {
        // Thrown straight out of the call and not through a returned task, and before out is
        // touched, so a failing clip contributes none of its keys.
        if (throwOnCollect) throw std::runtime_error("clip cannot name its assets");
        out.insert(out.end(), keys.begin(), keys.end());
        return {};
    }
};

class KindClip : public engine::PlayableAsset, public ICutsceneKind {
public:
    KindClip(CutsceneKind k, int32_t npc = 0) : kind(k), npc(npc) {}
    CutsceneKind kind;
    int32_t npc;
    CutsceneKind cutsceneKind() const override { return kind; }
    int32_t npcName() const override { return npc; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<RecordingBehaviour>());
    }
};

class EndPauseDialogClip : public KindClip, public IEndPauseClip {
public:
    explicit EndPauseDialogClip(bool endPause) : KindClip(CutsceneKind::DialogClip), endPause(endPause) {}
    bool endPause;
    // Stays -1 until SetPausedId is called, which lets a test tell whether the clip was handed an
    // id.
    int32_t pausedId = -1;
    bool isEndPause() const override { return endPause; }
    void SetPausedId(int32_t id) override { pausedId = id; }
};

class KindTrack : public AddressableTrack, public ICutsceneKind {
public:
    explicit KindTrack(CutsceneKind k) : kind(k) {}
    CutsceneKind kind;
    CutsceneKind cutsceneKind() const override { return kind; }
};

inline std::shared_ptr<engine::TrackAsset> TrackOf(std::shared_ptr<engine::TrackAsset> track,
                                                   std::vector<engine::TimelineClip> clips) {
    // Replaces the clips the track already had; it does not append to them.
    track->clips = std::move(clips);
    return track;
}

inline std::shared_ptr<engine::TimelineAsset> TimelineOf(std::vector<std::shared_ptr<engine::TrackAsset>> tracks,
                                                         double duration = -1, std::string name = "T") {
    auto tl = std::make_shared<engine::TimelineAsset>();
    tl->name = std::move(name);
    tl->rootTracks = std::move(tracks);
    tl->fixedDuration = duration;
    return tl;
}

class RecordingWorld : public ITimelineWorld {
public:
    bool CanDirectNpcs() const override { return true; }
    void ShowOnlyNpcs(const std::set<int32_t>& keep, float) override {
        // The set is ordered, so keeping 7 and 3 is recorded as "only 3 7", and an empty set as
        // just "only". The fade time is not recorded.
        std::string s = "only";
        for (int32_t id : keep) s += " " + std::to_string(id);
        calls.push_back(s);
    }
    void FadeAllNpcs(bool fadeIn, float) override { calls.push_back(fadeIn ? "all in" : "all out"); }
    bool isLastFurniture() const override { return lastFurniture; }
    bool lastFurniture = true;
    std::vector<std::string> calls;
};

class CutsceneTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddBundle("cuts", {{"Assets/Cut/A.txt", "a"}, {"Assets/Cut/B.txt", "b"}});
        AddPackageContent();
        Open();
        Global::FrameClock::Set(&clock);
        // Static state left over from an earlier test in the same process would otherwise show up
        // in this one.
        TimelineAnalyzer::ResetForTests();
        TimelineLanguageManager::ResetForTests();
        TimelineManager::SetWorld(&world);
        // The task line is up unless a test says otherwise.
        FinishTimelineBehaviour::TaskLineReady = [] { return true; };
    }
    void TearDown() override {
        // The player was given the address of a fixture member, so the pointer is taken back
        // before the fixture is destroyed.
        TimelineManager::SetWorld(nullptr);
        FinishTimelineBehaviour::TaskLineReady = nullptr;
        FinishTimelineBehaviour::ShouldReturnCamera = nullptr;
        FinishTimelineBehaviour::ApplyReturnCamera = nullptr;
        // Singletons are dropped while the frame clock is still installed, so one that reads the
        // time on its way out still finds it.
        Global::Singleton::ResetForTests();
        TimelineAnalyzer::ResetForTests();
        TimelineLanguageManager::ResetForTests();
        Global::FrameClock::Set(nullptr);
        RequestsTest::TearDown();
    }
    // More of the package, before it opens.
    virtual void AddPackageContent() {}
    TimelineManager& Player() { return TimelineManager::Get(); }
    // One frame of dt seconds: the clock, timers, the player and the sub-timelines.
    void Tick(float dt) {
        // The clock moves first so that timers and players see the new time. Posted work runs
        // last, so whatever the steps post is carried out within the same frame.
        clock.Advance(dt);
        Core::Manager::TimeManager::Instance()->Update();
        Player().Step(dt);
        // The check keeps Tick from touching the sub-timeline player in tests that have not
        // created it.
        if (Global::Singleton::IsCreateInstance<FreedomTimelinePlayable>()) FreedomTimelinePlayable::Instance().Step(dt);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
    }
    void Prepare(const std::shared_ptr<engine::TimelineAsset>& tl) {
        auto t = Player().PrepareAssetsAsync(tl);
        // ASSERT_TRUE leaves only this function when the preparation does not complete; the
        // calling test goes on with its next statement.
        ASSERT_TRUE(FramesUntil([&] { return t.IsCompleted(); }, 50));
        t.Result();
    }
    // The address of this clock is installed globally in SetUp and withdrawn in TearDown, so code
    // that asks for the time depends on the fixture being alive.
    Global::ManualFrameClock clock;
    RecordingWorld world;
};

}  // namespace story::testing
