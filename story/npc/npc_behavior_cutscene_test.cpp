// The behaviour cut-scenes on their director pool: handles, tombstones,
// free slots reused last-in first-out, clears while loading, and packs.

#include <gtest/gtest.h>

#include <map>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "storyworld/world/npc_behaviour_hooks.h"

namespace story {
namespace {

using Load = NPCBehaviorManager::TimelineLoad;

// Puts the behaviour manager on a small world and lets the test decide when a load ends. results
// records what the start callbacks report and stops records the stop callbacks, both in call
// order.
class NpcBehaviorCutsceneTest : public testing::CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        world = engine::GameObject::Create("World");
        engine::GameObject::Create("Root")->transform()->SetParent(world->transform(), false);
        b().worldRoot = [this] { return world->transform()->GetChild(0); };
        // The task comes from the test's own source, so the manager waits until Finish sets a
        // result.
        b().loadTimeline = [this](const std::string& key) { return loads[key].Task(); };
        b().OnEnterHomeScene();
        ASSERT_TRUE(b().isEnable());
    }
    void TearDown() override {
        // The manager is a singleton and outlives the fixture, while its hooks capture this, so it
        // is reset while the members still exist.
        b().Reset();
        CutsceneTest::TearDown();
    }
    static NPCBehaviorManager& b() { return NPCBehaviorManager::Instance(); }
    // Builds a timeline with one track and one clip that lasts the given seconds; keys are handed
    // to that clip.
    std::shared_ptr<engine::TimelineAsset> Plain(double seconds, std::vector<std::string> keys = {}) {
        auto clip = std::make_shared<testing::KeyClip>();
        clip->keys = std::move(keys);
        return testing::TimelineOf({testing::TrackOf(std::make_shared<engine::TrackAsset>(), {{0, seconds, "c", clip}})});
    }
    // Starts key; its load finishes when the test completes loads[key].
    int32_t Play(const std::string& key) {
        // The fresh source must be in place before the call below, which asks loadTimeline for its
        // task. Replacing it later would cut the manager off from the result.
        loads[key] = {};
        return b().PlayTimeline(key, [this, key](bool ok) { results.push_back(key + (ok ? " ok" : " failed")); },
                                [this, key] { stops.push_back(key); });
    }
    // Completes the load, then runs frames until no load is pending, with a limit of 50; the
    // condition covers other keys' loads as well.
    void Finish(const std::string& key, std::shared_ptr<engine::TimelineAsset> tl) {
        loads[key].SetResult(Load{std::move(tl), nullptr});
        FramesUntil([&] { return b().PendingLoads() == 0; }, 50);
    }
    void Step(double s) {
        // Adding 0.5 rounds to the nearest frame: 1.2 seconds give 36.5, cut to 36 updates of 1/30
        // second.
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) b().Update(1.0 / 30);
    }
    engine::GameObject* world = nullptr;
    std::map<std::string, Framework::Tasks::TaskCompletionSource<Load>> loads;
    std::vector<std::string> results, stops;
};

