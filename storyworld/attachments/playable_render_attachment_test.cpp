// The playable kinds: a black mask whose materials all fade by strength
// completes at once while its tweens run on, a colour fade completes with
// its tween, and the noisy circle mask spreads to SpreadSpeed per sixtieth
// of a second.

#include "storyworld/attachments/playable_render_attachment.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/sections/section_info_manager.h"
#include "tables/story_table_samples.h"

namespace storyworld {
namespace {
namespace playable_render_attachment_test {

namespace samples = tables::samples;

class PlayableTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameDriver::Reset(); }
    void TearDown() override {
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
        engine::FrameDriver::Reset();
    }
    engine::GameObject* Object(const std::string& name, int renderers, bool strength) {
        auto* go = engine::GameObject::Create(name);
        made.push_back(go);
        for (int i = 0; i < renderers; ++i) {
            auto* c = engine::GameObject::Create("r" + std::to_string(i));
            c->transform()->SetParent(go->transform(), false);
            auto* r = c->AddComponent<engine::SpriteRenderer>();
            if (strength) r->material()->SetFloat(sections::AlphaUpdater::AlphaPropertyName, 0.0f);
        }
        return go;
    }
    std::vector<engine::GameObject*> made;
};

TEST_F(PlayableTest, ABlackMaskOfStrengthMaterialsCompletesAtOnceAndAColourFadeWithItsTween) {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(SectionCfg::CreateBlackMaskAnimationData(fbb, 1.0f, 255.0f));
    auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({11, samples::Done(fbb)}));
    ASSERT_NE(record, nullptr);
    for (bool strength : {true, false}) {
        engine::GameObject* go = Object("mask", 2, strength);
        auto* a = go->AddComponent<BlackMaskAnimationAttachment>();
        a->SetupParam(nullptr, record->Param());
        EXPECT_EQ(a->GetDuration(), 1.0f);
        a->Play(ActionType::Play);
        EXPECT_EQ(a->PlayComplete(), strength) << strength;
        for (int i = 0; i < 40; ++i) engine::FrameDriver::RunFrame(0.02f);
        if (!strength) {
            EXPECT_FALSE(a->PlayComplete());  // most of the way through the colour fade
        }
        for (int i = 0; i < 40; ++i) engine::FrameDriver::RunFrame(0.02f);  // the fades run on to their end
        EXPECT_TRUE(a->PlayComplete()) << strength;
        engine::Material* m = go->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()->material();
        if (strength) {
            EXPECT_NEAR(m->GetFloat(sections::AlphaUpdater::AlphaPropertyName), 1.0f, 1e-4f);
        } else {
            EXPECT_NEAR(m->GetColor("_Color").a, 255.0f, 1e-3f);
        }
        EXPECT_THROW(a->Play(static_cast<ActionType>(7)), std::out_of_range);
    }
}

TEST_F(PlayableTest, TheNoisyCircleMaskEndsAtSixtySpreadsPerSecond) {
    flatbuffers::FlatBufferBuilder fbb;
    const std::vector<float> start = {0.5f, 0.5f};
    fbb.Finish(SectionCfg::CreateSliceCircleMaskNoiseAnimationDataDirect(fbb, 0.5f, 2.0f, &start, true, "Mat/Mask"));
    auto record = SectionInfoManager::CreateSectionInfoData(samples::Section({9, samples::Done(fbb)}));
    ASSERT_NE(record, nullptr);
    engine::GameObject* go = Object("circle", 0, false);
    auto* a = go->AddComponent<SliceCircleMaskNoiseAnimationAttachment>();
    a->SetupParam(nullptr, record->Param());
    a->Play();
    EXPECT_TRUE(a->PlayComplete());  // without its material it has nothing to spread

    auto* part = Object("part", 2, false)->AddComponent<sections::AtomicPrefab>();
    a->SetupAtomicObject({part});
    auto mask = std::make_shared<engine::Material>("mask");
    a->SetupMaterial(mask);
    a->Play();
    EXPECT_FALSE(a->PlayComplete());
    for (int i = 0; i < 200 && !a->PlayComplete(); ++i) engine::FrameDriver::RunFrame(0.02f);
    ASSERT_TRUE(a->PlayComplete());
    EXPECT_NEAR(a->MaskValue(), 60.0f, 1e-3f);
    EXPECT_NEAR(mask->GetFloat(SliceCircleMaskNoiseAnimationAttachment::RadiusProperty), 60.0f, 1e-3f);
    EXPECT_EQ(part->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()->sharedMaterial(), mask);
}

}  // namespace playable_render_attachment_test
}  // namespace
}  // namespace storyworld
