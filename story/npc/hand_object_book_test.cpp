/*
 * Steps the hand props through showing and putting away on a manual clock and checks when they
 * hide, fade and report completion. The timing tests build a prop with Make, call its methods,
 * then move time on with RunUntil and read the material's alpha, the active flags or the animator.
 * The fixture keeps the animator of the latest prop made, so a check on it says nothing about an
 * earlier prop. Another test reaches fields and switches by name, through a template and the
 * component registry.
 */
#include "story/npc/hand_object_book.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"

namespace story {
namespace {

using nlohmann::json;

class HandPropTest : public engine::testing::EngineTest {
protected:
    HandPropTest() : scope(clock) {}
    void SetUp() override {
        EngineTest::SetUp();
        RegisterNpcComponentKinds();
        if (!engine::ComponentRegistry::Has("MeshRenderer")) engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        if (!engine::ComponentRegistry::Has("Animator")) engine::ComponentRegistry::Register<engine::Animator>("Animator");
    }
    void TearDown() override {
        // Running fades are dropped first; the two seconds that follow outlast the longest
        // put-away tested here, 0.7 s of delay and 0.3 s of fade.
        engine::Tweening::KillAll();
        // Timers still waiting must not reach the next test.
        RunUntil(clock.time() + 2);
        EngineTest::TearDown();
    }
    // Frames of 0.05 s (timers, then tweens) until the game time reaches t.
    void RunUntil(float t) {
        // 0.05 has no exact binary form, so the summed time drifts; the tolerance keeps a time
        // just short of t from costing one more frame. A t between frames is rounded up, so 0.89
        // stops at 0.9, and a t already reached runs nothing.
        while (clock.time() < t - 1e-4f) {
            clock.Advance(0.05f);
            Core::Manager::TimeManager::Instance()->Update();
            engine::Tweening::Update(0.05f);
        }
    }
    // A prop on its own object with a renderer and an animator; a renderer
    // without a material when told.
    template <class T>
    T* Make(bool withMaterial = true) {
        auto* go = engine::GameObject::Create("Prop");
        auto* r = go->AddComponent<engine::MeshRenderer>();
        if (!withMaterial) r->materials = {nullptr};
        animator = go->AddComponent<engine::Animator>();
        return go->AddComponent<T>();
    }
    static float Alpha(HandObjectBase* p) {
        // Needs a prop made with a material, which is used without a null check.
        return p->gameObject()->GetComponent<engine::Renderer>()->material()->GetFloat(ModelAnimationFunction::AlphaValue);
    }
    static engine::GameObject* Child(HandObjectBase* p, const char* name) {
        auto* c = engine::GameObject::Create(name);
        c->transform()->SetParent(p->transform(), false);
        return c;
    }

    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope;
    engine::Animator* animator = nullptr;
};

// Both sequences start at 0 s and overlap without disturbing each other: the pages are off until
// 0.3 s, the fade in runs to about 0.6 s, the put-away waits until 0.7 s and fades to about 1.0 s.
TEST_F(HandPropTest, ABookShownAndPutAwayAtOnceHidesFadesInAndFadesOutOnItsDelays) {
    auto* book = Make<HandObjectBook>();
    engine::GameObject* pages = Child(book, "Pages");
    book->bookRenderer = pages;
    int done = 0;
    book->showStart();
    book->showEndHandle([&] { ++done; });
    EXPECT_TRUE(animator->GetBool("end"));  // at once, not after the delay
    RunUntil(0.25f);
    EXPECT_FALSE(pages->activeSelf());
    RunUntil(0.35f);
    EXPECT_TRUE(pages->activeSelf());
    EXPECT_GT(Alpha(book), 0.1f);
    EXPECT_LT(Alpha(book), 0.9f);
    RunUntil(0.65f);
    EXPECT_FLOAT_EQ(Alpha(book), 1);
    RunUntil(0.75f);
    EXPECT_LT(Alpha(book), 0.9f);  // fading out since 0.7 s
    EXPECT_EQ(done, 0);
    RunUntil(1.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(Alpha(book), 0);
    RunUntil(2);
    EXPECT_EQ(done, 1);

    book->open();
    book->page();
    EXPECT_EQ(animator->triggers(), (std::vector<std::string>{}));  // by hash, not by name
    EXPECT_EQ(animator->triggerIds(), (std::vector<int32_t>{HandObjectBook::BookOpenId, HandObjectBook::BookPageId}));
}

// When each kind's put-away completes: after its delay and its fade, or
// after the delay alone when the renderer has no material to fade.
TEST_F(HandPropTest, PutAwayCompletesAfterTheDelayAndTheFadeOrTheDelayAloneWithoutAMaterial) {
    const struct {
        const char* kind;
        float delay, fade;
        std::function<HandObjectBase*(bool)> make;
    } cases[] = {
        {"book", 0.7f, 0.3f, [this](bool m) -> HandObjectBase* { return Make<HandObjectBook>(m); }},
        {"cleaner", 0.26f, 0.42f, [this](bool m) -> HandObjectBase* { return Make<HandObjectCleaner>(m); }},
        {"pizza box", 0.7f, 0.3f, [this](bool m) -> HandObjectBase* { return Make<HandObjectPizzabox>(m); }},
        {"hose", 0.7f, 0.3f, [this](bool m) -> HandObjectBase* { return Make<HandObjectWaterPipe>(m); }},
    };
    for (const auto& c : cases) {
        for (bool withMaterial : {true, false}) {
            SCOPED_TRACE(std::string(c.kind) + (withMaterial ? " with a material" : " without a material"));
            HandObjectBase* prop = c.make(withMaterial);
            int done = 0;
            const float start = clock.time();
            prop->showEndHandle([&] { ++done; });
            // A book with a material put away at 0 s should end at 1.0 s: the first check stops at
            // 0.9 s, the second at 1.1 s. The margins leave room for a delay rounded up to the
            // next frame and for a fade that finishes a frame early.
            const float end = start + c.delay + (withMaterial ? c.fade : 0);
            // The frame that starts a fade also advances it.
            RunUntil(end - 0.11f);
            EXPECT_EQ(done, 0);
            RunUntil(end + 0.06f);
            EXPECT_EQ(done, 1);
            if (withMaterial) {
                EXPECT_FLOAT_EQ(Alpha(prop), 0);
            }
            engine::Object::Destroy(prop->gameObject());
        }
    }
}

// Here the whole object goes off, so its return cannot depend on its being active. The 0.528 s
// delay falls between two frames: off at 0.5 s, on at 0.55 s with the fade hardly begun. The 0.4 s
// fade is over before 1.0 s.
TEST_F(HandPropTest, ACleanerIsOffFor0528SecondsThenFadesIn) {
    auto* cleaner = Make<HandObjectCleaner>();
    cleaner->showStart();
    EXPECT_FALSE(cleaner->gameObject()->activeSelf());
    RunUntil(0.5f);
    EXPECT_FALSE(cleaner->gameObject()->activeSelf());
    RunUntil(0.55f);
    EXPECT_TRUE(cleaner->gameObject()->activeSelf());
    EXPECT_LT(Alpha(cleaner), 0.5f);
    RunUntil(1.0f);
    EXPECT_FLOAT_EQ(Alpha(cleaner), 1);

    engine::GameObject* fx = Child(cleaner, "Fx");
    cleaner->effect = fx;
    cleaner->EffectEnd();
    EXPECT_FALSE(fx->activeSelf());
    cleaner->EffectStart();
    EXPECT_TRUE(fx->activeSelf());
}

// showEnd sets the water's end flag at once while showEndHandle leaves it alone, so each way of
// putting away gets its own hose.
TEST_F(HandPropTest, AHoseEndsItsWaterOnlyWhenPutAwayThroughShowEnd) {
    auto* hose = Make<HandObjectWaterPipe>();
    hose->showStart();
    EXPECT_TRUE(animator->IsTriggerSet("water_start"));
    RunUntil(0.1f);
    EXPECT_GT(Alpha(hose), 0.2f);  // fading in from the start
    // An empty callback is allowed; the run to 1.2 s covers a put-away that begins at 0.1 s and
    // ends at about 1.1 s.
    hose->showEndHandle(nullptr);
    EXPECT_FALSE(animator->GetBool("water_end"));
    RunUntil(1.2f);
    EXPECT_FALSE(animator->GetBool("water_end"));

    auto* other = Make<HandObjectWaterPipe>();
    // This hose was never shown, so its alpha is set by hand to give the fade out a known start.
    other->gameObject()->GetComponent<engine::Renderer>()->material()->SetFloat(ModelAnimationFunction::AlphaValue, 1);
    other->showEnd();
    EXPECT_TRUE(animator->GetBool("water_end"));
    RunUntil(clock.time() + 0.65f);
    EXPECT_FLOAT_EQ(Alpha(other), 1);
    RunUntil(clock.time() + 0.35f);
    EXPECT_FLOAT_EQ(Alpha(other), 0);
}

TEST_F(HandPropTest, APizzaBoxHidesItsBoxAndLeavesItsAnimatorAloneWhenPutAway) {
    auto* box = Make<HandObjectPizzabox>();
    engine::GameObject* lid = Child(box, "Box");
    box->boxRenderer = lid;
    box->showStart();
    RunUntil(0.25f);
    EXPECT_FALSE(lid->activeSelf());
    RunUntil(0.35f);
    EXPECT_TRUE(lid->activeSelf());
    box->showEnd();
    int done = 0;
    box->showEndHandle([&] { ++done; });
    RunUntil(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(animator->triggerIds().empty());
    EXPECT_FALSE(animator->GetBool("end"));
    box->open();
    EXPECT_EQ(animator->triggerIds(), (std::vector<int32_t>{HandObjectPizzabox::BoxOpen}));
}

// The object goes while both timers wait. The put-away must still report, or a caller that waits
// for the callback would never go on. bookRenderer is left unset as well.
TEST_F(HandPropTest, APropRemovedBeforeItsDelayStillCompletes) {
    auto* book = Make<HandObjectBook>();
    int done = 0;
    book->showEndHandle([&] { ++done; });
    book->showStart();
    engine::Object::Destroy(book->gameObject());
    RunUntil(1.5f);
    EXPECT_EQ(done, 1);
}

// Templates set the scene-object fields; animation events reach the
// switches by name, the base's effect switches on every kind.
TEST_F(HandPropTest, TemplateFieldsAndNamedSwitchesOfEveryKind) {
    // Field values name children of the same tree, and effect, a field of the base, is set under
    // the broom's own entry. The children start inactive so that switching them on can be seen.
    const json tree = {{"name", "Broom"},
                       {"components", {"HandObjectSaozhou"}},
                       {"fields", {{"HandObjectSaozhou", {{"eff_smoke_indoor", "In"}, {"eff_smoke_outdoor", "Out"}, {"effect", "Fx"}}}}},
                       {"children", {{{"name", "In"}, {"active", false}}, {{"name", "Out"}, {"active", false}}, {{"name", "Fx"}, {"active", false}}}}};
    engine::CheckObjectTree(tree);
    engine::GameObject* made = engine::BuildObjectTree(tree, nullptr);
    ASSERT_NE(made, nullptr);
    // A copy points at its own children.
    engine::GameObject* copy = engine::Instantiate(made, nullptr);
    auto* broom = copy->GetComponent<HandObjectSaozhou>();
    ASSERT_NE(broom, nullptr);
    ASSERT_NE(broom->eff_smoke_indoor.get(), nullptr);
    EXPECT_EQ(broom->eff_smoke_indoor->transform()->parent(), copy->transform());
    auto call = [](engine::Component& c, const char* name) {
        // typeid gives the object's real type, so a prop held by a base pointer is still looked up
        // under its own kind. A missing name ends only this helper call; the test body goes on.
        const auto* m = engine::ComponentRegistry::FindMethod(typeid(c), name);
        ASSERT_NE(m, nullptr) << name;
        (*m)(c);
    };
    call(*broom, "smokeStart");
    call(*broom, "smokeOutDoorStart");
    call(*broom, "effectStart");
    EXPECT_TRUE(broom->eff_smoke_indoor->activeSelf());
    EXPECT_TRUE(broom->eff_smoke_outdoor->activeSelf());
    EXPECT_TRUE(broom->effect->activeSelf());
    call(*broom, "smokeEnd");
    EXPECT_FALSE(broom->eff_smoke_indoor->activeSelf());
    EXPECT_TRUE(broom->eff_smoke_outdoor->activeSelf());

    auto* spray = Make<HandObjectSprayPaint>();
    spray->red = Child(spray, "Red");
    spray->black = Child(spray, "Black");
    call(*spray, "RedEnd");
    EXPECT_FALSE(spray->red->activeSelf());
    EXPECT_TRUE(spray->black->activeSelf());
    call(*spray, "BlackEnd");
    EXPECT_FALSE(spray->black->activeSelf());

    for (const char* kind : {"HandObjectPhone", "HandObjectSashuihu", "HandObjectScissors", "HandObjectBook"}) {
        auto* go = engine::GameObject::Create(kind);
        // The cast is unchecked, so each name in the list has to be a kind derived from
        // HandObjectBase. The first three kinds declare nothing of their own, so the switch found
        // on them is the base's.
        auto* prop = static_cast<HandObjectBase*>(engine::ComponentRegistry::Add(go, kind));
        ASSERT_NE(prop, nullptr) << kind;
        prop->effect2 = Child(prop, "Fx2");
        call(*prop, "effect2End");
        EXPECT_FALSE(prop->effect2->activeSelf()) << kind;
    }
}

}  // namespace
}  // namespace story
