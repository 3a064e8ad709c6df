/*
 * Checks hand-prop clips on characters in a test scene and their reading from JSON. The scene
 * tests adopt characters, fill a pack for a cut-scene instance id, start a clip and then look at
 * the prop in the character's hand. Show stamps instance id 5 unless told otherwise, so the pack
 * has to be made under 5 before the clip starts. The reader test needs no scene and tells the clip
 * types apart by dynamic_cast.
 */
#include "story/timeline/hand_object_clip.h"

#include <gtest/gtest.h>

#include "engine/transform.h"
#include "story/timeline/testing/npc_clip_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {

class HandObjectClipTest : public testing::NpcClipTest {
protected:
    // Builds a show clip of either family for prop 1, the same id that Held asks for. The instance
    // id is set here because CreatePlayable copies it when the clip starts.
    template <class Clip = HandObjectClip>
    std::shared_ptr<Clip> Show(int32_t npc, bool immediately, int32_t instanceId = 5) {
        auto clip = std::make_shared<Clip>();
        clip->template_.handObjectId = 1;
        clip->template_.npcId = npc;
        clip->template_.handObjectActionType = HandObjectActionType::FadeIn;
        clip->template_.isImmediately = immediately;
        clip->SetTimelineInstanceId(nullptr, instanceId);
        return clip;
    }
    // Null may mean a missing character, a character without a hand-object part, or a prop that is
    // not held. Tests that expect null therefore settle separately whether the character exists.
    engine::GameObject* Held(int32_t npc) const {
        NpcController* c = Npc(npc);
        return c && c->npcHandObject ? c->npcHandObject->HeldObject(1) : nullptr;
    }
    // Dereferences the renderer and its material unchecked, so call it after asserting that the
    // prop exists.
    static float Alpha(engine::GameObject* go) {
        return go->GetComponent<engine::Renderer>()->material()->GetFloat(ModelAnimationFunction::AlphaValue);
    }
};

TEST_F(HandObjectClipTest, APropComesFromThePlayingCutScenesPackInBothFamilies) {
    Adopt({1, 2});
    std::vector<std::string> keys;
    Show(1, false)->CollectAssetsAsync(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"Props/Broom"}));
    // Pack 5 has the broom and pack 0 is empty. A clip that wrongly asked for instance 0 would
    // leave the hand empty and fail the checks below.
    PackFor(5, keys);
    PackFor(0, {});  // the first cut-scene's pack, which holds no prop

    Start(*Show(1, true));
    ASSERT_NE(Held(1), nullptr);
    EXPECT_FLOAT_EQ(Alpha(Held(1)), 1) << "immediately";
    EXPECT_EQ(Held(1)->transform()->parent()->gameObject()->name(), "Dummy002");

    // Emptied so that the next check sees only what the older clip adds.
    keys.clear();
    auto older = Show<CoreTimeline::HandObjectClip>(2, false);
    older->CollectAssetsAsync(keys);
    EXPECT_TRUE(keys.empty()) << "the older family collects nothing";
    Start(*older);
    ASSERT_NE(Held(2), nullptr) << "its own cut-scene's pack, not instance 0's";
    // Read straight after the start with no tick between, so the fade is still at its beginning;
    // the immediate show above is at 1 at the same point.
    EXPECT_FLOAT_EQ(Alpha(Held(2)), 0) << "fades in over its time";
}

TEST_F(HandObjectClipTest, EffectsAndTriggersReachTheHeldProp) {
    Adopt({1});
    PackFor(5, {"Props/Broom"});
    // The prop has to be in the hand first, because the action and animator clips look up a held
    // prop and load nothing.
    Start(*Show(1, true));
    engine::GameObject* prop = Held(1);
    ASSERT_NE(prop, nullptr);
    auto* base = prop->GetComponent<HandObjectBase>();
    engine::GameObject* dust = prop->transform()->Find("Dust")->gameObject();
    // Points the effect at a child object whose active state can be read back.
    base->effect = dust;

    struct Case {
        const char* action;
        bool before, after;
    };
    // The two working names begin from the opposite of their expected state, so a call that did
    // nothing would fail. "effectstart" shows that case matters, and "Sweep" that an unknown name
    // leaves an active effect on.
    for (const Case& c : {Case{"effectStart", false, true}, Case{"effectstart", false, false}, Case{"effectEnd", true, false},
                          Case{"Sweep", true, true}}) {
        dust->SetActive(c.before);
        auto clip = std::make_shared<HandObjectActionClip>();
        clip->template_.handObjectId = 1;
        clip->template_.npcId = 1;
        clip->template_.actionName = c.action;
        Start(*clip);
        EXPECT_EQ(dust->activeSelf(), c.after) << c.action;
    }

    auto trigger = std::make_shared<HandObjectAnimatorClip>();
    trigger->template_.handObjectId = 1;
    trigger->template_.triggerName = "Sweep_START";
    trigger->template_.npcId = 1;
    engine::Playable& p = Start(*trigger);
    auto* animator = prop->GetComponent<engine::Animator>();
    // The clip holds "Sweep_START" and the animator receives "sweep_start", so the lower-casing
    // happens between the two.
    EXPECT_TRUE(animator->IsTriggerSet("sweep_start"));
    EXPECT_FALSE(animator->IsTriggerSet("Sweep_START"));
    // Cleared by hand so that a second firing by the next Play would show.
    animator->ResetTrigger("sweep_start");
    p.Play();
    EXPECT_FALSE(animator->IsTriggerSet("sweep_start")) << "once per instance";
    EXPECT_FALSE(trigger->CheckIsEmptyClip());
    trigger->template_.triggerName.clear();
    EXPECT_TRUE(trigger->CheckIsEmptyClip());
    // Both ids are 0 and the trigger name is empty here, which the current family would report as
    // an empty clip.
    CoreTimeline::HandObjectAnimatorClip olderTrigger;
    EXPECT_FALSE(olderTrigger.CheckIsEmptyClip()) << "the older family has no empty test";
}