TEST_F(NpcBehaviorCutsceneTest, HandlesTombstonesAndLastFreedSlotsFirst) {
    const int32_t a = Play("A"), c = Play("B");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(b().DirectorCount(), 2u);
    b().StopTimeline(c);  // still loading: a tombstone
    Finish("A", Plain(1));
    // The timeline is valid, yet the start reports a failure because the handle was stopped before
    // it arrived.
    Finish("B", Plain(1));
    EXPECT_EQ(results, (std::vector<std::string>{"A ok", "B failed"}));
    EXPECT_GE(b().getTimelineTime(a), 0);
    EXPECT_EQ(b().getTimelineTime(c), -1);
    EXPECT_TRUE(stops.empty()) << "a start that fails calls no stop callback";

    const int32_t d = Play("C");  // takes B's freed director
    EXPECT_EQ(b().DirectorCount(), 2u);
    Finish("C", Plain(1));
    b().StopTimeline(a);
    EXPECT_EQ(stops, (std::vector<std::string>{"A"}));
    EXPECT_EQ(b().getTimelineTime(a), -1);
    // The natural end frees the slot too.
    Step(1.2);
    // The 36 updates run past C's one second, so its stop callback comes without a call of
    // StopTimeline.
    EXPECT_EQ(stops, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(b().getTimelineTime(d), -1);
    // Both directors are free at this point, so D and E take them and F is the first to need a
    // third.
    Play("D");
    Play("E");
    EXPECT_EQ(b().DirectorCount(), 2u) << "freed slots are reused before a new director is made";
    Play("F");
    EXPECT_EQ(b().DirectorCount(), 3u);
    // A null timeline makes these starts fail, so none of them is still loading when the world
    // switches.
    for (const char* key : {"D", "E", "F"}) Finish(key, nullptr);
    // The world's switch, through the engine hooks, empties the pool.
    NPCBehaviorManager::InstallEngineHooks();
    storyworld::NpcBehaviourHooks::OnSwitchWorldClearData();
    EXPECT_EQ(b().DirectorCount(), 0u);
    storyworld::NpcBehaviourHooks::Reset();
}

// A behaviour cut-scene's director is named after the first character of its
// first character track, not after the smallest id it shows.
TEST_F(NpcBehaviorCutsceneTest, TheDirectorIsNamedAfterTheFirstTracksCharacter) {
    auto track = [](int32_t npc) {
        return testing::TrackOf(std::make_shared<testing::KindTrack>(CutsceneKind::NpcTrack),
                                {{0, 1, "c", std::make_shared<testing::KindClip>(CutsceneKind::NpcClip, npc)}});
    };
    Play("N");
    // 7 comes before 2 so that going by the first track and going by the smallest id give
    // different names.
    Finish("N", testing::TimelineOf({track(7), track(2)}));
    EXPECT_NE(engine::GameObject::Find("npc7"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("npc2"), nullptr);
}

TEST_F(NpcBehaviorCutsceneTest, AFailedOrThrowingStartFreesItsSlotAndReportsFalse) {
    Play("none");
    Finish("none", nullptr);
    // This loader throws from the call itself, before there is a task to wait for.
    b().loadTimeline = [](const std::string&) -> Framework::Tasks::Task<Load> { throw std::runtime_error("no loader"); };
    engine::ScopedLogCapture log;
    const int32_t h = b().PlayTimeline("throws", [this](bool ok) { results.push_back(ok ? "ok" : "failed"); }, nullptr);
    EXPECT_GT(h, 0);
    // The failure is reported before PlayTimeline returns, so no Finish is needed, although the
    // handle is a normal positive one.
    EXPECT_EQ(results, (std::vector<std::string>{"none failed", "failed"}));
    EXPECT_EQ(b().DirectorCount(), 1u) << "one director served both";
}

TEST_F(NpcBehaviorCutsceneTest, ClearsWhileLoadingOrPlayingCancelAndGiveThePacksBack) {
    // The count is shared by the process, so the test compares with its starting value instead of
    // 0.
    const size_t baseline = TimelineAnalyzer::RequestPackCount();
    Play("P");
    // Five seconds keep the cut-scene playing up to the clear, while its one key accounts for the
    // single extra pack.
    Finish("P", Plain(5, {"Assets/Cut/A.txt"}));
    ASSERT_EQ(results, (std::vector<std::string>{"P ok"}));
    EXPECT_EQ(TimelineAnalyzer::RequestPackCount(), baseline + 1);
    Play("L");  // still loading at the clear
    b().OnSwitchWorldClearData();
    EXPECT_EQ(TimelineAnalyzer::RequestPackCount(), baseline) << "the playing cut-scene's pack is back";
    EXPECT_EQ(b().DirectorCount(), 0u);
    Play("N");
    // L's load ends after the clear, when N already has a director in the new pool. L has to
    // report a failure and leave N's slot alone, which the count of 1 below confirms.
    Finish("L", Plain(1));
    EXPECT_EQ(results.back(), "L failed");
    Finish("N", Plain(1));
    EXPECT_EQ(results.back(), "N ok");
    EXPECT_EQ(b().DirectorCount(), 1u) << "the old slot never reached the new pool";

    b().OnExitHomeScene();
    EXPECT_FALSE(b().isEnable());
    EXPECT_EQ(TimelineAnalyzer::RequestPackCount(), baseline);
    // Once the home scene is left, a request is turned down at once with the invalid handle.
    EXPECT_EQ(b().PlayTimeline("X", [](bool) {}, nullptr), NPCBehaviorManager::INVALID_HANDLE);
}


TEST_F(NpcBehaviorCutsceneTest, TheCurrentWorldsFramesAloneAdvanceAndEndACutscene) {
    const storyworld::NpcWorldSetup noCharacters;
    NpcControllerManager current(noCharacters, {}), other(noCharacters, {});
    // Both managers are updated in the loop below, but this one alone is the current world's.
    current.MakeCurrent();
    const int32_t h = Play("walk");
    Finish("walk", Plain(0.5));
    ASSERT_EQ(results, (std::vector<std::string>{"walk ok"}));
    double last = b().getTimelineTime(h);
    int frames = 0;
    for (; frames < 60 && stops.empty(); ++frames) {
        // Update takes no time argument, so the frame run here supplies the 1/30 second.
        engine::FrameDriver::RunFrame(1.0f / 30);
        other.Update();  // another world's manager steps nothing
        current.Update();
        // Leaves before the time is read, because an ended handle answers -1 and would fail the
        // comparison.
        if (!stops.empty()) break;
        const double now = b().getTimelineTime(h);
        // Had the other manager stepped the cut-scene too, the time would move by 2/30 in a frame.
        ASSERT_NEAR(now - last, 1.0 / 30, 1e-4) << "frame " << frames;
        last = now;
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"walk"}));
    // Half a second at 30 frames a second is 15 frames; one either way allows for rounding at the
    // end.
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_EQ(b().getTimelineTime(h), -1);
}

}  // namespace
}  // namespace story
