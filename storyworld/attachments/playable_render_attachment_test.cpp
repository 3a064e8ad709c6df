// The playable kinds: a black mask whose materials all fade by strength
// completes at once while its tweens run on, a colour fade completes with
// its tween, and the noisy circle mask spreads to SpreadSpeed per sixtieth
// of a second. A copied black mask still fades over its duration.

#include "storyworld/attachments/playable_render_attachment.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/ui_graphics.h"
#include "engine/renderer.h"
#include "engine/game_object.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/attachments/attachment_component.h"
#include "tables/story_table_samples.h"

namespace storyworld {
namespace {
namespace playable_render_attachment_test {

namespace samples = tables::samples;

// Fixture for tests that drive attachments by hand. The frame driver is global state, so it is
// reset on both sides of each test, and the objects a test makes are torn down here even when an
// ASSERT returns early.
class PlayableTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameDriver::Reset(); }
    void TearDown() override {
        // The list holds plain pointers, so an object that a test destroys itself must not be in
        // it, or it would be destroyed a second time here. Children need no entry, since they go
        // with their parent.
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
        engine::FrameDriver::Reset();
    }
    // Builds a root with the given number of child sprite renderers, named r0, r1 and so on, and
    // puts the root on the teardown list. With strength set, each renderer's material also gets
    // the alpha property; without it, the property is left unset, and that is the difference the
    // black mask test turns on.
    engine::GameObject* Object(const std::string& name, int renderers, bool strength) {
        auto* go = engine::GameObject::Create(name);
        made.push_back(go);
        for (int i = 0; i < renderers; ++i) {
            auto* c = engine::GameObject::Create("r" + std::to_string(i));
            c->transform()->SetParent(go->transform(), false);
            auto* r = c->AddComponent<engine::SpriteRenderer>();
            // Written through material() and not sharedMaterial(), so the property lands on this
            // renderer's own instance. Starting from 0 lets a test see the fade arrive at 1.
            if (strength) r->material()->SetFloat(sections::AlphaUpdater::AlphaPropertyName, 0.0f);
        }
        return go;
    }
    std::vector<engine::GameObject*> made;
};

// Runs the same record against both sorts of children. With strength materials the attachment
// reports completion straight after Play although the fades still have a second to go; with plain
// materials completion waits for the colour tween.
TEST_F(PlayableTest, ABlackMaskOfStrengthMaterialsCompletesAtOnceAndAColourFadeWithItsTween) {
    flatbuffers::FlatBufferBuilder fbb;
    // The first number comes back as the duration, 1 s, and the second is the alpha that the
    // colour fade ends on.
    fbb.Finish(SectionCfg::CreateBlackMaskAnimationData(fbb, 1.0f, 255.0f));
    // The number passed to Section goes with the kind of data built just above it: 11 with the
    // black mask here, 9 with the noisy circle, 8 with the plain circle. The two have to be
    // changed together.
    auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({11, samples::Done(fbb)}));
    ASSERT_NE(record, nullptr);
    for (bool strength : {true, false}) {
        engine::GameObject* go = Object("mask", 2, strength);
        auto* a = go->AddComponent<BlackMaskAnimationAttachment>();
        a->SetupParam(nullptr, record->Param());
        EXPECT_EQ(a->GetDuration(), 1.0f);
        a->Play(ActionType::Play);
        EXPECT_EQ(a->PlayComplete(), strength) << strength;
        // 40 frames of 0.02 s make 0.8 s, which is short of the 1 s duration. The second batch
        // brings the total to 1.6 s, well past it.
        for (int i = 0; i < 40; ++i) engine::FrameDriver::RunFrame(0.02f);
        if (!strength) {
            EXPECT_FALSE(a->PlayComplete());  // most of the way through the colour fade
        }
        for (int i = 0; i < 40; ++i) engine::FrameDriver::RunFrame(0.02f);  // the fades run on to their end
        EXPECT_TRUE(a->PlayComplete()) << strength;
        // Both children are built alike, so the first one stands for the pair.
        engine::Material* m = go->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()->material();
        if (strength) {
            EXPECT_NEAR(m->GetFloat(sections::AlphaUpdater::AlphaPropertyName), 1.0f, 1e-4f);
        } else {
            // The configured 255 arrives in the alpha channel as it is. It is not scaled down to
            // the 0 to 1 range, so the expected end is 255 and not 1.
            EXPECT_NEAR(m->GetColor("_Color").a, 255.0f, 1e-3f);
        }
        // A stop is no fade of the mask.
        EXPECT_THROW(a->Play(ActionType::Stop), std::out_of_range);
        // An action value that the mask does not handle throws the same exception as Stop, so a
        // caller cannot have it silently ignored.
        EXPECT_THROW(a->Play(static_cast<ActionType>(7)), std::out_of_range);
    }
}

