/*
 * Checks TransitionGroup on its own, without the translator's waiting and active lists. A table
 * covers combinations of destroy option, switch flag, shared or separate sections, and transition
 * present or not, comparing the visible state right after the start and after the end. Further
 * tests cover a transition that vanishes, an object that cannot play, and skeletons that must
 * restart. Destruction is mostly deferred to the frame run in TearDown, which lets the tests read
 * the state of objects already given up.
 */
#include "storyworld/transitions/transition_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/skeleton_animation.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"

namespace storyworld {
namespace {

class GroupTestPlayable : public engine::Component, public IPlayableRenderAttachment {
public:
    void Play(ActionType) override { Play(); }
    void Play() override {}
    bool PlayComplete() const override { return complete; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    // Deferred, so the table test can still ask the object for destroyRequested after the group
    // has ended it.
    void DestroySelf() override { engine::Object::Destroy(gameObject()); }
    float GetDuration() const override { return 1; }
    bool complete = false;
};

class TransitionGroupTest : public ::testing::Test {
protected:
    Attachment* Section(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        made.push_back(go);
        return go->AddComponent<NormalRenderAttachment>();
    }
    GroupTestPlayable* Playable() {
        auto* go = engine::GameObject::Create("Fade");
        made.push_back(go);
        return go->AddComponent<GroupTestPlayable>();
    }
    // 'D' destroyed, 'H' hidden, 'S' shown.
    static char State(Attachment* a) {
        // Tested before visibility, because an object awaiting destruction can still report itself
        // active.
        if (a->gameObject()->destroyRequested()) return 'D';
        return a->gameObject()->activeSelf() ? 'S' : 'H';
    }
    // Source first, then target: "DS" means the source is destroyed and the target shown. A shared
    // section gives one letter.
    static std::string States(Attachment* s, Attachment* t) { return s == t ? std::string(1, State(s)) : std::string{State(s), State(t)}; }
    void TearDown() override {
        // Objects that a group has already marked are skipped; the frame afterwards removes
        // everything marked.
        for (engine::GameObject* go : made)
            if (!go->destroyRequested()) engine::Object::Destroy(go);
        engine::FrameDriver::RunFrame(0.016f);
    }
    std::vector<engine::GameObject*> made;
};

// Runs each row through start, completion and, where the group does not switch, force; then it
// pokes the finished group again.
TEST_F(TransitionGroupTest, SourceAndTargetByOppSwitchAndTransition) {
    struct Case {
        bool same;
        FurnitureDestroyOpp opp;
        bool sw;
        bool transition;
        const char* during;  // right after the start
        const char* end;     // after completion, or ForceFinish for a group that does not switch
        bool finishesOnComplete;
    };
    using O = FurnitureDestroyOpp;
    // In the first row both sections are hidden during the transition, then the source is
    // destroyed and the target shown, "HH" to "DS". Without the switch, force merely ends the
    // transition, so the second row stays "HH". Without a transition a switching group finishes
    // inside Translate, so "DS" holds from the start, while a group that does not switch hides
    // nothing and reads "SS". A shared section ends as "S" in every row, since it is recovered and
    // not destroyed.
    const Case cases[] = {
        {false, O::StartTransition, true, true, "HH", "DS", true},
        {false, O::StartTransition, false, true, "HH", "HH", false},
        {false, O::NotDestroy, true, true, "SH", "SS", true},
        {false, O::NotDestroy, false, true, "SH", "SH", false},
        {false, O::ClipEnd, true, true, "SH", "SS", true},
        {false, O::ClipEnd, false, true, "SH", "SH", false},
        {false, O::StartTransition, true, false, "DS", "DS", true},
        {false, O::StartTransition, false, false, "SS", "SS", false},
        {false, O::NotDestroy, true, false, "SS", "SS", true},
        {false, O::NotDestroy, false, false, "SS", "SS", false},
        {false, O::ClipEnd, true, false, "SS", "SS", true},
        {false, O::ClipEnd, false, false, "SS", "SS", false},
        {true, O::StartTransition, true, true, "H", "S", true},
        {true, O::StartTransition, false, true, "H", "S", false},
        {true, O::NotDestroy, true, true, "S", "S", true},
        {true, O::NotDestroy, false, true, "S", "S", false},
        {true, O::ClipEnd, true, true, "S", "S", true},
        {true, O::ClipEnd, false, true, "S", "S", false},
        {true, O::StartTransition, true, false, "S", "S", true},
        {true, O::StartTransition, false, false, "S", "S", false},
        {true, O::NotDestroy, true, false, "S", "S", true},
        {true, O::ClipEnd, false, false, "S", "S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "same " << c.same << " opp " << static_cast<int>(c.opp) << " switch " << c.sw
                                          << " transition " << c.transition);
        Attachment* source = Section("old");
        Attachment* target = c.same ? source : Section("new");
        // A null playable still selects the overload that takes a playing transition, so the rows
        // without one test its immediate finish.
        GroupTestPlayable* playable = c.transition ? Playable() : nullptr;
        TransitionGroup group;
        group.Translate(source, target, playable, nullptr, c.sw, c.opp, nullptr);
        EXPECT_EQ(States(source, target), c.during);
        // Completion alone must end just the groups that switch to their target.
        if (playable) playable->complete = true;
        group.Update();
        EXPECT_EQ(group.IsFinish(), c.finishesOnComplete);
        if (!group.IsFinish()) {
            // Lives on, untouched, until forced.
            EXPECT_EQ(States(source, target), c.during);
            if (playable) {
                EXPECT_FALSE(playable->gameObject()->destroyRequested());
            }
            group.ForceFinish();
            EXPECT_TRUE(group.IsFinish());
        }
        EXPECT_EQ(States(source, target), c.end);
        if (playable) {
            EXPECT_TRUE(playable->gameObject()->destroyRequested());
        }
        // Neither another update nor force may change a finished group, for instance by showing a
        // target that was left hidden.
        const std::string after = States(source, target);
        group.Update();
        group.ForceFinish();
        EXPECT_EQ(States(source, target), after);  // a finished group does nothing more
    }
}

TEST_F(TransitionGroupTest, AGoneTransitionCountsAsCompleteAndATemplateWithoutOneFinishesAtOnce) {
    Attachment* source = Section("old");
    Attachment* target = Section("new");
    GroupTestPlayable* playable = Playable();
    TransitionGroup group;
    group.Translate(source, target, playable, nullptr, true, FurnitureDestroyOpp::NotDestroy, nullptr);
    engine::GameObject* fade = playable->gameObject();
    // Taken out of made because DestroyImmediate frees the object, and TearDown would otherwise
    // read it.
    made.erase(std::find(made.begin(), made.end(), fade));
    engine::Object::DestroyImmediate(fade);
    // complete was never set; the group finishes because its link to the transition now reads
    // null. NotDestroy keeps the source, so both sections end up shown.
    group.Update();
    EXPECT_TRUE(group.IsFinish());
    EXPECT_EQ(States(source, target), "SS");

    engine::ScopedLogCapture log;
    auto* bare = engine::GameObject::Create("Smoke");
    Attachment* next = Section("next");
    TransitionGroup other;
    // The object has no playable attachment, so starting it fails and the finish handler runs
    // within this call: next is shown, and the source, still visible until then, is destroyed.
    other.Translate(target, next, bare, nullptr, true, FurnitureDestroyOpp::StartTransition, nullptr);
    EXPECT_TRUE(other.IsFinish());
    EXPECT_EQ(States(target, next), "DS");
}

TEST_F(TransitionGroupTest, RecoveringASourceRestartsItsSkeletonsAndWarnsAboutOnesWithoutAnimation) {
    Attachment* source = Section("tree");
    auto* child = engine::GameObject::Create("leaves");
    child->transform()->SetParent(source->gameObject()->transform(), false);
    auto* skeleton = child->AddComponent<engine::SkeletonAnimation>();
    skeleton->AddAnimation("sway", 2.0f);
    skeleton->SetAnimation(0, "sway", true);
    // Moves the track to 1.5 of its 2 seconds, short of a loop, so a restart shows up later as a
    // track time below 1.
    skeleton->Update(1.5f);
    auto* still = engine::GameObject::Create("trunk");
    still->transform()->SetParent(source->gameObject()->transform(), false);
    // Has a skeleton but no track 0 entry, which must lead to the warning and not to a restart.
    still->AddComponent<engine::SkeletonAnimation>();

    engine::ScopedLogCapture log;
    const int renders = skeleton->renders();
    TransitionGroup group;
    // Source and target are the same and the group does not switch, so only force ends it, and it
    // does so through RecoverTarget.
    group.Translate(source, source, Playable(), nullptr, false, FurnitureDestroyOpp::StartTransition, nullptr);
    group.ForceFinish();
    EXPECT_EQ(State(source), 'S');
    engine::SkeletonTrackEntry* entry = skeleton->AnimationState().GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation, "sway");
    EXPECT_TRUE(entry->loop);
    EXPECT_LT(entry->trackTime, 1.0f);  // a fresh pose, not where it was
    // The count was taken before the change, so exactly one render may come from the restart.
    EXPECT_EQ(skeleton->renders(), renders + 1);
    EXPECT_TRUE(log.Contains("tree=>trunk"));
}

}  // namespace
}  // namespace storyworld
