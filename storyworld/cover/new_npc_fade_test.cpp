/*
 * Tests the fade and the foot shadow's markers. The fade is a plain object, so each step runs a
 * frame to set the frame time and then calls Update by hand, reading alphas back from the
 * materials or the sprite. The shadow component is driven by the frames themselves, and its
 * uploads are read back from the renderer's property block and its write counter.
 */
#include "storyworld/cover/new_npc_fade.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "storyworld/cover/npc_sao_shadow.h"

namespace storyworld {
namespace {

// Builds small characters whose body sits below a bone, so finding it needs the search through
// descendants, while the shadows are direct children of the root.
class NpcFadeTest : public engine::testing::EngineTest {
protected:
    engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    // A root with a body part of two materials under a bone, and the shadow children asked for.
    engine::GameObject* Character(std::vector<const char*> shadows) {
        auto* root = engine::GameObject::Create("npc");
        auto* smr = Child(Child(root, "bones"), "body")->AddComponent<engine::SkinnedMeshRenderer>();
        smr->materials = {std::make_shared<engine::Material>("skin"), std::make_shared<engine::Material>("cloth")};
        for (const char* s : shadows) {
            auto* go = Child(root, s);
            // Compared as a string, since two char pointers would compare addresses. This name
            // gets a sprite, the others a mesh with a material, matching the two kinds of shadow
            // the fade handles.
            if (std::string(s) == "npc-shadow")
                go->AddComponent<engine::SpriteRenderer>();
            else
                go->AddComponent<engine::MeshRenderer>()->materials = {std::make_shared<engine::Material>("shadow")};
        }
        return root;
    }
    float Body(const NewNpcFade& f, size_t i = 0) { return f.BodyMaterials()[i]->GetFloat("_AlphaValue"); }
};

TEST_F(NpcFadeTest, AppearRisesStepByStepAndEndsAtTheShadowsFullAlpha) {
    auto* root = Character({"npc-shadow"});
    NewNpcFade fade;
    // The empty name and the one that matches nothing add no materials, so the two on the body are
    // what remains.
    fade.init(root->transform(), {"body", "", "missing"});
    ASSERT_EQ(fade.BodyMaterials().size(), 2u);
    ASSERT_TRUE(fade.HasShadow());
    auto* shadow = root->transform()->Find("npc-shadow")->gameObject()->GetComponent<engine::SpriteRenderer>();
    // Starts opaque and tinted, to show that the fade replaces the alpha and leaves the colour.
    shadow->color = engine::Color(0.2f, 0.3f, 0.4f, 1);
    fade.startAni(0.5f, NPCFadeType::Appear);
    EXPECT_FLOAT_EQ(Body(fade), 0);
    EXPECT_FLOAT_EQ(shadow->color.a, 0);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        engine::FrameDriver::RunFrame(0.1f);
        fade.Update();
        // Read from the second material, so the fade has to reach more than the first slot.
        seen.push_back(Body(fade, 1));
    }
    // Each frame adds 0.1 of 0.5 seconds, one fifth of the way.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << i;
    // 84 / 255, the shadow's full strength, not 1.
    EXPECT_FLOAT_EQ(shadow->color.a, 0.32941177f);
    EXPECT_FLOAT_EQ(shadow->color.r, 0.2f);
    EXPECT_FALSE(fade.isRunning());
}

TEST_F(NpcFadeTest, DisappearWithAnOverlongFirstFrameEndsAtZeroOnAMaterialShadow) {
    auto* root = Character({"npc-shadow2"});
    NewNpcFade fade;
    fade.init(root->transform(), {"body", "", ""});
    // Fetched after init, which asks the renderer for its own material instance; a pointer taken
    // earlier might not be the one that fades.
    auto mat = root->transform()->Find("npc-shadow2")->gameObject()->GetComponent<engine::MeshRenderer>()->materials[0];
    fade.setAlpha(0.5f);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Transparent"), 0.5f);
    fade.startAni(0.1f, NPCFadeType::Disappear);
    EXPECT_FLOAT_EQ(Body(fade), 1);
    // 0.25 seconds against a duration of 0.1: without the end check k would be 2.5 and the body's
    // alpha -1.5.
    engine::FrameDriver::RunFrame(0.25f);
    fade.Update();
    EXPECT_FLOAT_EQ(Body(fade), 0);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Transparent"), 0);
    EXPECT_FALSE(fade.isRunning());
}

TEST_F(NpcFadeTest, OnlyTheFirstActiveShadowChildCountsAndNoneFadesTheBodyAlone) {
    auto* root = Character({"npc-shadow", "npc-shadow3"});
    // Being inactive, it is passed over, and npc-shadow3 is the next name that exists.
    root->transform()->Find("npc-shadow")->gameObject()->SetActive(false);
    NewNpcFade fade;
    fade.init(root->transform(), {"body", "", ""});
    auto mat3 = root->transform()->Find("npc-shadow3")->gameObject()->GetComponent<engine::MeshRenderer>()->materials[0];
    fade.startAni(1, NPCFadeType::Appear);
    // Written by startAni itself, before any Update.
    EXPECT_FLOAT_EQ(mat3->GetFloat("_Transparent"), 0);

    auto* bare = Character({});
    NewNpcFade plain;
    plain.init(bare->transform(), {"body", "", ""});
    EXPECT_FALSE(plain.HasShadow());
    plain.startAni(0.2f, NPCFadeType::Appear);
    engine::FrameDriver::RunFrame(0.1f);
    plain.Update();
    // Halfway through, 0.1 of 0.2 seconds, with no shadow to write to.
    EXPECT_NEAR(Body(plain), 0.5f, 1e-5f);
}

// The shadow's renderer, the tracked nodes and the debug node are separate objects, so each test
// can move one without the others.
class NpcShadowTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        self = engine::GameObject::Create("shadow");
        renderer = self->AddComponent<engine::MeshRenderer>();
        footL = engine::GameObject::Create("footL")->transform();
        root = engine::GameObject::Create("root")->transform();
        debug = engine::GameObject::Create("debug")->transform();
        shadow = self->AddComponent<NpcSAOShadow>();
        shadow->FootLNode = footL;
        shadow->RootNode = root;
        shadow->Debug = debug;
        shadow->MinLength = 0.3f;
    }
    // Reads back what was uploaded: the block is copied into a scratch material and the vector
    // looked up by the name behind the id.
    engine::Vector4 Marker(int id) {
        engine::Material block;
        renderer->GetPropertyBlock(block);
        return block.GetVector(engine::Shader::IdToName(id));
    }
    engine::GameObject* self = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::Transform *footL = nullptr, *root = nullptr, *debug = nullptr;
    NpcSAOShadow* shadow = nullptr;
};

