/*
 * Runs node clips through the registry against real engine components and reads the outcome off
 * those components. Each test binds a view, hangs children below it, runs one or more clips on
 * them by node path and then advances frames or steps to see what happens later. A clip with start
 * 0 acts inside Run, so its effect is checked straight away, while delayed clips are checked on
 * both sides of their start. The item hash set in the databases picks the action cache that the
 * tests count.
 */
#include "match3/scene/clips/node_anim_clip_view_exec_clips.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "match3/scene/clips/testing/clip_fixture.h"
#include "match3/view/sprite_view_com.h"

namespace Core {
namespace {
namespace node_anim_clip_view_exec_clips_test {

using clip_testing::ClipSpec;
using K = ActionClipEnum;

// Adds to the clip fixture a skeletal child with known animation lengths, databases for a top or
// lower item, and a way to advance engine frames without the view's own steps.
class NodeAnimClips : public clip_testing::ClipTest {
protected:
    // A skeletal node "Spine" with the animations "idle" (1 s) and "hit" (0.25 s).
    engine::SkeletonAnimation* WithSpine(View* v, const std::string& name = "Spine") {
        engine::GameObject* node = Child(v, name);
        auto* s = node->AddComponent<engine::SkeletonAnimation>();
        s->AddAnimation("idle", 1.0f);
        s->AddAnimation("hit", 0.25f);
        node->AddComponent<SpineItemViewCom>();
        // The skeleton starts switched off, so a test that finds it enabled knows that the clip
        // did it.
        s->SetEnabled(false);
        return s;
    }
    ViewDatabases Top(bool top) {
        ViewDatabases d;
        d.isTopItem = top;
        // A fixed hash other than the default 0 keeps these actions in an item cache of their own.
        d.itemHashCode = 9;
        return d;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::FrameDriver::RunFrame(kStep);
    }
};

// The players reach the parts a template lists by kind, with the data their
// players need set as fields: skeletons with their animations and play
// counters, a skeleton list, an animator's states, a legacy animation's clips.
TEST_F(NodeAnimClips, PlayersReachThePartsATemplateCarries) {
    // Paths inside the template count from its root, as in "List/a", while the clips below address
    // the same nodes from the view and so need the "Parts/" prefix.
    const nlohmann::json tree = nlohmann::json::parse(R"({"name": "Parts", "children": [
        {"name": "Spine", "components": ["SkeletonAnimation", "SpineItemViewCom"],
         "fields": {"SkeletonAnimation": {"animations": [{"name": "hit", "duration": 0.25}], "skins": ["red"]}}},
        {"name": "List", "components": ["SpineListViewCom"], "fields": {"SpineListViewCom": {"spines": ["List/a"]}},
         "children": [{"name": "a", "components": ["SkeletonAnimation", "SpineItemViewCom"],
                       "fields": {"SkeletonAnimation": {"animations": [{"name": "hit", "duration": 0.25}]}}}]},
        {"name": "Animator", "components": ["Animator"],
         "fields": {"Animator": {"states": [{"name": "Idle"}, {"name": "Open", "length": 2}]}}},
        {"name": "Legacy", "components": ["Animation"],
         "fields": {"Animation": {"clips": [{"name": "swing", "length": 2}]}}}]})");
    auto v = Bound();
    engine::GameObject* parts = clip_testing::FromTemplate(v.get(), tree);
    auto* spine = parts->transform()->Find("Spine")->gameObject()->GetComponent<engine::SkeletonAnimation>();
    auto* listed = parts->transform()->Find("List/a")->gameObject()->GetComponent<engine::SkeletonAnimation>();
    auto* animator = parts->transform()->Find("Animator")->gameObject()->GetComponent<engine::Animator>();
    auto* legacy = parts->transform()->Find("Legacy")->gameObject()->GetComponent<engine::Animation>();
    // All four clips start at 0, so their effects can be read before a frame has run.
    Run(v.get(), {K::SpineClip, 0, 0, {"Parts/Spine"}, {"red", "hit"}}, Top(true));
    Run(v.get(), {K::SpineListPlayClip, 0, 0, {"Parts/List"}, {"hit"}}, Top(true));
    Run(v.get(), {K::AnimatorClip, 0, 0, {"Parts/Animator"}, {"Open"}}, Top(true));
    Run(v.get(), {K::AnimationClip, 0, 0, {"Parts/Legacy"}, {"swing"}}, Top(true));
    EXPECT_EQ(spine->skin(), "red");
    EXPECT_EQ(spine->currentAnimation(), "hit");
    EXPECT_EQ(listed->currentAnimation(), "hit");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Open"));
    EXPECT_TRUE(legacy->GetState("swing")->enabled);
    // Each once-through play switches its skeleton off at its end.
    Frames(4);
    // The "hit" animations last 0.25 s, which the four frames cover.
    EXPECT_FALSE(spine->enabled());
    EXPECT_FALSE(listed->enabled());
    // A frozen pose, and the stops.
    Run(v.get(), {K::TriggerSpineClip, 0, 0, {"Parts/Spine"}, {"red", "hit", "0.1"}}, Top(true));
    // The pose clip reuses the skeleton that the earlier play has just switched off, so it must
    // enable it again by itself to draw.
    EXPECT_EQ(spine->posedAnimation(), "hit");
    EXPECT_FLOAT_EQ(spine->posedTime(), 0.1f);
    Run(v.get(), {K::StopAnimatorClip, 0, 0, {"Parts/Animator"}, {}}, Top(true));
    Run(v.get(), {K::StopAnimationClip, 0, 0, {"Parts/Legacy"}, {}}, Top(true));
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(legacy->isPlaying());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    v->remove();
}

TEST_F(NodeAnimClips, SkeletalPlaysSwitchOffOnlyAfterTheirOwnCompletion) {
    struct Case {
        const char* name;
        bool top;
        std::vector<std::string> params;
        bool enabledWhilePlaying, enabledAfter, handler;
        std::string skin, animation;
    };
    // The columns are the item's place, the clip's parameters, the enabled flag during and after
    // the play, whether a completion handler is expected, and the resulting skin and animation.
    const Case cases[] = {
        {"top, once", true, {"red", "hit"}, true, false, true, "red", "hit"},
        {"top, looped", true, {"red", "hit", "1"}, true, true, false, "red", "hit"},
        {"not the top item", false, {"blue", "hit"}, false, false, false, "blue", "hit"},
        {"missing animation: setup pose of the skin", true, {"green", "none"}, true, true, false, "green", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto v = Bound();
        // The pooled object keeps its children: a new node name per case.
        const std::string node = "Spine" + std::to_string(n++);
        engine::SkeletonAnimation* s = WithSpine(v.get(), node);
        const int poses = s->setupPoses();
        Run(v.get(), {K::SpineClip, 0, 0, {node}, c.params}, Top(c.top));
        EXPECT_EQ(s->skin(), c.skin) << c.name;
        // Each play takes the setup pose exactly once, even when its animation does not exist.
        EXPECT_EQ(s->setupPoses(), poses + 1) << c.name;
        EXPECT_EQ(s->currentAnimation(), c.animation) << c.name;
        EXPECT_EQ(s->enabled(), c.enabledWhilePlaying) << c.name;
        // Only a single play on a top item registers a handler; it is the one case whose flag
        // changes between the two checks.
        EXPECT_EQ(s->AnimationState().Complete.size(), c.handler ? 1u : 0u) << c.name;
        s->SetEnabled(c.enabledWhilePlaying);
        // Four frames outlast the 0.25 s of "hit", so a completion that is going to come has come
        // by now.
        Frames(4);
        EXPECT_EQ(s->enabled(), c.enabledAfter) << c.name;
        v->remove();
    }
}

TEST_F(NodeAnimClips, ASecondPlayDropsTheFirstsCompletion) {
    auto v = Bound();
    engine::SkeletonAnimation* s = WithSpine(v.get());
    Run(v.get(), {K::SpineClip, 0, 0, {"Spine"}, {"a", "hit"}}, Top(true));
    // Half of the 0.25 s "hit" has played when the second clip arrives, so the first completion is
    // still outstanding.
    engine::FrameDriver::RunFrame(0.125f);
    Run(v.get(), {K::SpineClip, 0, 0, {"Spine"}, {"a", "idle"}}, Top(true));
    // One handler, not two: the second play cleared the listeners before it added its own.
    EXPECT_EQ(s->AnimationState().Complete.size(), 1u);
    Frames(2);  // the first play's length has passed: still on
    EXPECT_TRUE(s->enabled());
    // Together with the two frames before, these pass the 1 s of "idle", and now the second play's
    // own handler switches the skeleton off.
    Frames(8);
    EXPECT_FALSE(s->enabled());
    // In these clips only the completion handler renders, so a count of 1 shows that the first
    // play's handler did not run as well.
    EXPECT_EQ(s->renders(), 1);
    v->remove();
}

TEST_F(NodeAnimClips, FrozenPoseStopAndListPlay) {
    auto v = Bound();
    engine::SkeletonAnimation* s = WithSpine(v.get());
    // The databases are left at their defaults here: the pose clip does not ask whether the item
    // is on top.
    Run(v.get(), {K::TriggerSpineClip, 0, 0, {"Spine"}, {"b", "idle", "0.5"}});
    EXPECT_EQ(s->posedAnimation(), "idle");
    EXPECT_FLOAT_EQ(s->posedTime(), 0.5f);
    EXPECT_FLOAT_EQ(s->AnimationState().GetCurrent(0)->animationStart, 0.5f);
    EXPECT_FALSE(s->enabled());  // one frame, frozen
    Run(v.get(), {K::StopSpineClip, 0, 0, {"Spine"}, {}});
    EXPECT_EQ(s->currentAnimation(), "");
    // A mix time of 0 means that the empty animation replaces the pose at once.
    EXPECT_FLOAT_EQ(s->AnimationState().GetCurrent(0)->mixDuration, 0.0f);
    // The list player ignores its start time.
    auto* list = v->getSceneObject()->AddComponent<SpineListViewCom>();
    // The list sits on the view's own object. The node name "Nothing" matches no child, and the
    // lookup then falls back to that object, which is how the clip still finds the list.
    list->spines.push_back(s);
    Run(v.get(), {K::SpineListPlayClip, 2.0f, 0, {"Nothing"}, {"hit"}});
    EXPECT_EQ(s->currentAnimation(), "hit");
    // A malformed pose time is refused before anything is scheduled.
    Run(v.get(), {K::TriggerSpineClip, 0.5f, 0, {"Spine"}, {"b", "idle", "half"}});
    // The bad number is parsed before Schedule is reached, so the item's cache stays empty
    // although the clip has a start time of 0.5.
    EXPECT_EQ(ViewExecClipSystem::Instance().GetItemAniCacheData(0).viewClipActionCache->size(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("half"), std::string::npos);
    v->remove();
}

TEST_F(NodeAnimClips, PerNodePlayersEachWaitForTheStart) {
    auto v = Bound();
    engine::GameObject* a = Child(v.get(), "A");
    engine::GameObject* b = Child(v.get(), "B");
    auto* animator = a->AddComponent<engine::Animator>();
    // "closed" is added besides "open" so that the animator has another state to be in before the
    // clip runs.
    animator->AddState("closed", 1.0f);
    animator->AddState("open", 1.0f);
    auto* legacy = b->AddComponent<engine::Animation>();
    legacy->AddClip("spin", 1.0f);
    auto* particles = b->AddComponent<engine::ParticleSystem>();
    ViewDatabases d = Top(true);
    Run(v.get(), {K::AnimatorClip, 0.25f, 0, {"A"}, {"open"}}, d);
    Run(v.get(), {K::AnimationClip, 0.25f, 0, {"B"}, {"spin"}}, d);
    Run(v.get(), {K::ChangeActiveClip, 0.25f, 0, {"A", "B"}, {"True", "true"}}, d);
    Run(v.get(), {K::ParticleClip, 0, 0, {"B"}, {""}}, d);
    EXPECT_FALSE(particles->isPlaying());  // played and stopped in the same frame
    // Two single-node clips and one clip with two nodes wait for their start, 1 + 1 + 2 = 4. The
    // particle clip started at 0 and has already run, so it does not count.
    EXPECT_EQ(ViewExecClipSystem::Instance().GetItemAniCacheData(9).viewClipActionCache->size(), 4u);
    // The first step ends before the start at 0.25 and the second reaches it.
    Step();
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("open"));
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("open"));
    EXPECT_TRUE(legacy->isPlaying());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());  // only "True" shows
    Run(v.get(), {K::StopAnimatorClip, 0, 0, {"A"}, {}}, d);
    Run(v.get(), {K::StopAnimationClip, 0, 0, {"B"}, {}}, d);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(legacy->isPlaying());
    // Fewer parameters than nodes: nothing of that clip, logged.
    errors.clear();
    Run(v.get(), {K::ChangeActiveClip, 0, 0, {"A", "B"}, {"False"}}, d);
    // The second node has no parameter, and the failed read ends in a single log entry.
    EXPECT_EQ(errors.size(), 1u);
    v->remove();
}

TEST_F(NodeAnimClips, RandomToggleFollowsItsWeights) {
    auto v = Bound();
    engine::GameObject* n = Child(v.get(), "N");
    // Weights of 0 against 5 and 5 against 0 leave no room for chance, so both results are certain
    // without seeding the generator.
    Run(v.get(), {K::RandomToggleActiveClip, 0, 0, {"N"}, {"0", "5"}});
    EXPECT_FALSE(n->activeSelf());
    Run(v.get(), {K::RandomToggleActiveClip, 0, 0, {"N"}, {"5", "0"}});
    EXPECT_TRUE(n->activeSelf());
    v->remove();
}

}  // namespace node_anim_clip_view_exec_clips_test
}  // namespace
}  // namespace Core
