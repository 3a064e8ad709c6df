/*
 * Checks what headless engine objects record: mesh streams and their refusals, material values,
 * skeleton and particle playback, and animator state. Tests on the shared fixture build their own
 * objects, change them through the public calls and read the recorded values back. Where time
 * matters, a test steps it with FrameDriver::RunFrame in fixed amounts, so expected times follow
 * from frames multiplied by step. Setup calls that later lines depend on use ASSERT, which ends
 * the test there instead of letting it go on with a null pointer or a wrongly sized buffer.
 */
#include "engine/renderer.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/frame_driver.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/engine_fixture.h"

namespace engine {
namespace {
namespace renderer_test {

using Recorders = testing::EngineTest;

TEST_F(Recorders, MeshStreamsAndIndicesUploadWithoutTouchingBounds) {
    // Refusals are logged, not thrown; the capture lets the oversized vertex count be looked for
    // in the log further down.
    ScopedLogCapture cap;
    Mesh m;
    // Values that the three vertices below could not give, so a recalculation during any upload
    // would show.
    m.bounds = {{1, 2, 3}, {4, 5, 6}};
    const std::vector<VertexAttributeDescriptor> layout{{VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 0},
                                                        {VertexAttribute::Color, VertexAttributeFormat::Float32, 4, 2},
                                                        {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 2, 1}};
    ASSERT_TRUE(m.SetIndexBufferParams(3, IndexFormat::UInt32));
    // The vertex count is checked against the index format in force, so the format is chosen
    // first.
    ASSERT_TRUE(m.SetVertexBufferParams(3, layout));
    const Vector3 p[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const Vector2 t[3] = {{0, 0}, {1, 0}, {0, 1}};
    const Color c[3] = {Color::white(), Color::white(), Color::white()};
    EXPECT_TRUE(m.SetVertexBufferData(p, 3, 0));
    EXPECT_TRUE(m.SetVertexBufferData(t, 3, 1));
    EXPECT_TRUE(m.SetVertexBufferData(c, 3, 2));
    EXPECT_FALSE(m.SetVertexBufferData(t, 3, 0));  // stream 0 holds positions
    EXPECT_FALSE(m.SetVertexBufferData(p, 2, 0));  // not the vertex count
    // Channel 7 is not in the layout, yet SetUVs accepts it: it needs only the count to match the
    // three vertices.
    EXPECT_TRUE(m.SetUVs(7, t, 3));
    const uint32_t idx[3] = {0, 1, 2};
    EXPECT_TRUE(m.SetIndexBufferData(idx, 3));
    m.SetSubMesh(0, {0, 3, MeshTopology::Triangles});
    EXPECT_EQ(m.vertices[1].x, 10);
    EXPECT_EQ(m.uv7[2].y, 1);
    EXPECT_EQ(m.colors.size(), 3u);
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.bounds.center.x, 1);  // never recalculated by an upload
    EXPECT_EQ(m.bounds.extents.z, 6);

    // 16 bits: at most 65,536 vertices and no index past 65,535; a refusal leaves the mesh as it was.
    Mesh big;
    ASSERT_TRUE(big.SetIndexBufferParams(0, IndexFormat::UInt16));
    EXPECT_TRUE(big.SetVertexBufferParams(65536, {layout[0]}));
    EXPECT_FALSE(big.SetVertexBufferParams(65537, {layout[0]}));
    EXPECT_TRUE(cap.Contains("65537"));
    EXPECT_EQ(big.vertexCount(), 65536);
    // Room for exactly one index, so the count matches and the refusal below can come only from
    // the value 65536, one past what 16 bits hold.
    ASSERT_TRUE(big.SetIndexBufferParams(1, IndexFormat::UInt16));
    const uint32_t past[1] = {65536};
    EXPECT_FALSE(big.SetIndexBufferData(past, 1));
    // Widening comes before the resize: with the 16-bit format still set, 70000 vertices would be
    // refused.
    ASSERT_TRUE(big.SetIndexBufferParams(0, IndexFormat::UInt32));
    EXPECT_TRUE(big.SetVertexBufferParams(70000, {layout[0]}));
    // Narrowing is checked too: the mesh now has 70000 vertices, more than 16-bit indices can
    // reach.
    EXPECT_FALSE(big.SetIndexBufferParams(3, IndexFormat::UInt16));
    EXPECT_FALSE(big.SetVertexBufferParams(3, {layout[0], layout[0]}));  // an attribute twice
}

TEST_F(Recorders, MaterialPropertiesAreKeptByNameAndType) {
    auto* r = GameObject::Create("r")->AddComponent<SpriteRenderer>();
    // The renderer starts without a material, so this first call makes one. Reading an unset int
    // gives 0 without adding the property, which the next line confirms.
    EXPECT_EQ(r->material()->GetInt("_StencilRef"), 0);
    EXPECT_FALSE(r->material()->HasProperty("_StencilRef"));
    r->material()->SetInt("_StencilRef", 3);
    r->material()->SetFloat("_Alpha", 0.5f);
    EXPECT_EQ(r->materials.size(), 1u);
    EXPECT_EQ(r->material()->GetInt("_StencilRef"), 3);
    // Ints and floats live in separate maps, so the 3 stored as an int is not seen by a float read
    // of the same name.
    EXPECT_EQ(r->material()->GetFloat("_StencilRef"), 0.0f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Alpha"), 0.5f);
    EXPECT_EQ(r->spriteName(), "");
    r->sprite = std::make_shared<Sprite>("piece_red");
    EXPECT_EQ(r->spriteName(), "piece_red");
}

// Colours set by id or by name are one property, whichever way they are read,
// and copies carry them like any other value.
TEST_F(Recorders, ColourByIdAndByNameAreTheSameProperty) {
    // Covers both kinds of storage: the first two names have fixed slots (ids 1 and 3), while the
    // third goes through the shared name table and the colour map.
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
        // The copy owns its slots and maps, so clearing the original's colour next must leave the
        // copy white.
        Material copy(m);
        m.SetColor(id, Color::clear());
        EXPECT_EQ(copy.GetColor(name), Color::white());
        // Assignment replaces the colours the copy already held; only its instance id stays its
        // own.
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
    // Ten frames of 0.02 make 0.2 s, four times the animation's length, so a completion raised
    // again after the end would push the count past 1.
    for (int i = 0; i < 10; ++i) FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(completes, 1);
    s->AnimationState().ClearListeners();
    EXPECT_EQ(s->AnimationState().listenerClears(), 1);
    EXPECT_TRUE(s->AnimationState().Complete.empty());
    s->AnimationState().ClearTrack(0);
    EXPECT_EQ(s->currentAnimation(), "");
}

// A copied object keeps its skeleton's data and default animation, with nothing playing.
TEST_F(Recorders, ACopiedSkeletonKeepsItsDataAndDefaultAnimation) {
    auto* go = GameObject::Create("s");
    auto* s = go->AddComponent<SkeletonAnimation>();
    s->AddAnimation("idle", 0.5f);
    s->AnimationName = "idle";
    s->timeScale = 2;
    // The source is playing when copied, so the empty current animation checked below shows that
    // playback is not carried over.
    s->SetAnimation(0, "idle", true);
    GameObject* copy = Instantiate(go, nullptr);
    auto* c = copy->GetComponent<SkeletonAnimation>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->HasAnimation("idle"));
    EXPECT_EQ(c->AnimationDuration("idle"), 0.5f);
    EXPECT_EQ(c->AnimationName, "idle");
    EXPECT_EQ(c->timeScale, 2);
    EXPECT_EQ(c->currentAnimation(), "");
    Object::DestroyImmediate(copy);
    Object::DestroyImmediate(go);
}

TEST_F(Recorders, ParticleTimeRunsToItsDurationAndAnimatorRebindGoesBackToTheDefault) {
    auto* go = GameObject::Create("p");
    auto* p = go->AddComponent<ParticleSystem>();
    p->main.duration = 0.1f;
    p->Play();
    // Runs 0.2 s against a duration of 0.1: the time stops at the duration while the system still
    // reports that it is playing.
    for (int i = 0; i < 10; ++i) FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(p->time(), 0.1f);
    EXPECT_TRUE(p->isPlaying());
    auto* a = go->AddComponent<Animator>();
    // The state added first is the default, the one Rebind returns to.
    a->AddState("idle", 1.0f);
    a->AddState("hit", 1.0f);
    a->Play("hit");
    // Moves "hit" off its start, so the zero time after Rebind comes from the reset.
    FrameDriver::RunFrame(0.25f);
    a->Rebind();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

// A pooled copy is deactivated between uses: only an animator told to keep
// its state comes back where it stopped; the others start over.
TEST_F(Recorders, AnAnimatorForgetsItsStateWhenDisabledUnlessToldToKeepIt) {
    struct Case {
        bool keep;
        bool wholeObject;  // the object deactivated, else the component disabled
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keep " << c.keep << " object " << c.wholeObject);
        auto* go = GameObject::Create("view");
        auto* a = go->AddComponent<Animator>();
        a->AddState("idle", 1.0f);
        a->AddState("hit", 1.0f);
        a->keepAnimatorStateOnDisable = c.keep;
        a->Play("hit");
        a->SetBool("lit", true);
        a->SetFloat("power", 2);
        a->SetTrigger("pop");
        // A quarter of the one-second state gives a normalized time of 0.25, which a float holds
        // exactly, so it can be compared with EXPECT_EQ.
        FrameDriver::RunFrame(0.25f);
        if (c.wholeObject) go->SetActive(false); else a->SetEnabled(false);
        if (c.wholeObject) go->SetActive(true); else a->SetEnabled(true);
        const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.IsName("hit"), c.keep);
        EXPECT_EQ(info.normalizedTime, c.keep ? 0.25f : 0.0f);
        EXPECT_EQ(a->GetBool("lit"), c.keep);
        EXPECT_EQ(a->GetFloat("power"), c.keep ? 2.0f : 0.0f);
        EXPECT_EQ(a->IsTriggerSet("pop"), c.keep);
        // Losing the state through disabling does not count as a Rebind call.
        EXPECT_EQ(a->rebinds(), 0);
        Object::DestroyImmediate(go);
    }
}

// A character's animator lives as long as its world: the record of the
// triggers it was given keeps the recent ones, not every one.
TEST_F(Recorders, AnAnimatorsTriggerRecordKeepsTheRecentTriggersOnly) {
    auto* go = GameObject::Create("walker");
    auto* a = go->AddComponent<Animator>();
    const size_t kept = Animator::kTriggerRecord;
    // Numbered names make each trigger distinct, so order and gaps can be checked below.
    for (size_t i = 0; i < 10 * kept; ++i) a->SetTrigger("walk" + std::to_string(i));
    // Must hold before back() is called. The record may grow to twice the kept size, so the exact
    // length is left open.
    ASSERT_GE(a->triggers().size(), kept);
    EXPECT_LE(a->triggers().size(), 2 * kept);
    EXPECT_EQ(a->triggers().size(), a->triggerIds().size());
    EXPECT_EQ(a->triggers().back(), "walk" + std::to_string(10 * kept - 1));
    EXPECT_EQ(a->triggerIds().back(), Animator::StringToHash(a->triggers().back()));
    // Oldest first, none missing between the first kept and the last.
    const size_t first = 10 * kept - a->triggers().size();
    // If kept were 10 and 15 triggers remained, first would be 100 - 15 = 85 and entry 0 would be
    // "walk85".
    for (size_t i = 0; i < a->triggers().size(); ++i) EXPECT_EQ(a->triggers()[i], "walk" + std::to_string(first + i));
    // The first trigger has long left the record but is still set: trimming the record does not
    // reset triggers.
    EXPECT_TRUE(a->IsTriggerSet("walk0"));
    Object::DestroyImmediate(go);
}

}  // namespace renderer_test
}  // namespace
}  // namespace engine
