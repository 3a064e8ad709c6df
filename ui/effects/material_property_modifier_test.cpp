/*
 * Checks which renderers and properties a value reaches for a given ability mask, and how tweens
 * replace one another and stop. The fixture builds one modifier over three tags and a null entry.
 * The first test calls Set directly and counts block writes; the second steps the frame driver by
 * hand, so the values it expects follow from the elapsed time.
 */
#include "ui/effects/material_property_modifier.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_fixture.h"

namespace {
namespace material_property_modifier_test {

using engine::GameObject;

// Counts Dispose calls in an integer owned by the test, which must outlive the parameter.
class Disposed : public IDisposable {
public:
    explicit Disposed(int* count) : count_(count) {}
    void Dispose() override { ++*count_; }

private:
    int* count_;
};

// A character with a mesh tag of abilities 1 and 4, a mesh tag of 2 and a sprite tag of 1.
class ModifierTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("npc");
        mod = go->AddComponent<MaterialPropertyModifier>();
        mesh = AddTag("body", 1 | 4, false);
        dirt = AddTag("cloth", 2, false);
        sprite = AddTag("face", 1, true);
        // The null entry makes each Set and Tween below also pass over a tag reference that points
        // to nothing.
        mod->Tags = {mesh, dirt, sprite, nullptr};
    }
    MaterialPropertyTag* AddTag(const char* name, int ability, bool isSprite) {
        GameObject* go = GameObject::Create(name);
        auto* tag = go->AddComponent<MaterialPropertyTag>();
        if (isSprite) {
            auto* r = go->AddComponent<engine::SpriteRenderer>();
            r->color = {0.2f, 0.3f, 0.4f, 1};
            tag->renderObject = r;
        } else {
            tag->renderObject = go->AddComponent<engine::MeshRenderer>();
        }
        tag->materialAbility = ability;
        return tag;
    }
    // Copies the renderer's current property block into a material, so a test reads what was
    // really applied to the renderer and not the tag's own MatBlock.
    static engine::Material Block(MaterialPropertyTag* t) {
        engine::Material m;
        t->renderObject.get()->GetPropertyBlock(m);
        return m;
    }
    float spriteAlpha() const { return static_cast<engine::SpriteRenderer*>(sprite->renderObject.get())->color.a; }
    MaterialPropertyModifier* mod = nullptr;
    MaterialPropertyTag *mesh = nullptr, *dirt = nullptr, *sprite = nullptr;
};

TEST_F(ModifierTest, AbilityBitsPickTheModifiersInListOrder) {
    NpcWaterParam water(1.5f, 30);
    mod->Set(1, 4, &water);
    EXPECT_EQ(Block(mesh).GetInt("_UseSwiming"), 1);
    EXPECT_FLOAT_EQ(Block(mesh).GetFloat("_WaterHeight"), 1.5f);
    EXPECT_FLOAT_EQ(Block(mesh).GetFloat("_RotAngle"), 30);
    EXPECT_FALSE(Block(mesh).HasProperty("_AlphaValue"));
    EXPECT_FLOAT_EQ(spriteAlpha(), 1);
    // The value is above zero but tiny, and still counts as out of the water.
    mod->Set(0.00005f, 4, &water);
    EXPECT_EQ(Block(mesh).GetInt("_UseSwiming"), 0);
    const int writes = mesh->renderObject.get()->propertyBlockWrites;
    mod->Set(1, 4, nullptr);  // no water parameter: nothing
    EXPECT_EQ(mesh->renderObject.get()->propertyBlockWrites, writes);

    // 7 is 1 | 2 | 4, so each tag reacts with the bits it carries: the mesh to alpha and water,
    // the cloth to dirt, the sprite to alpha.
    mod->Set(0.6f, 7, &water);
    EXPECT_FLOAT_EQ(Block(mesh).GetFloat("_AlphaValue"), 0.6f);
    EXPECT_FLOAT_EQ(Block(dirt).GetFloat("_DirtyValue"), 0.6f);
    EXPECT_FLOAT_EQ(spriteAlpha(), 0.3f);  // half the value on a plain sprite
    auto* s = static_cast<engine::SpriteRenderer*>(sprite->renderObject.get());
    EXPECT_FLOAT_EQ(s->color.r, 0.2f);
    EXPECT_EQ(mesh->renderObject.get()->propertyBlockWrites, writes + 2);  // alpha, then water
    // -1 has all bits set, yet the mesh keeps its 0.6: a negative mask changes nothing.
    mod->Set(1, -1, &water);
    EXPECT_FLOAT_EQ(Block(mesh).GetFloat("_AlphaValue"), 0.6f);
    EXPECT_TRUE(PropertyModifyManager::Contain(7, 4));
    EXPECT_FALSE(PropertyModifyManager::Contain(1, 3));
    // A sprite tag that asks for the block gets the value itself.
    sprite->NeedMatModifie = true;
    mod->Set(0.8f, 1, nullptr);
    EXPECT_FLOAT_EQ(Block(sprite).GetFloat("_AlphaValue"), 0.8f);
}

TEST_F(ModifierTest, FadeTweenDrivesSpriteAlphaAndANewFadeReplacesTheOld) {
    int disposed = 0;
    mod->Tween({0, 1, 1, engine::Ease::Linear, 1}, std::make_shared<Disposed>(&disposed));
    // Ten frames of 0.05 s reach the middle of the one-second fade, so the value is 0.5 and the
    // sprite shows half of it, 0.25. The tolerance leaves room for one frame's step of 0.025.
    for (int i = 0; i < 10; ++i) engine::FrameDriver::RunFrame(0.05f);
    EXPECT_NEAR(spriteAlpha(), 0.25f, 0.03f);
    bool firstCompleted = false;
    mod->_tweenRuntimes[0].Tweener->OnComplete([&] { firstCompleted = true; });
    mod->Tween({1, 0, 0.2f, engine::Ease::Linear, 1}, nullptr);
    // These 1.5 s outlast both the new 0.2 s fade and the half second the first one had left, so a
    // surviving first tween would have completed and set the flag.
    for (int i = 0; i < 30; ++i) engine::FrameDriver::RunFrame(0.05f);
    EXPECT_FALSE(firstCompleted);
    EXPECT_FLOAT_EQ(spriteAlpha(), 0);
    EXPECT_FLOAT_EQ(Block(mesh).GetFloat("_AlphaValue"), 0);

    // Mask 3 covers alpha and dirt, which occupy one slot each.
    mod->Tween({0, 1, 5, engine::Ease::Linear, 3}, std::make_shared<Disposed>(&disposed));
    engine::FrameDriver::RunFrame(0.1f);
    mod->Stop();
    EXPECT_EQ(disposed, 2);  // the same parameter in both slots
    EXPECT_EQ(mod->_tweenRuntimes[0].Tweener, nullptr);
    // The value is read after Stop and compared again half a second later; a tween still running
    // would have moved it.
    const float dirtNow = Block(dirt).GetFloat("_DirtyValue");
    for (int i = 0; i < 5; ++i) engine::FrameDriver::RunFrame(0.1f);
    EXPECT_FLOAT_EQ(Block(dirt).GetFloat("_DirtyValue"), dirtNow);
}

}  // namespace material_property_modifier_test
}  // namespace