TEST_F(PlayableTest, ACopiedBlackMaskFadesItsChildrenOverItsDuration) {
    // A copy wakes its root before its children count as active; the fade
    // still finds their renderers and lasts its duration.
    RegisterAttachmentKinds();
    // The registrations come before Instantiate, so that the kinds are known by name when the copy
    // is made.
    engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(SectionCfg::CreateBlackMaskAnimationData(fbb, 0.5f, 255.0f));
    auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({11, samples::Done(fbb)}));
    ASSERT_NE(record, nullptr);
    engine::GameObject* tmpl = Object("mask", 1, false);
    // The template gets no parameters at all. What the copy does below can therefore come only
    // from its own SetupParam call, not from anything carried over.
    tmpl->AddComponent<BlackMaskAnimationAttachment>();
    engine::GameObject* copy = engine::Instantiate(tmpl, nullptr);
    // The copy is a root of its own, made outside Object(), so it has to be put on the teardown
    // list by hand.
    made.push_back(copy);
    auto* a = copy->GetComponent<BlackMaskAnimationAttachment>();
    ASSERT_NE(a, nullptr);
    a->SetupParam(nullptr, record->Param());
    a->Play(ActionType::Play);
    EXPECT_FALSE(a->PlayComplete());
    // 20 frames come to 0.4 s of the 0.5 s duration, so the fade must still be running. Ten more
    // make 0.6 s and it must be over. A fade that found no renderers and ended at once would fail
    // at the first check.
    for (int i = 0; i < 20; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(a->PlayComplete());
    for (int i = 0; i < 10; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(a->PlayComplete());
}

// Plays the same attachment twice, first with neither parts nor material and then with both, so it
// also shows that a Play with nothing to do does not block a later one.
TEST_F(PlayableTest, TheNoisyCircleMaskEndsAtSixtySpreadsPerSecond) {
    flatbuffers::FlatBufferBuilder fbb;
    const std::vector<float> start = {0.5f, 0.5f};
    // The end value follows from the first two numbers: 0.5 * 2.0 * 60 sixtieths of a second = 60,
    // which is what the checks at the end of the test expect.
    fbb.Finish(SectionCfg::CreateSliceCircleMaskNoiseAnimationDataDirect(fbb, 0.5f, 2.0f, &start, true, "Mat/Mask"));
    auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({9, samples::Done(fbb)}));
    ASSERT_NE(record, nullptr);
    engine::GameObject* go = Object("circle", 0, false);
    auto* a = go->AddComponent<SliceCircleMaskNoiseAnimationAttachment>();
    a->SetupParam(nullptr, record->Param());
    a->Play();
    EXPECT_TRUE(a->PlayComplete());  // without its material it has nothing to spread

    auto* part = Object("part", 2, false)->AddComponent<sections::AtomicPrefab>();
    // The parts and the material both have to be in place before Play, because Play is what puts
    // the mask on the parts' renderers.
    a->SetupAtomicObject({part});
    auto mask = std::make_shared<engine::Material>("mask");
    a->SetupMaterial(mask);
    a->Play();
    EXPECT_FALSE(a->PlayComplete());
    // The limit of 200 frames, or 4 s, keeps a mask that never completes from hanging the test.
    // The loop then simply runs out and the ASSERT below reports it.
    for (int i = 0; i < 200 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
    ASSERT_TRUE(a->PlayComplete());
    EXPECT_NEAR(a->MaskValue(), 60.0f, 1e-3f);
    EXPECT_NEAR(mask->GetFloat(SliceCircleMaskNoiseAnimationAttachment::RadiusProperty), 60.0f, 1e-3f);
    // The renderer holds the very same material object, not a copy of it. That is how one radius
    // written to the mask shows on the renderers that wear it.
    EXPECT_EQ(part->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()->sharedMaterial(), mask);
}

// The flag decides when the mask goes on: without a fade-in Init already puts it on, with one it
// waits for Play. After Play both cases must behave alike.
TEST_F(PlayableTest, TheCircleMaskIsOnFromInitUnlessItFadesInAndSpreadsItsRadiusBesideItsBorder) {
    for (bool fadeIn : {false, true}) {
        flatbuffers::FlatBufferBuilder fbb;
        // The 0.25 is the border, which turns up as the y of the mask arguments. As before, 0.5 *
        // 2.0 * 60 gives the final radius of 60.
        fbb.Finish(SectionCfg::CreateSliceCircleMaskAnimationDataDirect(fbb, 0.5f, 2.0f, 0.25f, nullptr, fadeIn, "M"));
        auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({8, samples::Done(fbb)}));
        ASSERT_NE(record, nullptr);
        auto* a = Object("circle", 0, false)->AddComponent<SliceCircleMaskAnimationAttachment>();
        a->SetupParam(nullptr, record->Param());
        auto* part = Object("part", 1, false)->AddComponent<sections::AtomicPrefab>();
        auto* fx = engine::GameObject::Create("fx");
        // Parented to the part, so it needs no entry on the teardown list and is among the
        // children that the mask setup has to pass over.
        fx->transform()->SetParent(part->transform(), false);
        auto* particles = fx->AddComponent<engine::ParticleSystemRenderer>();
        // Taken before the setup calls, so that the later comparison is with the material the
        // particles had at the start.
        const std::shared_ptr<engine::Material> own = particles->sharedMaterial();
        auto* sprite = part->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
        a->SetupAtomicObject({part});
        auto mask = std::make_shared<engine::Material>("mask");
        a->SetupMaterial(mask);
        // Init comes after the parts and the material are set, since in the case without fade-in
        // it has to dress the sprite already.
        a->Init();
        EXPECT_EQ(sprite->sharedMaterial() == mask, !fadeIn) << fadeIn;
        a->Play();
        EXPECT_EQ(sprite->sharedMaterial(), mask);
        EXPECT_EQ(particles->sharedMaterial(), own);  // particles keep their own material
        // Radius and border share one vector, x and y. At the start of the spread the radius is 0
        // and the border is already at its configured value.
        EXPECT_EQ(mask->GetVector(SliceCircleMaskAnimationAttachment::MaskArgsProperty), (engine::Vector4{0, 0.25f, 0, 0}));
        for (int i = 0; i < 200 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
        ASSERT_TRUE(a->PlayComplete());
        const engine::Vector4 end = mask->GetVector(SliceCircleMaskAnimationAttachment::MaskArgsProperty);
        EXPECT_NEAR(end.x, 60.0f, 1e-3f);
        // Each write of the radius replaces the whole vector, so the border has to be written
        // along with it. An update that set x alone and left y at 0 would fail here.
        EXPECT_EQ(end.y, 0.25f);
    }
}

// Uses three materials' worth of state: the shared one at 0.5, the renderer's own instance that
// the dissolve works on, and a second object whose material has no threshold.
TEST_F(PlayableTest, TheShaderDissolveRunsItsOwnThresholdDownAndCompletesAtItsEnd) {
    auto shared = std::make_shared<engine::Material>("dissolve");
    // The 0.5 is neither the start nor the end of the dissolve, so a write to the shared material
    // at either point would show in the last check on it.
    shared->SetFloat(ShaderAnimationRenderAttachment::ThresholdProperty, 0.5f);
    auto* go = Object("shader", 0, false);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(shared);
    auto* a = go->AddComponent<ShaderAnimationRenderAttachment>();
    a->Play();
    EXPECT_FALSE(a->PlayComplete());  // the interface play starts nothing
    a->Play(1.0f);
    // material() gives the renderer's own instance. Its threshold stands at 1 straight after Play,
    // so the run begins from 1 and not from the 0.5 it would have inherited.
    engine::Material* own = r->material();
    EXPECT_EQ(own->GetFloat(ShaderAnimationRenderAttachment::ThresholdProperty), 1.0f);
    // 25 frames are 0.5 s, at which the dissolve must still be going. Up to 50 more give it until
    // 1.5 s to finish.
    for (int i = 0; i < 25; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(a->PlayComplete());
    for (int i = 0; i < 50 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(a->PlayComplete());
    // Compared exactly, not within a tolerance: the last write has to be the end value itself and
    // not wherever the last frame happened to fall.
    EXPECT_EQ(own->GetFloat(ShaderAnimationRenderAttachment::ThresholdProperty), 0.0f);
    EXPECT_EQ(shared->GetFloat(ShaderAnimationRenderAttachment::ThresholdProperty), 0.5f);  // others' material untouched

    auto* plain = Object("plain", 0, false);
    plain->AddComponent<engine::MeshRenderer>();
    auto* b = plain->AddComponent<ShaderAnimationRenderAttachment>();
    b->Play(1.0f);
    EXPECT_TRUE(b->PlayComplete());  // no threshold to dissolve
}

// Completion here depends on two things that run for different times, an animation clip of 1 s and
// particles of 0.5 s, and the test samples between the two ends.
TEST_F(PlayableTest, AnEffectPlaysItsNamedClipShowsOnlyTheListedEffectsAndFinishesWhenNothingPlays) {
    flatbuffers::FlatBufferBuilder fbb;
    // FlatBuffers does not allow a string to be built while a table is open, so the name is
    // created before the Create call that refers to it.
    const std::vector<flatbuffers::Offset<flatbuffers::String>> show = {fbb.CreateString("EffB")};
    fbb.Finish(SectionCfg::CreateEffectRenderDataDirect(fbb, "Open", &show));
    auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({4, samples::Done(fbb)}));
    ASSERT_NE(record, nullptr);
    engine::GameObject* go = Object("effect", 0, false);
    // Children hang below the effect object and go with it at teardown, so they are not added to
    // the list.
    auto child = [&](const char* name) {
        auto* c = engine::GameObject::Create(name);
        c->transform()->SetParent(go->transform(), false);
        return c;
    };
    auto* anim = child("body")->AddComponent<engine::Animation>();
    // With automatic play off, whatever clip is running afterwards was started by the attachment.
    anim->playAutomatically = false;
    // The unwanted clip comes first and is much longer. If it were the one played, the effect
    // would still be busy after the 90 frames, or 1.8 s, that the loops below allow, and the test
    // would fail.
    anim->AddClip("Idle", 5.0f);
    anim->AddClip("Open", 1.0f);
    auto* particles = child("sparks")->AddComponent<engine::ParticleSystem>();
    particles->main.duration = 0.5f;
    engine::GameObject* effA = child("EffA");
    engine::GameObject* effB = child("EffB");
    auto* a = go->AddComponent<EffectRenderAttachment>();
    a->SetupParam(nullptr, record->Param());
    a->Play();
    EXPECT_TRUE(anim->GetState("Open")->enabled);
    EXPECT_FALSE(anim->GetState("Idle")->enabled);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FALSE(effA->activeSelf());  // only the listed effects stay shown
    EXPECT_TRUE(effB->activeSelf());
    EXPECT_FALSE(a->PlayComplete());
    // 30 frames are 0.6 s: the 0.5 s particles are past their duration and the 1 s clip is not, so
    // completion must wait for the longer of the two.
    for (int i = 0; i < 30; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(a->PlayComplete());  // the clip still plays
    for (int i = 0; i < 60 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(a->PlayComplete());

    // Playing again after an end starts afresh, so completion goes back to false. This also gives
    // the Stop below something to end. Unlike the black mask, this kind accepts Stop.
    a->Play();
    EXPECT_FALSE(a->PlayComplete());
    a->Play(ActionType::Stop);  // everything at once
    EXPECT_TRUE(a->PlayComplete());
    EXPECT_THROW(a->Play(static_cast<ActionType>(7)), std::out_of_range);
}

// Walks through the ways a name is resolved: found in the skeleton, empty and so replaced by the
// default, unknown, and no skeleton at all. The last two must not leave a caller waiting.
TEST_F(PlayableTest, ASingleSkeletonPlaysItsNamedOrDefaultAnimationOnceAndCompletesAtTheTrackEnd) {
    struct Case {
        const char* configured;
        bool withSkeleton;
        const char* plays;  // empty: nothing plays and it completes at once
        // The larger of the configured 1.5 s and the animation's own length: max(1.5, 1.0) = 1.5
        // for "open" and max(1.5, 2.0) = 2.0 for "idle". Where nothing can play, it is the base's
        // 0.5 s and the configured 1.5 s does not count.
        float duration;
    };
    const Case cases[] = {
        {"open", true, "open", 1.5f},      // EffectDuration beyond the 1 s animation
        {"", true, "idle", 2.0f},          // the skeleton's default
        {"missing", true, "", 0.5f},       // not in the data
        {"", false, "", 0.5f},             // no skeleton to play
    };
    for (const Case& c : cases) {
        flatbuffers::FlatBufferBuilder fbb;
        fbb.Finish(SectionCfg::CreateSpineBaseDataDirect(fbb, c.configured, 1.5f, 0.0f));
        auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({6, samples::Done(fbb)}));
        ASSERT_NE(record, nullptr);
        engine::GameObject* go = Object("spine", 0, false);
        engine::SkeletonAnimation* skeleton = nullptr;
        if (c.withSkeleton) {
            // The skeleton sits on a child, not on the attachment's own object, so the attachment
            // has to search below itself for it.
            auto* body = engine::GameObject::Create("body");
            body->transform()->SetParent(go->transform(), false);
            skeleton = body->AddComponent<engine::SkeletonAnimation>();
            skeleton->AddAnimation("open", 1.0f);
            skeleton->AddAnimation("idle", 2.0f);
            skeleton->AnimationName = "idle";
        }
        auto* a = go->AddComponent<SingleSpineAnimationAttachment>();
        a->SetupParam(nullptr, record->Param());
        // The list of parts is empty on purpose. The skeleton comes from the attachment's own
        // children, and the duration is checked only after this call.
        a->SetupAtomicObject({});
        EXPECT_EQ(a->GetDuration(), c.duration) << c.configured;
        a->Play();
        // Leaves before the checks on the skeleton, which is null in the case without one.
        if (*c.plays == 0) {
            EXPECT_TRUE(a->PlayComplete()) << c.configured;
            continue;
        }
        EXPECT_EQ(skeleton->currentAnimation(), c.plays);
        // A looping entry would have no end to wait for, so the play-once flag matters for
        // completion.
        EXPECT_FALSE(skeleton->AnimationState().GetCurrent(0)->loop);
        EXPECT_FALSE(a->PlayComplete());
        for (int i = 0; i < 200 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
        EXPECT_TRUE(a->PlayComplete()) << c.configured;
    }
}

// "_b" is the offset of the edge through StartPos moved v along (cos, sin)
// of the angle less 90 degrees, with the angle's tangent as its slope.
TEST_F(PlayableTest, TheSquareMaskEdgeMovesFromItsStartAlongItsAngle) {
    // Each case gives an angle with the direction, side and end offset that follow from it. The
    // start point is (1, 2) throughout.
    struct Case {
        float angle;
        // In these cases it is 1 where the edge moves up (dy above 0) and 0 where it moves down.
        int side;
        float dx, dy;
        float end;  // "_b" at v = 60
    };
    // For 135 degrees, v = 60 moves the point by 42.4264 on both axes to (43.4264, 44.4264); with
    // slope -1 the offset is 44.4264 + 43.4264 = 87.8528. For 45 degrees the point is (43.4264,
    // -40.4264), and slope 1 gives -40.4264 - 43.4264 = -83.8528.
    const Case cases[] = {
        {180.0f, 1, 0.0f, 1.0f, 62.0f},                // (0*60+2) - (0*60+1)*tan(pi)
        {135.0f, 1, 0.70710677f, 0.70710677f, 87.8528f},  // slope -1
        {45.0f, 0, 0.70710677f, -0.70710677f, -83.8528f},  // slope 1
    };
    for (const Case& c : cases) {
        flatbuffers::FlatBufferBuilder fbb;
        const std::vector<float> start = {1.0f, 2.0f};
        fbb.Finish(SectionCfg::CreateSliceSquareMaskNoiseAnimationDataDirect(fbb, 0.5f, 2.0f, &start, 0.0f, false, c.angle, "M"));
        auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({10, samples::Done(fbb)}));
        ASSERT_NE(record, nullptr);
        auto* a = Object("square", 0, false)->AddComponent<SliceSquareMaskNoiseAnimationAttachment>();
        a->SetupParam(nullptr, record->Param());
        a->SetupAtomicObject({Object("part", 1, false)->AddComponent<sections::AtomicPrefab>()});
        auto mask = std::make_shared<engine::Material>("mask");
        a->SetupMaterial(mask);
        a->Play();
        // The direction is read after Play and has length 1, so the mask value v is the distance
        // that the edge has travelled.
        EXPECT_NEAR(a->MoveDir().x, c.dx, 1e-5f) << c.angle;
        EXPECT_NEAR(a->MoveDir().y, c.dy, 1e-5f) << c.angle;
        EXPECT_EQ(mask->GetInt(SliceSquareMaskNoiseAnimationAttachment::EdgeDirectionProperty), c.side) << c.angle;
        for (int i = 0; i < 200 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
        EXPECT_TRUE(a->PlayComplete());
        EXPECT_NEAR(a->MaskValue(), 60.0f, 1e-3f);
        EXPECT_NEAR(mask->GetFloat(SliceSquareMaskNoiseAnimationAttachment::EdgeProperty), c.end, 1e-3f) << c.angle;
    }
}

// The mask remembers what each renderer wore while it spreads and takes the
// texture of each eligible renderer in turn: a sprite's texture, else the
// previous material's main texture. Renderers keep the mask at its end; a
// mask destroyed before its end gives the materials back.
TEST_F(PlayableTest, ASliceMaskRemembersTheMaterialsAndCarriesTheLastRenderersTexture) {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(SectionCfg::CreateSliceCircleMaskNoiseAnimationDataDirect(fbb, 0.5f, 1.0f, nullptr, false, "M"));
    auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({9, samples::Done(fbb)}));
    ASSERT_NE(record, nullptr);
    auto texture = std::make_shared<engine::Texture>("tile");
    auto meshTexture = std::make_shared<engine::Texture>("wall");
    for (bool destroyEarly : {false, true}) {
        // A fresh capture for each pass, so a line logged in the first pass cannot satisfy the
        // checks of the second.
        engine::ScopedLogCapture log;
        engine::GameObject* part = Object("part", 0, false);
        // Adds an inactive child to the part. The order of these calls is the order of the
        // children, and the test relies on it: "wall" is added last so that its texture is the one
        // the mask ends up with.
        auto add = [&](const char* name) {
            auto* c = engine::GameObject::Create(name);
            c->transform()->SetParent(part->transform(), false);
            c->SetActive(false);  // inactive renderers take the mask too
            return c;
        };
        // Has no sprite and no texture on its material, which is the case that logs tex:False.
        auto* bare = add("bare")->AddComponent<engine::SpriteRenderer>();
        auto* sprite = add("sprite")->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
        auto* effect = add("Eff_glow")->AddComponent<engine::SpriteRenderer>();
        auto* particles = add("dust")->AddComponent<engine::ParticleSystemRenderer>();
        auto* mesh = add("wall")->AddComponent<engine::MeshRenderer>();
        auto wallMaterial = std::make_shared<engine::Material>("wall");
        wallMaterial->mainTexture = meshTexture;
        mesh->SetSharedMaterial(wallMaterial);
        // Index 0 is the bare sprite, 1 the textured one, 2 the effect, 3 the particles and 4 the
        // mesh. The checks below use these numbers, so a renderer added in between shifts them.
        std::vector<std::shared_ptr<engine::Material>> before;
        // The list type is spelled out because the pointers are of different renderer classes,
        // from which the compiler could not deduce one element type.
        for (engine::Renderer* r : std::initializer_list<engine::Renderer*>{bare, sprite, effect, particles, mesh})
            before.push_back(r->sharedMaterial());

        // The mask lives on an object apart from the part, so it can be destroyed early while the
        // renderers it dressed stay alive to be checked.
        engine::GameObject* own = engine::GameObject::Create("noisy");
        // In the early pass the test destroys this object itself, so it must stay off the teardown
        // list.
        if (!destroyEarly) made.push_back(own);
        auto* a = own->AddComponent<SliceCircleMaskNoiseAnimationAttachment>();
        a->SetupParam(nullptr, record->Param());
        a->SetupAtomicObject({part->AddComponent<sections::AtomicPrefab>()});
        auto mask = std::make_shared<engine::Material>("mask");
        a->SetupMaterial(mask);
        a->Play();
        EXPECT_TRUE(log.Contains("SliceCircleMaskNoiseAnimationAttachment tex:False"));  // the bare sprite
        EXPECT_TRUE(log.Contains("SliceCircleMaskNoiseAnimationAttachment tex:True"));
        // It was made inactive above, so Play has switched its object on.
        EXPECT_TRUE(mesh->gameObject()->activeSelf());
        EXPECT_EQ(mask->mainTexture, meshTexture);  // the last eligible renderer's
        EXPECT_EQ(bare->sharedMaterial(), mask);
        EXPECT_EQ(sprite->sharedMaterial(), mask);
        EXPECT_EQ(mesh->sharedMaterial(), mask);
        EXPECT_EQ(effect->sharedMaterial(), before[2]);     // "Eff_" keeps its own
        EXPECT_EQ(particles->sharedMaterial(), before[3]);  // as do particles
        EXPECT_EQ(a->OriginMaterial(mesh), wallMaterial);
        // The effect is remembered although it was never given the mask, while the particles are
        // left out altogether. A remembered material is therefore no sign that the renderer wears
        // the mask.
        EXPECT_EQ(a->OriginMaterial(effect), before[2]);
        EXPECT_EQ(a->OriginMaterial(particles), nullptr);  // particles are not remembered
        if (destroyEarly) {
            // Destroyed straight after Play, with the spread still at its beginning, so giving the
            // materials back is the work of the destruction and not of a completed run.
            engine::Object::DestroyImmediate(own);
            EXPECT_EQ(bare->sharedMaterial(), before[0]);
            EXPECT_EQ(sprite->sharedMaterial(), before[1]);
            EXPECT_EQ(mesh->sharedMaterial(), wallMaterial);
            continue;
        }
        for (int i = 0; i < 200 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
        ASSERT_TRUE(a->PlayComplete());
        // At its end the mask forgets the earlier materials. The renderers then keep wearing it,
        // and nothing is left from which they could be given back.
        EXPECT_EQ(a->OriginMaterial(mesh), nullptr);
        EXPECT_EQ(mesh->sharedMaterial(), mask);
    }
}

// Adds a hand-driven clock for the attachments that are timed by the time manager and not by the
// frame driver. The two advance separately: Step() does not run driver frames, and RunFrame() does
// not move this clock.
class SequenceTest : public PlayableTest {
protected:
    SequenceTest() : scope(clock) {}
    // Frames of at most 0.1 s (the clock caps a frame's delta).
    void Step(float seconds) {
        // The body runs at least once, so Step(0.0f) is one frame without any time passing. The
        // tests use that to let the step due at time zero happen.
        do {
            const float dt = seconds < 0.1f ? seconds : 0.1f;
            // The clock moves before the update, so that the time manager works with the new time
            // in this same frame.
            clock.Advance(dt);
            Core::Manager::TimeManager::Instance()->Update();
            // Repeated subtraction of 0.1 leaves small float remainders. Step(2.9f) should be 29
            // frames, and the 1e-4 limit keeps such a remainder from adding another one.
            seconds -= dt;
        } while (seconds > 1e-4f);
    }
    // Three parts played in the order 2, 0, 1.
    SequenceAnimationAttachment* Make(const char* animation, float interval, float duration) {
        flatbuffers::FlatBufferBuilder fbb;
        const std::vector<int32_t> anims = {2, 0, 1};
        // The 3.0 is the total that completion waits for, whatever interval and animation duration
        // a test passes in.
        fbb.Finish(SectionCfg::CreateSequenceAnimationDataDirect(fbb, 0, interval, duration, animation, 0.0f, 3.0f, &anims, 1.0f));
        // Kept by the fixture because the attachment is handed a pointer obtained from the record
        // and the test goes on after this function returns.
        records.push_back(SectionInfoManager::CreateSectionInfoData(samples::Section({12, samples::Done(fbb)})));
        engine::GameObject* go = Object("seq", 0, false);
        auto* a = go->AddComponent<SequenceAnimationAttachment>();
        a->SetupParam(nullptr, records.back()->Param());
        // The clip is 1 s long, and the speeds expected below are that length divided by the
        // configured duration. It is set up before the parts are handed over.
        a->SetupAnimationClip(go, 1.0f);
        std::vector<sections::AtomicPrefab*> parts;
        for (int i = 0; i < 3; ++i) parts.push_back(Object("part", 1, false)->AddComponent<sections::AtomicPrefab>());
        a->SetupAtomicObject(parts);
        return a;
    }
    // Declared ahead of the scope that refers to it. Members are built in this order and destroyed
    // in reverse, so the clock outlives its use.
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope;
    std::vector<std::unique_ptr<SectionInfoData>> records;
};

// Separates the two times: with interval 0 the parts start together within Play, and their clips
// need only 0.5 s, yet the sequence stays unfinished until its 3 s total.
TEST_F(SequenceTest, IntervalZeroPlaysEveryPartAtOnceYetWaitsTheTotalDuration) {
    SequenceAnimationAttachment* a = Make("Fade In", 0.0f, 0.5f);
    ASSERT_EQ(a->PartAnimations().size(), 3u);
    // The animation is not on the part itself but on an object of this name, which is also the one
    // that gets shown and hidden.
    EXPECT_EQ(a->PartAnimations()[0]->gameObject()->name(), SequenceAnimationAttachment::AnimRootName);
    a->Play();
    for (engine::Animation* anim : a->PartAnimations()) {
        EXPECT_TRUE(anim->gameObject()->activeSelf());
        EXPECT_TRUE(anim->isPlaying());
        EXPECT_FLOAT_EQ(anim->GetState("Fade In")->speed, 2.0f);  // a 1 s clip over 0.5 s
    }
    // 2.9 s is just under the 3 s total and the next 0.2 s goes just over it.
    Step(2.9f);
    EXPECT_FALSE(a->PlayComplete());
    Step(0.2f);
    EXPECT_TRUE(a->PlayComplete());
}

TEST_F(SequenceTest, AStepOnAnAbsentPartLogsTheLostAnimationAndTheNextStepPlays) {
    flatbuffers::FlatBufferBuilder fbb;
    // The missing part comes first in the order, so the check on the other one shows that the
    // sequence carries on past the gap.
    const std::vector<int32_t> anims = {1, 0};
    fbb.Finish(SectionCfg::CreateSequenceAnimationDataDirect(fbb, 0, 0.0f, 1.0f, "Pop", 0.0f, 1.0f, &anims, 1.0f));
    records.push_back(SectionInfoManager::CreateSectionInfoData(samples::Section({12, samples::Done(fbb)})));
    engine::GameObject* go = Object("seq", 0, false);
    auto* a = go->AddComponent<SequenceAnimationAttachment>();
    a->SetupParam(nullptr, records.back()->Param());
    a->SetupAnimationClip(go, 1.0f);
    // The null entry keeps its place in the list, so the numbers in the configured order still
    // point at the right parts.
    a->SetupAtomicObject({Object("part", 1, false)->AddComponent<sections::AtomicPrefab>(), nullptr});
    engine::ScopedLogCapture log;
    a->Play();
    EXPECT_TRUE(log.Contains("SequenceAnimationAttachment - 第1个动画丢失"));
    EXPECT_TRUE(a->PartAnimations()[0]->isPlaying());
}

TEST_F(SequenceTest, FadeOutPlaysAtHalfSpeedOverTwoSecondsAndKeepsThePartsShown) {
    SequenceAnimationAttachment* a = Make("Fade Out", 1.0f, 2.0f);
    a->Play();
    // Fade-out names do not hide the parts first; the first step runs at once.
    EXPECT_TRUE(a->PartAnimations()[0]->gameObject()->activeSelf());
    Step(0.0f);
    // PartAnimations is indexed by part and not by turn. The order is 2, 0, 1, so the first to
    // play is at index 2 and the second at index 0.
    EXPECT_TRUE(a->PartAnimations()[2]->isPlaying());
    EXPECT_FALSE(a->PartAnimations()[0]->isPlaying());
    // The 1 s clip is stretched over 2 s: 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(a->PartAnimations()[2]->GetState("Fade Out")->speed, 0.5f);
    // One interval later the second entry of the order is due, which is part 0.
    Step(1.0f);
    EXPECT_TRUE(a->PartAnimations()[0]->isPlaying());
    // A name outside the scale names keeps the clip's speed but hides the parts first.
    SequenceAnimationAttachment* b = Make("Left Up_Out", 1.0f, 2.0f);
    b->Play();
    Step(0.0f);
    // The duration is 2 s as before, which would make the speed 0.5. A speed of 1 shows that the
    // duration is not applied to this name.
    EXPECT_FLOAT_EQ(b->PartAnimations()[2]->GetState("Left Up_Out")->speed, 1.0f);
    EXPECT_TRUE(b->PartAnimations()[0]->gameObject()->activeSelf());  // not hidden: a fade-out name
    SequenceAnimationAttachment* c = Make("Pop", 1.0f, 2.0f);
    c->Play();
    Step(0.0f);
    EXPECT_FALSE(c->PartAnimations()[0]->gameObject()->activeSelf());  // hidden until its step
}

// With an interval of 1 s the entries fall due at 0, 1, 2 and 3 s. Part 2 and part 0 play, entry 5
// is out of range for three parts, and part 1 at 3 s stays hidden because of it.
TEST_F(SequenceTest, SkeletalStepsPlayInTheirOrderUntilABadEntrySilencesTheRest) {
    flatbuffers::FlatBufferBuilder fbb;
    const std::vector<int32_t> anims = {2, 0, 5, 1};
    fbb.Finish(SectionCfg::CreateSequenceSpineAnimationDataDirect(fbb, 0, 1.0f, 0.0f, 0.0f, 4.0f, &anims));
    records.push_back(SectionInfoManager::CreateSectionInfoData(samples::Section({5, samples::Done(fbb)})));
    auto* a = Object("spineSeq", 0, false)->AddComponent<SequenceSpineAnimationAttachment>();
    a->SetupParam(nullptr, records.back()->Param());
    EXPECT_EQ(a->GetDuration(), 4.0f);
    std::vector<sections::AtomicPrefab*> parts;
    for (int i = 0; i < 3; ++i) {
        auto* part = Object("part", 0, false)->AddComponent<sections::AtomicPrefab>();
        auto* body = engine::GameObject::Create("body");
        body->transform()->SetParent(part->transform(), false);
        body->AddComponent<engine::SkeletonAnimation>()->AddAnimation(SequenceSpineAnimationAttachment::StepAnimationName, 1.0f);
        parts.push_back(part);
    }
    a->SetupAtomicObject(parts);
    const auto& skeletons = a->PartSkeletons();
    ASSERT_EQ(skeletons.size(), 3u);
    a->Play();
    // Play hides the skeletons first, and each then appears at its own step.
    for (engine::SkeletonAnimation* s : skeletons) EXPECT_FALSE(s->gameObject()->activeSelf());
    Step(0.0f);
    EXPECT_TRUE(skeletons[2]->gameObject()->activeSelf());
    EXPECT_EQ(skeletons[2]->currentAnimation(), SequenceSpineAnimationAttachment::StepAnimationName);
    EXPECT_FALSE(skeletons[2]->AnimationState().GetCurrent(0)->loop);
    EXPECT_FALSE(skeletons[0]->gameObject()->activeSelf());
    Step(1.0f);
    EXPECT_TRUE(skeletons[0]->gameObject()->activeSelf());
    // This brings the clock to 3 s, when the last entry would have been due. Completion is still
    // false, because it follows the configured 4 s and not the steps that could play.
    Step(2.0f);  // entry 5 has no part: it and the steps after it play nothing
    EXPECT_FALSE(skeletons[1]->gameObject()->activeSelf());
    EXPECT_FALSE(a->PlayComplete());
    // The clock now stands at 4.1 s, past the configured 4 s.
    Step(1.1f);
    EXPECT_TRUE(a->PlayComplete());

    // Without entries it has nothing to play: done at once, the base duration.
    flatbuffers::FlatBufferBuilder empty;
    // The list of entries is left out of the data altogether. The 4 s passed here is then ignored
    // in favour of the base's 0.5 s.
    empty.Finish(SectionCfg::CreateSequenceSpineAnimationData(empty, 0, 1.0f, 0.0f, 0.0f, 4.0f));
    records.push_back(SectionInfoManager::CreateSectionInfoData(samples::Section({5, samples::Done(empty)})));
    auto* b = Object("spineSeq", 0, false)->AddComponent<SequenceSpineAnimationAttachment>();
    b->SetupParam(nullptr, records.back()->Param());
    b->SetupAtomicObject(parts);
    EXPECT_EQ(b->GetDuration(), 0.5f);
    b->Play();
    EXPECT_TRUE(b->PlayComplete());
}

// Both animator kinds play the configured state, show only the listed
// effects, fade the house number in at 2.3 s and complete after their
// duration; the first poses the default pose (its end frame) and rebinds the
// animator, the second poses the state's own start and rebinds nothing.
TEST_F(SequenceTest, AnAnimatorSkeletonPosesPlaysItsStateShowsItsEffectsAndCompletesAfterItsDuration) {
    flatbuffers::FlatBufferBuilder fbb;
    const std::vector<flatbuffers::Offset<flatbuffers::String>> show = {fbb.CreateString("EffA")};
    fbb.Finish(SectionCfg::CreateSpineAnimtorBaseDataDirect(fbb, "open", "pose", true, 1.5f, &show));
    records.push_back(SectionInfoManager::CreateSectionInfoData(samples::Section({7, samples::Done(fbb)})));
    RegisterAttachmentKinds();
    struct Case {
        const char* kind;
        const char* posed;
        float posedAt;
        int rebinds;
    };
    // The first kind poses "pose" at 2.0, the end of that 2 s animation; the second poses "open"
    // at 0.0, its start.
    for (const Case& c : {Case{"SingleSpineAnimtorAttachment", "pose", 2.0f, 1}, Case{"SingleSpineAnimatorAttachment", "open", 0.0f, 0}}) {
        SCOPED_TRACE(c.kind);
        engine::GameObject* go = Object("animtor", 0, false);
        auto* body = engine::GameObject::Create("body");
        body->transform()->SetParent(go->transform(), false);
        auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
        skeleton->AddAnimation("open", 1.0f);
        skeleton->AddAnimation("pose", 2.0f);
        // A looping track is already running before Play, so that the second kind has something to
        // clear.
        skeleton->SetAnimation(0, "pose", true);
        auto* animator = body->AddComponent<engine::Animator>();
        animator->AddState("open", 1.0f);
        auto* effA = engine::GameObject::Create("EffA");
        // One effect sits under the body and the other directly under the root, so the search has
        // to reach deeper than the direct children.
        effA->transform()->SetParent(body->transform(), false);
        effA->SetActive(false);  // inactive effects are found too
        auto* effB = engine::GameObject::Create("EffB");
        effB->transform()->SetParent(go->transform(), false);
        auto* plate = engine::GameObject::Create("plate");
        plate->transform()->SetParent(go->transform(), false);
        engine::Text* text = plate->AddComponent<engine::Text>();
        // The fade is checked on the text that shares its object with this component.
        plate->AddComponent<TMPAttachmentComponent>();
        // Both kinds are created by name and handled through one class, so the second has to
        // derive from it. If it did not, the cast would give null and the ASSERT would stop the
        // test.
        auto* a = dynamic_cast<SingleSpineAnimtorAttachment*>(engine::ComponentRegistry::Add(go, c.kind));
        ASSERT_NE(a, nullptr);
        a->SetupParam(nullptr, records.back()->Param());
        a->SetupAtomicObject({});
        EXPECT_EQ(a->GetDuration(), 1.5f);
        a->Play();
        EXPECT_EQ(skeleton->posedAnimation(), c.posed);
        EXPECT_EQ(skeleton->posedTime(), c.posedAt);
        EXPECT_EQ(animator->rebinds(), c.rebinds);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("open"));
        if (c.rebinds == 0) {
            EXPECT_EQ(skeleton->AnimationState().GetCurrent(0), nullptr);  // its tracks cleared
        }
        EXPECT_TRUE(effA->activeSelf());
        EXPECT_FALSE(effB->activeSelf());
        // 1.4 s is just short of the 1.5 s duration, and 0.2 s more goes past it.
        Step(1.4f);
        EXPECT_FALSE(a->PlayComplete());
        Step(0.2f);
        EXPECT_TRUE(a->PlayComplete());
        // The house number comes in over 0.5 s once 2.3 s have gone.
        EXPECT_EQ(text->color.a, 0.0f);
        // The fade runs on the frame driver, so the 1.6 s stepped on the clock above do not count
        // towards its delay. 115 frames of 0.02 s make exactly 2.3 s, where the alpha must still
        // be 0.
        for (int i = 0; i < 115; ++i) engine::FrameDriver::RunFrame(0.02f);  // 2.3 s
        EXPECT_EQ(text->color.a, 0.0f);
        // 12 frames are 0.24 s, about halfway through the 0.5 s fade, so the alpha lies strictly
        // between its ends. The 20 frames after that bring it to 0.64 s and the full value.
        for (int i = 0; i < 12; ++i) engine::FrameDriver::RunFrame(0.02f);
        EXPECT_GT(text->color.a, 0.0f);
        EXPECT_LT(text->color.a, 1.0f);
        for (int i = 0; i < 20; ++i) engine::FrameDriver::RunFrame(0.02f);
        EXPECT_EQ(text->color.a, 1.0f);
    }

    // Without a configured name neither can play: done at once.
    flatbuffers::FlatBufferBuilder none;
    none.Finish(SectionCfg::CreateSpineAnimtorBaseDataDirect(none, "", nullptr, false, 1.5f, nullptr));
    records.push_back(SectionInfoManager::CreateSectionInfoData(samples::Section({7, samples::Done(none)})));
    for (const char* kind : {"SingleSpineAnimtorAttachment", "SingleSpineAnimatorAttachment"}) {
        auto* b = dynamic_cast<SingleSpineAnimtorAttachment*>(engine::ComponentRegistry::Add(Object("animtor", 0, false), kind));
        ASSERT_NE(b, nullptr);
        b->SetupParam(nullptr, records.back()->Param());
        // Neither a skeleton nor an animator is present here, so Play must also get by without
        // them.
        b->Play();
        EXPECT_TRUE(b->PlayComplete()) << kind;
    }
}

// The base's defaults, as a kind that overrides nothing has them.
class PlainPlayable final : public PlayableRenderAttachment<AttachmentType::EmptyType, NormalAttachmentData> {};

// Reads a sibling playable's completion while their object goes (after the playable's own end).
class CompletionWitness final : public engine::Component {
public:
    // Has to be added to the object before this component, so that its own end has come first when
    // the value is read.
    IPlayableRenderAttachment* watched = nullptr;
    // Points at a variable of the test, which must still be there when the frame that destroys the
    // object runs.
    bool* seen = nullptr;

protected:
    void OnDestroy() override { *seen = watched->PlayComplete(); }
};

// Goes through three endings in turn: an explicit completion call, the destruction of the object
// from outside, and the attachment destroying its own object.
TEST_F(PlayableTest, TheBaseCompletesOnceItsObjectGoesDestroysItOnceAndLastsHalfASecond) {
    engine::GameObject* kept = Object("plain", 0, false);
    auto* a = kept->AddComponent<PlainPlayable>();
    EXPECT_EQ(a->GetDuration(), 0.5f);
    EXPECT_EQ(a->GetObject(), kept);
    // The base's Play does not complete by itself; only the OnActionComplete call below does that.
    a->Play(ActionType::Play);
    EXPECT_FALSE(a->PlayComplete());
    a->OnActionComplete();
    EXPECT_TRUE(a->PlayComplete());

    // Not put on the teardown list, because the test has it destroyed itself.
    auto* outside = engine::GameObject::Create("outside");
    auto* b = outside->AddComponent<PlainPlayable>();
    auto* witness = outside->AddComponent<CompletionWitness>();
    bool seen = false;
    witness->watched = b;
    witness->seen = &seen;
    // Destroy only marks the object; the frame that follows carries it out. The flag starts false,
    // so a true value proves both that the witness ran and that the playable already counted as
    // complete.
    engine::Object::Destroy(outside);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(seen);

    engine::GameObject* twice = engine::GameObject::Create("twice");
    auto* c = twice->AddComponent<PlainPlayable>();
    c->DestroySelf();
    EXPECT_FALSE(twice->activeSelf());
    // Still readable here because the destruction waits for the next frame. After that frame the
    // pointer must not be used.
    EXPECT_TRUE(twice->destroyRequested());
    EXPECT_EQ(c->GetObject(), nullptr);
    c->DestroySelf();  // forgotten: nothing to destroy again
    c->Dispose();
    engine::FrameDriver::RunFrame(0.02f);
}

// A transition that is no engine object: the links must not need one.
struct LinkTestTransition final : IPlayableRenderAttachment {
    // The members do nothing beyond satisfying the interface. With GetObject giving null, a link
    // can learn of the transition's end only from the transition itself.
    void Play(ActionType) override {}
    void Play() override {}
    bool PlayComplete() const override { return false; }
    engine::GameObject* GetObject() const override { return nullptr; }
    const void* GetParam() const override { return nullptr; }
    void DestroySelf() override {}
    float GetDuration() const override { return 1; }
};

// A transition knows the links that point at it and clears them when it goes, so both sides must
// keep that list correct through copying, repointing and destruction in either order.
TEST(PlayableLink, LinksClearWhenTheTransitionGoesAndLeaveItsListWhenTheyGoFirst) {
    auto first = std::make_unique<LinkTestTransition>();
    // Declared before the links that are later pointed at it. Locals go in reverse order, so it is
    // still alive when those links leave its list.
    LinkTestTransition other;
    PlayableRenderAttachmentLink head, tail;
    head.Set(first.get());
    {
        // Links that go before the transition, from the middle and the front of its list.
        PlayableRenderAttachmentLink middle, front;
        // Both leave at the end of this block, with the transition still alive. A link left behind
        // in its list would be a dead object that the reset below would write to.
        middle.Set(first.get());
        front.Set(first.get());
    }
    tail.Set(first.get());
    PlayableRenderAttachmentLink moved = tail;  // a copy is linked on its own
    // Repointing takes the link off the first transition's list and onto the other's, without
    // disturbing the link it was copied from.
    moved.Set(&other);
    PlayableRenderAttachmentLink copied = head;
    {
        // A copy of the transition is another transition: the links stay with the original.
        LinkTestTransition copy(*first);
        // This link is declared after the copy and so goes before it. When the copy goes in turn,
        // it must not clear the links of the original, which the next two checks confirm.
        PlayableRenderAttachmentLink onCopy;
        onCopy.Set(&copy);
    }
    EXPECT_EQ(head.get(), first.get());
    EXPECT_EQ(copied.get(), first.get());
    // Ends the transition while three links still point at it. The fourth was moved to the other
    // transition and must keep its target.
    first.reset();
    for (const PlayableRenderAttachmentLink* link : {&head, &tail, &copied}) EXPECT_EQ(link->get(), nullptr);
    EXPECT_EQ(moved.get(), &other);
    // A cleared link can be pointed again.
    head.Set(&other);
    EXPECT_EQ(head.get(), &other);
}

}  // namespace playable_render_attachment_test
}  // namespace
}  // namespace storyworld
