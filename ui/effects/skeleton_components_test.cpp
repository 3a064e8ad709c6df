/*
 * Runs the components that work with skeletons through real frames and checks sounds, hit tests,
 * restarts and the envelope sequence. Animations are added by name and length, with no skeleton
 * data on disk, and recorders and counters show what happened. Where a component reads its setup
 * on waking, the object is kept inactive until the fields are set. Order matters in the later
 * checks: they rely on how much animation time the frames before them have used.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio.h"
#include "engine/bone_follower.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/ui_fixture.h"
#include "engine/transform.h"
#include "ui/effects/mail_spine_anim.h"
#include "ui/effects/play_spine_audio.h"
#include "ui/effects/skeleton_graphic_raycast_filter.h"
#include "ui/framework/skeleton_graphic_coordinator.h"

namespace {
namespace skeleton_components_test {

class SkeletonComponentsTest : public engine::testing::UITest {};

// An event that fires when its animation passes the given time, in seconds.
engine::SkeletonEvent Keyed(const char* name, float time) {
    engine::SkeletonEvent e;
    e.name = name;
    e.time = time;
    return e;
}

std::shared_ptr<const engine::AudioClip> Clip(const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->length = 0.5f;
    return c;
}

TEST_F(SkeletonComponentsTest, AnEventNamedByTwoEntriesPlaysBothClips) {
    auto* go = AddUI(canvas, "Chest", {0, 0}, {100, 100}, false);
    // Kept inactive so that the animation and the audio list are in place before anything starts.
    go->SetActive(false);
    auto* skel = go->AddComponent<engine::SkeletonGraphic>();
    skel->AddAnimation("open", 1.0f);
    skel->AddEvent("open", Keyed("boom", 0.1f));
    skel->startingAnimation = "open";
    auto* audio = go->AddComponent<PlaySpineAudio>();
    audio->aniToAudioList = {{"boom", Clip("boom_a")}, {"other", Clip("other")}, {"boom", Clip("boom_b")}};
    go->SetActive(true);
    // Drops whatever was recorded earlier, so the list below holds sounds from these frames alone.
    engine::AudioRecorder::Clear();
    Frames(4);
    std::vector<std::string> played;
    // The recorder notes other kinds of events as well, so only the plays are compared. The two
    // boom clips come in list order, and the entry named other stays silent.
    for (const auto& e : engine::AudioRecorder::Events())
        if (e.what == "play") played.push_back(e.clip + "@" + e.object);
    EXPECT_EQ(played, (std::vector<std::string>{"boom_a@One shot audio", "boom_b@One shot audio"}));
    // The one-shot sources go when their clips end.
    Frames(12);
    EXPECT_EQ(engine::AudioRecorder::LiveSources(), 0u);
}

TEST_F(SkeletonComponentsTest, HitsReachTheGraphicOnlyWhileItIsARaycastTarget) {
    auto* go = AddUI(canvas, "Hero", {0, 0}, {200, 200}, false);
    auto* skel = go->AddComponent<engine::SkeletonGraphic>();
    auto* filter = go->AddComponent<SkeletonGraphicRaycastFilter>();
    EXPECT_EQ(filter->mGraphic, skel);
    // Extents are half sizes: a graphic 200 wide gives 100.
    EXPECT_FLOAT_EQ(filter->mBounds.extents.x, 100);
    engine::EventSystem* es = engine::EventSystem::current();
    // The middle of the canvas, where the graphic lies.
    engine::FrameDriver::SetMousePosition({960, 540});
    EXPECT_TRUE(es->IsPointerOverGameObject(-1));
    EXPECT_TRUE(filter->IsRaycastLocationValid({960, 540}, nullptr));
    // Turning the target off must silence both the filter's own answer and the event system's hit
    // test.
    skel->raycastTarget = false;
    EXPECT_FALSE(filter->IsRaycastLocationValid({960, 540}, nullptr));
    EXPECT_FALSE(es->IsPointerOverGameObject(-1));
}

TEST_F(SkeletonComponentsTest, CoordinatorRestartsBothGraphicsAtTheirFirstFrame) {
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::SkeletonGraphic>();
    other->AddAnimation("idle", 2.0f);
    other->startingAnimation = "idle";
    other->startingLoop = true;
    auto* go = engine::GameObject::Create("Mine");
    go->SetActive(false);
    auto* mine = go->AddComponent<engine::SkeletonGraphic>();
    mine->AddAnimation("wave", 1.0f);
    // An unknown starting animation must not be updated or given a track, while the other graphic
    // is still restarted.
    mine->startingAnimation = "missing";  // the data lacks it: left alone
    auto* coordinator = go->AddComponent<SkeletonGraphicCoordinator>();
    coordinator->coordinator = other;
    go->SetActive(true);
    EXPECT_EQ(coordinator->myGraphic(), mine);
    EXPECT_EQ(mine->updates(), 0);
    EXPECT_EQ(mine->AnimationState().GetCurrent(0), nullptr);
    // No frame has run since activation, so the pose, the single update and the single render come
    // from the coordinator being enabled.
    EXPECT_EQ(other->posedAnimation(), "idle");
    EXPECT_FLOAT_EQ(other->posedTime(), 0);
    ASSERT_NE(other->AnimationState().GetCurrent(0), nullptr);
    EXPECT_TRUE(other->AnimationState().GetCurrent(0)->loop);
    EXPECT_EQ(other->updates(), 1);
    EXPECT_EQ(other->renders(), 1);
    // Enabled again: restarted from the first frame.
    Frames(4);
    // Makes sure time has really moved on; otherwise the zero after re-enabling would prove
    // nothing.
    EXPECT_GT(other->AnimationState().GetCurrent(0)->trackTime, 0);
    coordinator->SetEnabled(false);
    coordinator->SetEnabled(true);
    EXPECT_FLOAT_EQ(other->AnimationState().GetCurrent(0)->trackTime, 0);
    EXPECT_EQ(other->renders(), 2);
}

TEST_F(SkeletonComponentsTest, EnvelopeDarkensThenMovesAndLightens) {
    auto* go = engine::GameObject::Create("Envelope");
    go->SetActive(false);
    auto* skel = go->AddComponent<engine::SkeletonAnimation>();
    skel->AddAnimation("animation_1", 1.0f);
    skel->AddAnimation("animation_2", 0.5f);
    skel->AddAnimation("animation_3", 0.5f);
    auto* anim = go->AddComponent<MailSpineAnim>();
    anim->skeletonAnimation = skel;
    anim->root = engine::GameObject::Create("Root");
    anim->root->transform()->SetParent(go->transform(), false);
    // A position away from zero, to show that the sequence puts the root back at its parent's
    // origin.
    anim->root->transform()->SetLocalPosition({3, 3, 3});
    anim->blackMask = engine::GameObject::Create("Mask")->AddComponent<engine::SpriteRenderer>();
    anim->effectBoneFollower = anim->root->AddComponent<engine::BoneFollower>();
    auto* trailObject = engine::GameObject::Create("Trail");
    trailObject->transform()->SetParent(anim->root->transform(), false);
    auto* trail = trailObject->AddComponent<engine::TrailRenderer>();
    // The trail starts inactive to show that it is cleared even then.
    trailObject->SetActive(false);
    go->SetActive(true);
    // 0.0625 is 1 / 16, which binary fractions hold exactly, so adding up frames brings no
    // rounding error: 16 of them make exactly 1 second.
    Frame(0.0625f);
    EXPECT_EQ(go->transform()->localPosition(), (engine::Vector3{0, 0, 1}));
    EXPECT_EQ(skel->currentAnimation(), "animation_1");
    EXPECT_EQ(skel->posedAnimation(), "animation_1");
    EXPECT_GE(anim->effectBoneFollower->follows(), 1);
    EXPECT_EQ(trail->clears(), 1);  // inactive, still cleared
    const engine::Vector3 start = anim->root->transform()->position();
    EXPECT_EQ(start, (engine::Vector3{0, 0, 1}));

    // The darkening as animation_1 ends (its last frame's tween step still to come).
    float atFirstEnd = -1;
    // (The entry is the track's, which the second step has already replaced.)
    skel->AnimationState().Complete.push_back([&](engine::SkeletonTrackEntry&) {
        if (atFirstEnd < 0) atFirstEnd = anim->blackMask->color.a;
    });
    Frames(16, 0.0625f);  // to the end of animation_1
    // The tolerance covers the one tween step that is still to come when the animation completes.
    EXPECT_NEAR(atFirstEnd, 0.5f, 0.01f);
    EXPECT_EQ(skel->currentAnimation(), "animation_2");
    // 10 * 0.0625 = 0.625 seconds, more than the 0.5 that animation_2 lasts, so its fade and move
    // have finished.
    Frames(10, 0.0625f);  // past the end of animation_2
    EXPECT_NEAR(anim->blackMask->color.a, 0, 1e-4f);
    const engine::Vector3 end = anim->root->transform()->position();
    // Compared with the start position, so the check is on the distance moved, not on where the
    // envelope stands.
    EXPECT_NEAR(end.x - start.x, -1.45f, 1e-4f);
    EXPECT_NEAR(end.y - start.y, -0.4f, 1e-4f);
    // The second step does not start anything after it.
    EXPECT_EQ(skel->currentAnimation(), "animation_2");
    // The third animation plays only when asked for; the second one's end did not start it.
    anim->thirdAnim();
    EXPECT_EQ(skel->currentAnimation(), "animation_3");
}

}  // namespace skeleton_components_test
}  // namespace
