#include "engine/renderer.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/frame_driver.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/engine_fixture.h"

namespace engine {
namespace {
namespace renderer_test {

using Recorders = testing::EngineTest;

TEST_F(Recorders, MaterialPropertiesAreKeptByNameAndType) {
    auto* r = GameObject::Create("r")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(r->material()->GetInt("_StencilRef"), 0);
    EXPECT_FALSE(r->material()->HasProperty("_StencilRef"));
    r->material()->SetInt("_StencilRef", 3);
    r->material()->SetFloat("_Alpha", 0.5f);
    EXPECT_EQ(r->materials.size(), 1u);
    EXPECT_EQ(r->material()->GetInt("_StencilRef"), 3);
    EXPECT_EQ(r->material()->GetFloat("_StencilRef"), 0.0f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Alpha"), 0.5f);
    EXPECT_EQ(r->spriteName(), "");
    r->sprite = std::make_shared<Sprite>("piece_red");
    EXPECT_EQ(r->spriteName(), "piece_red");
}

// Colours set by id or by name are one property, whichever way they are read,
// and copies carry them like any other value.
TEST_F(Recorders, ColourByIdAndByNameAreTheSameProperty) {
    for (std::string_view name : {"_TintColor", "_Color", "_OutlineColor"}) {
        SCOPED_TRACE(std::string(name));
        const int id = Shader::PropertyToID(name);
        EXPECT_EQ(Shader::PropertyToID(name), id);
        EXPECT_EQ(Shader::IdToName(id), name);
        Material m;
        EXPECT_FALSE(m.HasProperty(name));
        EXPECT_EQ(m.GetColor(name), Color());
        EXPECT_EQ(m.GetColor(id), Color());
        m.SetColor(id, Color(0.5f, 0.5f, 0.5f, 0.25f));
        EXPECT_TRUE(m.HasProperty(name));
        EXPECT_EQ(m.GetColor(name), Color(0.5f, 0.5f, 0.5f, 0.25f));
        m.SetColor(name, Color::white());
        EXPECT_EQ(m.GetColor(id), Color::white());
        EXPECT_EQ(m.GetFloat(name), 0.0f);  // a colour is not a float of that name
        Material copy(m);
        m.SetColor(id, Color::clear());
        EXPECT_EQ(copy.GetColor(name), Color::white());
        copy = m;
        EXPECT_EQ(copy.GetColor(id), Color::clear());
        EXPECT_FALSE(Material().HasProperty(name));
    }
}

TEST_F(Recorders, SkeletonCompletesANonLoopingAnimationOnceAndCountsListenerClears) {
    auto* s = GameObject::Create("s")->AddComponent<SkeletonAnimation>();
    s->AddAnimation("idle", 0.05f);
    EXPECT_EQ(s->SetAnimation(0, "missing", false), nullptr);
    int completes = 0;
    s->AnimationState().Complete.push_back([&](SkeletonTrackEntry&) { ++completes; });
    ASSERT_NE(s->SetAnimation(0, "idle", false), nullptr);
    EXPECT_EQ(s->currentAnimation(), "idle");
    for (int i = 0; i < 10; ++i) FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(completes, 1);
    s->AnimationState().ClearListeners();
    EXPECT_EQ(s->AnimationState().listenerClears(), 1);
    EXPECT_TRUE(s->AnimationState().Complete.empty());
    s->AnimationState().ClearTrack(0);
    EXPECT_EQ(s->currentAnimation(), "");
}

TEST_F(Recorders, ParticleTimeRunsToItsDurationAndAnimatorRebindGoesBackToTheDefault) {
    auto* go = GameObject::Create("p");
    auto* p = go->AddComponent<ParticleSystem>();
    p->main.duration = 0.1f;
    p->Play();
    for (int i = 0; i < 10; ++i) FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(p->time(), 0.1f);
    EXPECT_TRUE(p->isPlaying());
    auto* a = go->AddComponent<Animator>();
    a->AddState("idle", 1.0f);
    a->AddState("hit", 1.0f);
    a->Play("hit");
    FrameDriver::RunFrame(0.25f);
    a->Rebind();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

}  // namespace renderer_test
}  // namespace
}  // namespace engine
