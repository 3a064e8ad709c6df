/*
 * Drives a SliceTranslator through whole furniture changes, using playables whose completion the
 * tests set by hand. A transition is either put in wait for a fid or handed straight to Translate;
 * when a matching section arrives, the waiting entry becomes an active group, and
 * UpdateTransitionGroups carries that group to its end. No frame runs until TearDown, so sections
 * marked for destruction can still be inspected in the test body. The last test stands apart and
 * loads two sprite components from a template.
 */
#include "storyworld/transitions/slice_translator.h"

#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/transitions/sprite_renderer_remove_mark.h"
#include "storyworld/transitions/sprite_shake_range_editor.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"

namespace storyworld {
namespace {

// A transition that completes when told to.
class SliceTestPlayable : public engine::Component, public IPlayableRenderAttachment {
public:
    // Forwards, so plays counts a start through either overload.
    void Play(ActionType) override { Play(); }
    void Play() override { ++plays; }
    bool PlayComplete() const override { return complete; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    // Destroys at once instead of at the end of the frame, so neither the playable nor its object
    // may be touched once the translator has dropped it.
    void DestroySelf() override { engine::Object::DestroyImmediate(gameObject()); }
    float GetDuration() const override { return 1; }
    int plays = 0;
    bool complete = false;
};

// Poses as an animation clip whose end time and asset id the sibling test chooses. It must outlive
// the groups it is given to, because a TransitionGroup keeps a raw pointer to its producer.
struct ClipProducer : ITransitionProducer {
    ClipProducer(double end, int32_t asset) : end(end), asset(asset) {}
    bool IsAnimationClip() const override { return true; }
    double ClipEndFrameTime() const override { return end; }
    int32_t AssetPathId() const override { return asset; }
    double end;
    int32_t asset;
};

class SliceTranslatorTest : public ::testing::Test {
protected:
    // Fids are built by adding to this: kNode + 20001 is 10201100320001, with the style digit 2 in
    // the ten-thousands place and the state digit 1 in the units place.
    static constexpr int64_t kNode = 10201100300000;  // world 2, area 1, node 3

    Attachment* Section(int64_t fid) {
        auto* go = engine::GameObject::Create("Section");
        made.push_back(go);
        auto* a = go->AddComponent<NormalRenderAttachment>();
        a->Fid = fid;
        return a;
    }
    // These objects stay out of made: DestroySelf frees them immediately, and TearDown would then
    // read a dangling pointer.
    SliceTestPlayable* Transition(engine::GameObject*& go) {
        go = engine::GameObject::Create("Transition");
        return go->AddComponent<SliceTestPlayable>();
    }
    static bool Gone(engine::GameObject* go) { return go->destroyRequested(); }
    // A target still hidden behind its transition counts as not alive, so this tells a shown
    // section from one that merely exists.
    static bool Alive(Attachment* a) { return a && !Gone(a->gameObject()) && a->gameObject()->activeSelf(); }
    void TearDown() override {
        // Disposed before the loop, so that sections the translator destroys are already marked
        // and the loop skips them; the frame at the end carries out pending destruction.
        translator.Dispose();
        for (engine::GameObject* go : made)
            if (!Gone(go)) engine::Object::DestroyImmediate(go);
        engine::FrameDriver::RunFrame(0.016f);
    }

