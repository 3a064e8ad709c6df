/*
 * Plays lamp, destroy and region clips through the cut-scene player and checks what each leaves
 * behind. The fixture puts a lamp template with a counting probe into the package, and the probe's
 * static counters show how many objects were played and destroyed. Each lamp test builds its
 * timeline in code, prepares it, plays it, then moves time on with Run. The region test reads the
 * unlocks and patches recorded by the clip world instead.
 */
#include "story/timeline/scene_playable_asset_clip.h"

#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "story/timeline/testing/world_clip_fixture.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/testing/counting_playable.h"

namespace story {
namespace {

using nlohmann::json;

using ScenePlayableProbe = storyworld::testing::CountingPlayable;

class ScenePlayableAssetClipTest : public testing::WorldClipTest {
protected:
    void AddPackageContent() override {
        // The registry is static and nothing here clears it, so a later test finds the probe
        // already registered.
        if (!engine::ComponentRegistry::Has("ScenePlayableProbe"))
            engine::ComponentRegistry::Register<ScenePlayableProbe>("ScenePlayableProbe");
        package.AddTemplates("scene", {{"Clip/Lamp", json{{"name", "Lamp"}, {"components", {"ScenePlayableProbe"}}}}});
    }
    void SetUp() override {
        WorldClipTest::SetUp();
        // The counters are static and would otherwise carry over from the test before.
        ScenePlayableProbe::plays = ScenePlayableProbe::destroyed = 0;
        // The asset manager finds a cut-scene's pack through this static hook, given the
        // timeline's id; it is set before any clip runs.
        storyworld::TimelineScenePlayableAssetManager::RequestPackOf = [](int32_t id) {
            return TimelineAnalyzer::GetRequestPack(id);
        };
        clipWorld->scenePlayables.Init();
    }
    void TearDown() override {
        // The manager goes first, while the hook and the base fixture it belongs to are still
        // there.
        clipWorld->scenePlayables.OnDestroy();
        storyworld::TimelineScenePlayableAssetManager::RequestPackOf = nullptr;
        WorldClipTest::TearDown();
    }
    // Makes a new clip on each call, with AnimationName equal to the template key added in
    // AddPackageContent.
    static std::shared_ptr<ScenePlayableAssetClip> Lamp() {
        auto clip = std::make_shared<ScenePlayableAssetClip>();
        clip->template_.AnimationName = "Clip/Lamp";
        return clip;
    }
    // Puts lamp and destroy clips on one track. Prepare comes before Play because the lamp is
    // taken from the pre-loaded assets.
    void PlayTimeline(std::vector<engine::TimelineClip> clips, double length = 5) {
        auto tl = testing::TimelineOf({testing::TrackOf(std::make_shared<ScenePlayableAssetTrack>(), std::move(clips))},
                                      length);
        Prepare(tl);
        Player().Play(tl, nullptr, nullptr);
    }
};

TEST_F(ScenePlayableAssetClipTest, ObjectsGoOnceByTheDestroyClipOrTheStopWhicheverComesFirst) {
    struct Case {
        const char* name;
        bool destroyClip;
    };
    for (const Case& c : {Case{"destroy clip", true}, Case{"stop", false}}) {
        SCOPED_TRACE(c.name);
        // Both cases run in one test, so the counts start again for each.
        ScenePlayableProbe::plays = ScenePlayableProbe::destroyed = 0;
        std::vector<engine::TimelineClip> clips{{0, 1, "a", Lamp()}, {0.2, 1, "b", Lamp()}};
        if (c.destroyClip) clips.push_back({1.5, 2, "destroy", std::make_shared<DestroyScenePlayableAssetClip>()});
        PlayTimeline(clips);
        Run(0.5f);
        EXPECT_EQ(ScenePlayableProbe::plays, 2);
        EXPECT_EQ(ScenePlayableAssetClip::PendingStopHandlers(), 2u);
        // Time is now about 1.7: past the destroy clip's start at 1.5, but short of the length of
        // 5, so without that clip both objects are still there.
        Run(1.2f);
        EXPECT_EQ(ScenePlayableProbe::destroyed, c.destroyClip ? 2 : 0);
        EXPECT_EQ(ScenePlayableAssetClip::PendingStopHandlers(), c.destroyClip ? 0u : 2u);
        Player().Skip();
        Run(0.1f);
        // After the destroy clip the count must stay at 2, as its stop handlers are gone; without
        // it the count rises from 0 to 2 here.
        EXPECT_EQ(ScenePlayableProbe::destroyed, 2);
        EXPECT_EQ(ScenePlayableAssetClip::PendingStopHandlers(), 0u);
    }
}

TEST_F(ScenePlayableAssetClipTest, ADestroyClipBeforeAnyObjectDoesNothing) {
    PlayTimeline({{0, 0.5, "destroy", std::make_shared<DestroyScenePlayableAssetClip>()}, {1, 2, "a", Lamp()}});
    Run(1.5f);
    EXPECT_EQ(ScenePlayableProbe::plays, 1);
    EXPECT_EQ(ScenePlayableProbe::destroyed, 0);
    // The early destroy clip must not use up the later lamp's stop handler. The object goes inside
    // Stop itself, with no further step.
    Player().Stop();
    EXPECT_EQ(ScenePlayableProbe::destroyed, 1);
}

TEST_F(ScenePlayableAssetClipTest, TheRegionClipUnlocksAtEveryStartInADirectorOnly) {
    auto clip = std::make_shared<RegionActiveClip>();
    clip->template_.RegionId = 10103;
    // World 1, area 3 gives region 10000 + 100 + 3 = 10103; times 1000000000 plus 100100002 that
    // is 10103100100002.
    EXPECT_EQ(clip->TargetValue(), 10103100100002LL);
    EXPECT_EQ(clip->TargetFnPropertyType(), 7);
    EXPECT_FALSE(clip->CheckIsEmptyClip());
    EXPECT_TRUE(RegionActiveClip().CheckIsEmptyClip());
    auto tl = testing::TimelineOf({testing::TrackOf(std::make_shared<RegionActiveTrack>(), {{0, 1, "r", clip}})}, 5);
    Prepare(tl);
    Player().Play(tl, nullptr, nullptr);
    Run(1.2f);
    Player().Director()->time = 0;  // passing its start again unlocks again
    Run(0.2f);
    // The region behaviour keeps no has-run flag, so each pass over its start gives another area
    // and region pair.
    EXPECT_EQ(clipWorld->unlocks, (std::vector<std::string>{"area 3", "region 10103", "area 3", "region 10103"}));
    EXPECT_EQ(clipWorld->Patches(), (std::vector<std::string>{"3 0 7 2", "3 0 7 2"}));
    Player().Stop();

    // Outside a director, and for a region id that makes no fid, nothing.
    clipWorld->unlocks.clear();
    // A playable made straight from a graph has no director, so the handler is called by hand.
    engine::PlayableGraph graph;
    auto loose = clip->CreatePlayable(graph, nullptr);
    loose->behaviour->OnBehaviourPlay(*loose, {});
    auto bad = std::make_shared<RegionActiveClip>();
    // Region 3 is not zero, so the clip does not count as empty; its value, 3100100002, is refused
    // only when the clip plays.
    bad->template_.RegionId = 3;
    PlayClip(bad);
    Run(0.1f);
    EXPECT_TRUE(clipWorld->unlocks.empty());
    EXPECT_TRUE(logs.Contains("RegionActiveClip - invalid fid"));
}

}  // namespace
}  // namespace story
