/*
 * Checks the backdrop's counting over a run of dialog lines and the chaining of skeletal
 * animations. The first test drives the plate through a block, as a dialog does, with templates
 * that have no animator or graphic, so only the backdrop part acts. The second calls PlaySpineAnim
 * directly and fires the completion listeners by hand, so no time has to pass.
 */
#include "story/dialogs/dialog_colour_plate_controller.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"

namespace story {
namespace {

class DialogColourPlateTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        plateObject = engine::GameObject::Create("Plate");
        plate = plateObject->AddComponent<DialogColourPlateController>();
        plate->backGround = plateObject->AddComponent<engine::CanvasGroup>();
        // Called after backGround is set, since OnEnable can only clear the alpha of a backdrop it
        // has.
        plate->OnEnable();
    }
    void TearDown() override {
        // The plate goes first and takes the instances parented to it along. The templates stand
        // outside it and are destroyed one by one.
        engine::Object::DestroyImmediate(plateObject);
        for (auto* go : templates) engine::Object::DestroyImmediate(go);
    }
    // A chain is written by nesting: the inner call builds the later step and the outer one points
    // to it.
    static std::shared_ptr<DialogAnimData> Step(const std::string& name, const std::string& anim,
                                                std::shared_ptr<DialogAnimData> next = nullptr) {
        auto s = std::make_shared<DialogAnimData>();
        s->name = name;
        s->anim = anim;
        s->nextData = std::move(next);
        return s;
    }
    // A line that shows `enter` pictures and leaves `leave` ones.
    static std::shared_ptr<DialogEntryData> Line(std::vector<std::string> enter, std::vector<std::string> leave) {
        auto d = std::make_shared<DialogEntryData>();
        for (auto& n : enter) d->enterAnimData.push_back(Step(n, "in"));
        for (auto& n : leave) d->leaveAnimData.push_back(Step(n, "out"));
        // Leaving pictures get picture data too, since a picture may be made for the first time by
        // its leave step.
        for (auto* names : {&enter, &leave})
            for (auto& n : *names) {
                DialogPicObjData p;
                p.name = n;
                p.size = 1;
                d->picObjData.push_back(p);
            }
        return d;
    }
    void Give(DialogBlock& block, const std::string& name, bool backdrop) {
        auto* t = engine::GameObject::Create(name);
        templates.push_back(t);
        // Every line gets the template, because the block takes it from whichever line first asks
        // for the picture.
        for (int i = 0; i < block.count(); ++i) block.entry(i).obj[name] = {t, backdrop};
    }
    engine::GameObject* plateObject = nullptr;
    DialogColourPlateController* plate = nullptr;
    std::vector<engine::GameObject*> templates;
};

TEST_F(DialogColourPlateTest, TheBackdropCountsAPictureFromItsFirstSighting) {
    // Lines: A in; B in; A out; B out; A in again; an unknown leave of C.
    DialogBlock block(1, 5,
                      {Line({"A"}, {}), Line({"B"}, {}), Line({}, {"A"}), Line({}, {"B"}), Line({"A"}, {}), Line({}, {"C"})});
    Give(block, "A", true);
    Give(block, "B", true);
    Give(block, "C", true);
    std::vector<float> targets;
    // next() comes first because a new block stands at -1. The counts run A 1; A 1, B 1; A 0, B 1;
    // A 0, B 0, which gives the targets 1, 1, 1, 0 for the first four lines.
    for (int i = 0; i < block.count(); ++i) {
        block.next();
        plate->handleEnterAnimation(block);
        plate->handleLeaveAnimation(block);
        targets.push_back(plate->backGroundTarget());
    }
    // A shown again keeps its count of 0, so the backdrop stays away; the leave of
    // C, never shown, gives C its first count of 1 and brings the backdrop in.
    EXPECT_EQ(targets, (std::vector<float>{1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(plate->backGroundCount.Get("A"), 0);
    EXPECT_EQ(plate->backGroundCount.Get("C"), 1);
    // Enabling again must forget the counts and clear the alpha directly, whatever fade was under
    // way.
    plate->OnEnable();
    EXPECT_EQ(plate->backGroundCount.size(), 0u);
    EXPECT_EQ(plate->backGround->alpha, 0);
}

TEST_F(DialogColourPlateTest, ASkeletalPictureFollowsItsChain) {
    auto* t = engine::GameObject::Create("Spine");
    templates.push_back(t);
    auto* g = t->AddComponent<engine::SkeletonGraphic>();
    g->AddAnimation("open", 1);
    g->AddAnimation("idle", 2);
    DialogPicAnimatorEntry entry;
    entry.name = "Spine";
    entry.gameObject = t;
    entry.spineGraphic = g;
    plate->PlaySpineAnim(entry, Step("Spine", "open", Step("Spine", "idle")));
    ASSERT_NE(g->AnimationState().GetCurrent(0), nullptr);
    EXPECT_EQ(g->AnimationState().GetCurrent(0)->animation, "open");
    // The first step completes: the chain goes on, and ends after its last step.
    for (const char* expected : {"idle", "idle"}) {
        // A copy of the entry, because the listener starts the next animation and so changes what
        // the track holds while the finished entry is still being read. On the second pass "idle"
        // has no next step, so it stays current.
        engine::SkeletonTrackEntry done = *g->AnimationState().GetCurrent(0);
        for (auto& listener : g->AnimationState().Complete) listener(done);
        EXPECT_EQ(g->AnimationState().GetCurrent(0)->animation, expected);
    }
}

}  // namespace
}  // namespace story