    SliceTranslator translator;
    std::vector<engine::GameObject*> made;
};

TEST_F(SliceTranslatorTest, OneWaitingEntryPerFidAndMatchingByLastDigitOrNode) {
    engine::GameObject *t1, *t2;
    SliceTestPlayable* first = Transition(t1);
    SliceTestPlayable* second = Transition(t2);
    const int64_t target = kNode + 20001;
    Attachment* source = Section(kNode + 10000);
    // The transition plays while its entry is still waiting, before any section for the target fid
    // exists.
    translator.GetWaitTransitionGroup(target, t1, nullptr, false, FurnitureDestroyOpp::NotDestroy, nullptr, source);
    EXPECT_EQ(first->plays, 1);
    // The second call for the fid destroys the first transition (t1 is gone after it).
    TransitionParam* p = translator.GetWaitTransitionGroup(target, t2, nullptr, true, FurnitureDestroyOpp::StartTransition, nullptr, source);
    EXPECT_EQ(translator.WaitingCount(), 1u);
    EXPECT_TRUE(p->IsSwitchToTargetState);
    EXPECT_EQ(p->TransitionAttachment, second);
    EXPECT_EQ(second->plays, 1);
    EXPECT_FALSE(source->gameObject()->activeSelf()) << "hidden as the transition starts";

    bool switching = false;
    Attachment* other = Section(kNode + 30000);
    translator.TryTranslate(nullptr, other, switching);  // another style: no match
    EXPECT_EQ(translator.WaitingCount(), 1u);
    // target ends in 20001 and placed in 20005: node and style agree, so the waiting entry is
    // still taken, whereas the 30000 section above was refused for its style.
    Attachment* placed = Section(target + 4);  // the state's units digit differs
    translator.TryTranslate(source, placed, switching);
    EXPECT_TRUE(switching);
    EXPECT_EQ(translator.WaitingCount(), 0u);
    EXPECT_EQ(translator.ActiveCount(), 1u);
    EXPECT_FALSE(placed->gameObject()->activeSelf()) << "shown when the transition ends";
    second->complete = true;
    // The group switches to its target, so this pass ends the transition and shows placed, yet the
    // finished group stays in the active list until the following pass.
    translator.UpdateTransitionGroups();
    EXPECT_TRUE(Alive(placed));
    translator.UpdateTransitionGroups();
    EXPECT_EQ(translator.ActiveCount(), 0u) << "a finished group leaves the next frame";

    // A node fid (style and state zero) matches through the old section of that node.
    engine::GameObject* t3;
    Transition(t3);
    translator.GetWaitTransitionGroup(kNode, t3, nullptr, false, FurnitureDestroyOpp::ClipEnd, nullptr, nullptr);
    Attachment* old = Section(kNode + 50001);
    std::vector<Attachment*> removed;
    SliceTranslator::OldFurnitureRemove = [&](Attachment* a) { removed.push_back(a); };
    // Passing the same section as old and new reaches the node entry through old. That entry was
    // made without a switch to the target, so switching has to come back false and the group stays
    // active.
    translator.TryTranslate(old, old, switching);
    // The hook is static and its lambda refers to the local removed, so it is cleared before that
    // vector goes out of scope.
    SliceTranslator::OldFurnitureRemove = nullptr;
    EXPECT_FALSE(switching);
    EXPECT_EQ(removed, std::vector<Attachment*>{old});
    EXPECT_EQ(translator.ActiveCount(), 1u);
}

TEST_F(SliceTranslatorTest, WithoutAWaitingEntryTheOldSectionGoesUnlessItIsTheNewOne) {
    bool switching = false;
    Attachment* same = Section(kNode + 10000);
    // Nothing waits for this fid. Removing the old section here would remove the new one as well,
    // since both are the same object.
    translator.TryTranslate(same, same, switching);
    EXPECT_TRUE(Alive(same));
    Attachment* source = Section(kNode + 10000);
    translator.TryTranslate(source, Section(kNode + 20000), switching);
    EXPECT_TRUE(Gone(source->gameObject()));
    EXPECT_EQ(translator.ActiveCount(), 0u);
}

TEST_F(SliceTranslatorTest, SiblingClipsOfOneAssetEndTogether) {
    struct Case {
        double a, b;
        bool together;
    };
    // The gap alone does not decide the pairing: 1.000 and 1.005 lie 0.005 apart and end together,
    // while 0.15 and 0.151 lie just 0.001 apart and do not.
    for (const Case c : {Case{1.000, 1.005, true}, Case{0.15, 0.151, false}, Case{1.0, 1.05, false}}) {
        ClipProducer first(c.a, 7), second(c.b, 7);
        engine::GameObject *g1, *g2;
        SliceTestPlayable* p1 = Transition(g1);
        Transition(g2);
        Attachment* t1 = Section(kNode + 10000);
        Attachment* t2 = Section(kNode + 20000);
        translator.Translate(nullptr, t1, g1, nullptr, true, FurnitureDestroyOpp::StartTransition, &first);
        translator.Translate(nullptr, t2, g2, nullptr, true, FurnitureDestroyOpp::StartTransition, &second);
        // Only the first playable completes. The second is left running, so t2 can appear in this
        // pass only if the translator ends its group along with its sibling.
        p1->complete = true;
        translator.UpdateTransitionGroups();
        EXPECT_TRUE(Alive(t1)) << c.a;
        EXPECT_EQ(Alive(t2), c.together) << c.a << " " << c.b;
        // Both groups have to leave the active list within the iteration: the producers they point
        // to are locals of the loop body, and the next case counts on starting with an empty list.
        translator.ClearTranslatorAssets();
        translator.UpdateTransitionGroups();
        EXPECT_EQ(translator.ActiveCount(), 0u);
    }
}

TEST_F(SliceTranslatorTest, AnObjectThatCannotPlayIsWarnedAboutAndTheTargetShows) {
    engine::ScopedLogCapture log;
    auto* bare = engine::GameObject::Create("Smoke");
    Attachment* target = Section(kNode + 20000);
    Attachment* source = Section(kNode + 10000);
    // The target must not wait for a transition that cannot run: it shows within this call, the
    // source is removed, and the unusable object is destroyed too.
    translator.Translate(source, target, bare, nullptr, true, FurnitureDestroyOpp::StartTransition, nullptr);
    EXPECT_TRUE(log.Contains("Smoke do not own PlayableRenderAttachment, so cannot transition!"));
    EXPECT_TRUE(Alive(target));
    EXPECT_TRUE(Gone(source->gameObject()));
    EXPECT_TRUE(Gone(bare));
}

// The two components authored on a section's sprites load from a template
// (strictly: an unknown kind or field would refuse it), the editor's
// settings with their defaults where the template gives none.
TEST(SectionSpriteKinds, ASpriteTemplateNamingBothLoadsWithItsSettings) {
    RegisterAttachmentKinds();
    // Registered before the template is checked, because a component name the registry does not
    // know would be refused.
    engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    auto tree = nlohmann::json::parse(R"({
        "name": "Section", "children": [
            {"name": "Cut", "components": ["SpriteRenderer", "SpriteRendererRemoveMark"]},
            {"name": "Leaf", "components": ["SpriteRenderer", "SpriteShakeRangeEditor"],
             "fields": {"SpriteShakeRangeEditor": {"ShakeRangeMax": 2.5, "ShakeCycleStrength": 0.5}}}
        ]
    })");
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
    EXPECT_NE(root->transform()->Find("Cut")->gameObject()->GetComponent<SpriteRendererRemoveMark>(), nullptr);
    auto* shake = root->transform()->Find("Leaf")->gameObject()->GetComponent<SpriteShakeRangeEditor>();
    ASSERT_NE(shake, nullptr);
    // The template sets just ShakeRangeMax and ShakeCycleStrength; the other four values must be
    // the member initialisers. 2.5 and 0.5 are exact in binary, so comparing for equality is
    // sound.
    EXPECT_EQ(shake->ShakeRangeMin, 0.0f);
    EXPECT_EQ(shake->ShakeRangeMax, 2.5f);
    EXPECT_EQ(shake->ShakeRangePow, 1.0f);
    EXPECT_EQ(shake->ShakeAmpStrength, 1.0f);
    EXPECT_EQ(shake->ShakeFrequencyStrength, 1.0f);
    EXPECT_EQ(shake->ShakeCycleStrength, 0.5f);
    auto wrong = nlohmann::json::parse(R"({"name": "x", "components": ["SpriteShakeRangeEditor"],
                                           "fields": {"SpriteShakeRangeEditor": {"ShakeRange": 1}}})");
    // ShakeRange is a near miss of real field names such as ShakeRangeMin, and it must throw
    // instead of being ignored.
    EXPECT_THROW(engine::CheckTreeFields(wrong, nullptr, errors), std::runtime_error);
    engine::Object::DestroyImmediate(root);
}

}  // namespace
}  // namespace storyworld