TEST_F(NpcShadowTest, SmallMovesUploadNothingLargerOnesUploadOnce) {
    footL->SetPosition({1, 0, 0});
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(renderer->propertyBlockWrites, 1);
    EXPECT_FLOAT_EQ(Marker(NpcSAOShadow::FootLNodeId()).x, 1);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(renderer->propertyBlockWrites, 1);  // nothing moved
    // A shift of 0.005 is too small to upload; the 0.02 from the uploaded position further down is
    // enough.
    footL->SetPosition({1.005f, 0, 0});
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(renderer->propertyBlockWrites, 1);
    footL->SetPosition({1.02f, 0, 0});
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(renderer->propertyBlockWrites, 2);
    EXPECT_FLOAT_EQ(Marker(NpcSAOShadow::FootLNodeId()).x, 1.02f);
    EXPECT_FLOAT_EQ(Marker(NpcSAOShadow::FootLNodeId()).w, 0);
}

TEST_F(NpcShadowTest, TheRootMarkerSitsAtLeastMinLengthDeep) {
    // The depth is minus the larger of the height's magnitude and MinLength, 0.3: a height of 0.1
    // gives -0.3, 0.5 gives -0.5, and -0.4 gives -0.4, so the sign of the height is dropped.
    struct Case {
        float height, depth;
    } cases[] = {{0.1f, -0.3f}, {0.5f, -0.5f}, {-0.4f, -0.4f}};
    for (const Case& c : cases) {
        root->SetPosition({0.25f, c.height, 2});
        engine::FrameDriver::RunFrame(0.02f);
        const engine::Vector4 m = Marker(NpcSAOShadow::RootNodeId());
        EXPECT_FLOAT_EQ(m.x, 0.25f);
        EXPECT_FLOAT_EQ(m.y, c.height);
        EXPECT_FLOAT_EQ(m.z, c.depth);
        // The debug node is placed at the marker's depth, so it shows where the marker lies.
        EXPECT_FLOAT_EQ(debug->position().z, c.depth);
    }
    // The shadow object's own frame counts: moved up by 1, the local height is 0.5 - 1.
    self->transform()->SetPosition({0, 1, 0});
    root->SetPosition({0, 0.5f, 0});
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(Marker(NpcSAOShadow::RootNodeId()).z, -0.5f);
}

}  // namespace
}  // namespace storyworld
