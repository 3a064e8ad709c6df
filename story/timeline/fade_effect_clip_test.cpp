/*
 * Plays the fade clips in a prepared test world, moves time forward with Run and then checks alpha
 * values, active flags, world patches and log lines. Most tests set up the world first, play a
 * clip and look at it in the middle and after the end, so the Run times add up and must be read
 * together. The last two tests need no playback: they read clips from JSON or ask them directly
 * for their target.
 */
#include "story/timeline/fade_effect_clip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "story/timeline/testing/world_clip_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/world/cloud_mask.h"

namespace story {
namespace {

using testing::ClipWorld;

class FadeEffectClipTest : public testing::WorldClipTest {
protected:
    // Sets only the two lists; duration, values, stay and flags keep their defaults until a test
    // changes them.
    std::shared_ptr<FadeEffectPlayClip> PlayClipOf(std::vector<std::string> names, std::vector<int64_t> fids) {
        auto clip = std::make_shared<FadeEffectPlayClip>();
        clip->template_.effectPrefabNames = std::move(names);
        clip->template_.effectId = std::move(fids);
        return clip;
    }
    int64_t Fid(int32_t area, int32_t node, int32_t style) const { return clipWorld->scene.Fid(area, node, style); }
};

TEST_F(FadeEffectClipTest, TheCloudFadesOnTheCircularCurveThenGoesAndATypeOneNodeLosesItsStyle) {
    struct Case {
        int32_t type;
        std::vector<std::string> patches;
    };
    // A patch reads as area, node, property and value: "2 3 2 0" sets the style of node 3 in area
    // 2 to 0. Only type 1 expects one.
    for (const Case& c : {Case{1, {"2 3 2 0"}}, Case{2, {}}}) {
        SCOPED_TRACE(c.type);
        engine::GameObject* node = engine::GameObject::Create("CloudNode");
        storyworld::AddAttachment(node, storyworld::AttachmentType::NormalRender);
        engine::GameObject* cloud = engine::GameObject::Create("Cloud");
        cloud->transform()->SetParent(node->transform(), false);
        cloud->AddComponent<engine::MeshRenderer>();
        auto* mask = cloud->AddComponent<storyworld::CloudMask>();
        clipWorld->cloudNodes[{2, 3}] = node;
        // Drops what the previous case queued, so that Patches() shows this case alone.
        clipWorld->scene.queue.clear();

        auto clip = std::make_shared<CloudMaskFadeOutClip>();
        // Area 2 and node 3 must match the cloudNodes key above. The trailing 4 and 5 are what
        // TargetValue() clears to 0.
        clip->template_.TargetId = tables::fid::Compose(1, 2, c.type, 3, 4, 5);
        clip->template_.Duration = 2;
        EXPECT_EQ(clip->TargetValue(), tables::fid::Compose(1, 2, c.type, 3, 0, 0));
        PlayClip(clip);
        Run(1.0f);
        // In-circ from 1 to 0: 1 - (1 - sqrt(1 - t^2)) at t = 0.5.
        EXPECT_NEAR(mask->fade(), std::sqrt(1 - 0.25f), 0.03f);
        EXPECT_TRUE(cloud->activeSelf());
        // Brings the total to 2.1 s, just past the end, so the completion callback has hidden the
        // cloud and queued its patch.
        Run(1.1f);
        EXPECT_FALSE(cloud->activeSelf());
        EXPECT_EQ(clipWorld->Patches(), c.patches);
        Player().Stop();
        engine::Object::DestroyImmediate(node);
    }
}

TEST_F(FadeEffectClipTest, EffectObjectsShowAtTheStartValueStayThenFadeByTheirMaterial) {
    struct Case {
        const char* property;
        bool fades;
    };
    for (const Case& c : {Case{"_Alpha", true}, Case{"_Color", true}, Case{"_Other", false}}) {
        SCOPED_TRACE(c.property);
        const std::string key = std::string("Fx") + c.property;
        // The section's value names the material property its object is built with, which selects
        // the branch of the fade under test.
        clipWorld->sections[key] = c.property;
        auto clip = PlayClipOf({key}, {Fid(2, 1, 1)});
        clip->template_.startValue = 1;
        clip->template_.endValue = 0.2f;
        clip->template_.stayDuration = 1.5f;
        clip->template_.duration = 1;
        std::vector<std::string> keys;
        clip->CollectAssetsAsync(keys);
        EXPECT_EQ(keys, std::vector<std::string>{key});
        PlayClip(clip);
        Run(0.1f);
        ASSERT_FALSE(clipWorld->made.empty());
        engine::GameObject* go = clipWorld->made.back();
        EXPECT_EQ(clipWorld->effects->GetPlayableEffectPrefabInst(key), go);
        // 1.4 s in all, still short of the 1.5 s stay, so the object exists and is registered but
        // is not active yet.
        Run(1.3f);  // still staying
        EXPECT_FALSE(go->activeSelf());
        Run(0.6f);  // 0.5 s into the fade
        EXPECT_TRUE(go->activeSelf());
        if (c.fades) {
            // Halfway from 1 to 0.2 is 1 - 0.8 * 0.5 = 0.6.
            EXPECT_NEAR(ClipWorld::AlphaOf(go), 0.6f, 0.06f);
        }
        Run(0.6f);
        // At 2.6 s the fade, due to end at 2.5 s, has reached 0.2. The "_Other" material was never
        // written and still has the 0.5 it was built with.
        EXPECT_NEAR(ClipWorld::AlphaOf(go), c.fades ? 0.2f : 0.5f, 1e-4f);
        Player().Stop();
        // The registry let the objects go with the director.
        EXPECT_EQ(clipWorld->effects->GetPlayableEffectPrefabInst(key), nullptr);
    }
}

TEST_F(FadeEffectClipTest, SectionsThatDoNotLoadOrBuildAreLoggedAndTheOthersGoOn) {
    clipWorld->sections["FxA"] = "_Alpha";
    clipWorld->sections["FxBroken"] = "_Alpha";
    clipWorld->failingSections.insert("FxBroken");
    // One name for each way through the loop: no section, empty, a section that fails to build,
    // and a good one placed last to prove that the earlier ones do not stop it.
    auto clip = PlayClipOf({"FxMissing", "", "FxBroken", "FxA"}, {Fid(2, 1, 1)});
    std::vector<std::string> keys;
    clip->CollectAssetsAsync(keys);
    // FxBroken is collected too, because its section is known; it fails only when the object is
    // built.
    EXPECT_EQ(keys, (std::vector<std::string>{"FxBroken", "FxA"}));
    EXPECT_EQ(clipWorld->tempSections, (std::vector<std::string>{"FxBroken", "FxA"}));
    EXPECT_TRUE(logs.Contains("LoadSectionInfo Error:FxMissing"));
    PlayClip(clip);
    Run(0.1f);
    EXPECT_TRUE(logs.Contains("FadeEffectPlayBehavior - FxMissing切片信息失敗"));
    EXPECT_TRUE(logs.Contains("FadeEffectPlayBehavior - FxBroken实例化失败"));
    EXPECT_NE(clipWorld->effects->GetPlayableEffectPrefabInst("FxA"), nullptr);
    // In-scene and persistent clips fade what the scene has: nothing to pre-load.
    clip->template_.inScene = true;
    // Collecting appends to keys, so the list is cleared first for the empty result to mean
    // anything.
    keys.clear();
    clip->CollectAssetsAsync(keys);
    EXPECT_TRUE(keys.empty());
}

TEST_F(FadeEffectClipTest, AnInSceneFadeWaitsForTheNodeOnlyAsLongAsTheFadeLasts) {
    const int64_t early = Fid(2, 1, 1), late = Fid(2, 2, 1);
    // The name is never loaded, but an empty name list would make the behaviour return before it
    // looks for any object.
    auto clip = PlayClipOf({"unused"}, {early, late});
    clip->template_.inScene = true;
    clip->template_.duration = 1;
    clip->template_.startValue = 0;
    clip->template_.endValue = 1;
    PlayClip(clip);
    Run(0.5f);
    // Appears after 0.5 s, within the 1 s limit, so its fade runs from about 0.5 s to 1.5 s.
    engine::GameObject* a = clipWorld->AddNodeObject(early);
    Run(1.5f);
    engine::GameObject* b = clipWorld->AddNodeObject(late);  // streamed in after 2 s
    Run(1.5f);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_NEAR(ClipWorld::AlphaOf(a), 1, 1e-4f);
    // The lookup gave up after 1 s, so this object is neither activated nor faded and keeps its
    // initial alpha of 0.5.
    EXPECT_FALSE(b->activeSelf());
    EXPECT_NEAR(ClipWorld::AlphaOf(b), 0.5f, 1e-4f);
    // The clip is not persistent, so neither the start nor the end of the fade touches the world's
    // styles.
    EXPECT_TRUE(clipWorld->Patches().empty());
}

TEST_F(FadeEffectClipTest, APersistentFadeSwitchesTheFurnitureOnAndSettlesItAfterTheFade) {
    struct Case {
        float endValue;
        int64_t settled;  // 0: removed, else the fid
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.endValue);
        const int64_t fid = Fid(3, 4, 1);
        const int64_t settled = c.settled ? fid : 0;
        clipWorld->scene.queue.clear();
        clipWorld->AddNodeObject(fid);
        // A fid with a style, the same node without one, and an invalid number, to cover switching
        // on, switching off and skipping.
        auto clip = PlayClipOf({"unused"}, {fid, tables::fid::NodeFid(fid), 42});
        clip->template_.persistent = true;
        clip->template_.endValue = c.endValue;
        clip->template_.duration = 1;
        PlayClip(clip);
        Run(0.1f);
        // The bad fid is skipped; a node fid without style switches the node off.
        EXPECT_EQ(clipWorld->Patches(), (std::vector<std::string>{"3 4 2 " + std::to_string(fid), "3 4 2 0"}));
        EXPECT_TRUE(logs.Contains("FadeEffectPlayClip - invalid fid 42"));
        Run(1.1f);
        // At 1.2 s the 1 s fade has settled: the first two patches are from the start, the last
        // two from the end. The third is 0 for an end value of 0 and the fid for 1.
        EXPECT_EQ(clipWorld->Patches(), (std::vector<std::string>{"3 4 2 " + std::to_string(fid), "3 4 2 0",
                                                                   "3 4 2 " + std::to_string(settled), "3 4 2 0"}));
        EXPECT_EQ(clip->TargetFnPropertyType(), 2);
        // The length counts the template's own list, so the invalid 42 is included although
        // playing skips it.
        EXPECT_EQ(clip->TargetValueLength(), 2 + 1);
        Player().Stop();
    }
}

TEST_F(FadeEffectClipTest, TheDestroyClipReleasesOnlyItsKeyAndAKeyWithoutObjectsIsNothing) {
    engine::GameObject* kept = engine::GameObject::Create("Kept");
    engine::GameObject* gone = engine::GameObject::Create("Gone");
    clipWorld->effects->AddPlayableEffect(kept, "FxKept");
    clipWorld->effects->AddPlayableEffect(gone, "FxGone");
    std::vector<engine::TimelineClip> clips;
    for (const char* key : {"FxNone", "FxGone"}) {
        auto clip = std::make_shared<FadeEffectDestroyClip>();
        clip->template_.effectPrefabName = key;
        EXPECT_FALSE(clip->CheckIsEmptyClip());
        // The clips run from 0 to 0.4 s and from 0.5 to 0.9 s, so each check below falls inside a
        // different one.
        clips.push_back({clips.size() * 0.5, clips.size() * 0.5 + 0.4, key, clip});
    }
    auto tl = testing::TimelineOf({testing::TrackOf(std::make_shared<FadeEffectTrack>(), clips)}, 5);
    Prepare(tl);
    Player().Play(tl, nullptr, nullptr);
    Run(0.2f);
    // At 0.2 s only the clip for the unknown key has played, and it has left the registered
    // objects alone.
    EXPECT_EQ(clipWorld->effects->GetPlayableEffectPrefabInst("FxGone"), gone);
    Run(0.5f);
    // At 0.7 s the second clip has played as well.
    EXPECT_EQ(clipWorld->effects->GetPlayableEffectPrefabInst("FxGone"), nullptr);
    EXPECT_EQ(clipWorld->effects->GetPlayableEffectPrefabInst("FxKept"), kept);
    EXPECT_TRUE(FadeEffectDestroyClip().CheckIsEmptyClip());
}

// The destroy clip's stored section text is kept for the designer aids only.
TEST_F(FadeEffectClipTest, TheDestroyClipsDesignerAidsReadItsStoredSectionText) {
    auto tl = TimelineAssetReader::Read(R"({"name": "d", "duration": 1, "tracks": [{"type": "FadeEffectTrack", "clips": [
        {"type": "FadeEffectDestroyClip", "start": 0, "end": 1, "template": {"effectPrefabName": "Fx", "effectSectionInfo": "Fx_info"}},
        {"type": "FadeEffectDestroyClip", "start": 0, "end": 1, "template": {"effectPrefabName": "Fx"}}]}]})");
    const auto& clips = tl->rootTracks.at(0)->clips;
    auto* with = dynamic_cast<FadeEffectDestroyClip*>(clips.at(0).asset.get());
    auto* without = dynamic_cast<FadeEffectDestroyClip*>(clips.at(1).asset.get());
    // The casts give null if the reader built another type, so this must stop the test before the
    // pointers are used.
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(with->template_.effectSectionInfo, "Fx_info");
    EXPECT_TRUE(with->template_.EffectPrefabValid());
    EXPECT_FALSE(without->template_.EffectPrefabValid());
    EXPECT_TRUE(with->template_.GetEffectList().empty());
}

TEST_F(FadeEffectClipTest, TheSelectedTargetIsTheFidOrItsStylelessFormForAnInSceneFadeOut) {
    const int64_t fid = tables::fid::Compose(1, 2, 1, 3, 4, 5);
    FadeEffectPlayClip clip;
    clip.template_.effectId = {fid};
    EXPECT_EQ(clip.TargetValue(), -1);
    // The list has one entry, so index 1 is ignored and the selection stays at -1.
    clip.SetIndex(1);
    EXPECT_EQ(clip.TargetValue(), -1);
    clip.SetIndex(0);
    EXPECT_EQ(clip.TargetValue(), fid);
    // endValue still has its default of 0, so inScene alone now makes this a fade-out in the
    // scene.
    clip.template_.inScene = true;
    EXPECT_EQ(clip.TargetValue(), tables::fid::WithoutState(fid));
    EXPECT_TRUE(clip.CheckIsEmptyClip());  // no names
    clip.template_.effectPrefabNames = {"Fx"};
    EXPECT_FALSE(clip.CheckIsEmptyClip());
}

}  // namespace
}  // namespace story