TEST_F(HandObjectClipTest, ACharacterNotInTheSceneIsNotRetried) {
    Adopt({1});
    PackFor(5, {"Props/Broom"});
    auto clip = Show(2, true);
    // Character 2 is not adopted yet. This start sets the run flag before the lookup fails, so the
    // later Play does nothing although the character is there by then.
    engine::Playable& p = Start(*clip);
    auto* go = engine::GameObject::Create("Npc2");
    // Asserted so that the empty hand below cannot be put down to a missing character.
    ASSERT_TRUE(manager->AdoptNpc(2, go, 0, 0, 0));
    p.Play();
    EXPECT_EQ(Held(2), nullptr);
    // A prop the character does not hold: the action and animator clips do nothing.
    auto action = std::make_shared<HandObjectActionClip>();
    action->template_.handObjectId = 1;
    action->template_.actionName = "effectStart";
    action->template_.npcId = 2;
    Start(*action);
    EXPECT_EQ(Held(2), nullptr);
}

TEST(HandObjectClipReader, FamiliesAndTheirFields) {
    const auto tl = TimelineAssetReader::Read(R"({"name": "n", "tracks": [
        {"type": "HandObjectTrack", "name": "Props", "clips": [
          {"type": "HandObjectClip", "start": 0, "end": 1, "template": {"handObjectId": 3, "handObjectActionType": 4, "isImmediately": true, "npcId": 2}},
          {"type": "HandObjectActionClip", "start": 1, "end": 2, "template": {"handObjectId": 3, "actionName": "effectEnd", "npcId": 2}},
          {"type": "HandObjectAnimatorClip", "start": 2, "end": 3, "template": {"handObjectId": 3, "triggerName": "Go", "npcId": 2}}]},
        {"type": "Core.Timeline.HandObjectTrack", "name": "Old", "clips": [
          {"type": "Core.Timeline.HandObjectClip", "start": 0, "end": 1, "template": {"handObjectId": 1, "npcId": 1}}]}]})");
    const auto& props = tl->rootTracks.at(0)->clips;
    const auto* show = dynamic_cast<const HandObjectClip*>(props.at(0).asset.get());
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->handObjectActionType(), static_cast<int32_t>(HandObjectActionType::ScriptHide));
    EXPECT_TRUE(show->template_.isImmediately);
    EXPECT_EQ(dynamic_cast<const HandObjectActionClip*>(props.at(1).asset.get())->template_.actionName, "effectEnd");
    EXPECT_EQ(dynamic_cast<const HandObjectAnimatorClip*>(props.at(2).asset.get())->template_.triggerName, "Go");
    // The older track derives from the current one, so a cast to story::HandObjectTrack would
    // succeed for both families. Casting to the CoreTimeline type is what proves the right one was
    // built.
    EXPECT_NE(dynamic_cast<const CoreTimeline::HandObjectTrack*>(tl->rootTracks.at(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<const CoreTimeline::HandObjectClip*>(tl->rootTracks.at(1)->clips.at(0).asset.get()), nullptr);

    std::string error;
    // 2 is the gap inside the accepted range 0 to 4, so a plain range test would let it through.
    // The missing ids are no error, as they default to 0.
    EXPECT_EQ(TimelineAssetReader::TryRead(R"({"name": "n", "tracks": [{"type": "HandObjectTrack", "name": "Props", "clips": [
        {"type": "HandObjectClip", "start": 0, "end": 1, "template": {"handObjectActionType": 2}}]}]})", error), nullptr);
    EXPECT_NE(error.find("handObjectActionType 2"), std::string::npos) << error;
}

}  // namespace
}  // namespace story
