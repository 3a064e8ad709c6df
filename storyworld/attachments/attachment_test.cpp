// Attachments on their own: which objects are sections, the fade-in and
// what a disable in the middle of it leaves, the furniture events, and the
// kinds that cannot tell whether they finished.

#include "storyworld/attachments/attachment.h"

#include <gtest/gtest.h>

#include <any>

#include "content/loading/atomic_asset_reference.h"
#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/skeleton_animation.h"
#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "storyworld/attachments/twinkle_attachment.h"
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/sections/section_info_manager.h"

namespace storyworld {
namespace {
namespace attachment_test {

using Core::Event::GameEventDef;

// Reads the alpha from the renderer's property block, where a section's alpha is written, and not
// from its material. The local material merely receives the block's values.
float BlockAlpha(engine::Renderer* r) {
    engine::Material block("b");
    r->GetPropertyBlock(block);
    return block.GetFloat(sections::AlphaUpdater::AlphaPropertyName);
}

// TearDown destroys each listed object without asking whether it still exists, so a test that
// destroys one has to erase it from made.
class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameDriver::Reset(); }
    void TearDown() override {
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
        engine::FrameDriver::Reset();
    }
    // A section-like object: the attachment on the root, one renderer below.
    NormalRenderAttachment* Make(const std::string& name, float fade, engine::Renderer** renderer = nullptr) {
        auto* go = engine::GameObject::Create(name);
        made.push_back(go);
        auto* child = engine::GameObject::Create("r");
        child->transform()->SetParent(go->transform(), false);
        auto* r = child->AddComponent<engine::SpriteRenderer>();
        if (renderer != nullptr) *renderer = r;
        auto* a = go->AddComponent<NormalRenderAttachment>();
        // Set after AddComponent, which has already woken the attachment; the fade time therefore
        // has to be read no earlier than Start.
        a->FadeTime = fade;
        return a;
    }
    std::vector<engine::GameObject*> made;
};

TEST_F(AttachmentTest, SectionsAreNamedSoCaseSensitively) {
    // The name must contain "_section" in lower case, at any place: "x_sectionY" passes, while
    // "section" lacks the underscore.
    const std::pair<const char*, bool> names[] = {
        {"W0201_n000_s00100_section", true}, {"x_sectionY", true}, {"W0201_SECTION", false}, {"section", false}};
    for (const auto& [name, section] : names) EXPECT_EQ(Make(name, 0)->IsSection(), section) << name;
}

TEST_F(AttachmentTest, AFadeInThatIsDisabledMidwayLeavesFullAlpha) {
    engine::Renderer* r = nullptr;
    NormalRenderAttachment* a = Make("a_section", 1.0f, &r);
    engine::FrameDriver::RunFrame(0.1f);  // Start: from 0 towards 1
    // The two frames add up to 0.4 s, less than the fade of one second, so it is caught while
    // still running.
    engine::FrameDriver::RunFrame(0.3f);
    EXPECT_TRUE(a->Fading());
    EXPECT_GT(a->Alpha(), 0.0f);
    EXPECT_LT(a->Alpha(), 1.0f);
    // Disabling ends the tween and writes 1 to both the attachment and the property block.
    // Otherwise an object switched off in mid-fade would come back half transparent.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(a->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(BlockAlpha(r), 1.0f);
    EXPECT_FALSE(a->Fading());

    // No fade time: full at once, no tween; a plain object ignores alpha.
    NormalRenderAttachment* at = Make("b_section", 0.0f, &r);
    engine::FrameDriver::RunFrame(0.1f);
    EXPECT_FALSE(at->Fading());
    EXPECT_FLOAT_EQ(BlockAlpha(r), 1.0f);
    // Apart from the name it is built like the section above, so the missing "_section" alone
    // makes SetAlpha(0.2f) have no effect.
    NormalRenderAttachment* plain = Make("plain", 0.0f);
    plain->SetAlpha(0.2f);
    EXPECT_EQ(plain->Alpha(), 1.0f);
}

TEST_F(AttachmentTest, FurnitureEventsAndFinishAnswers) {
    std::vector<std::pair<uint32_t, int64_t>> heard;
    auto* bus = Core::Event::EventManager::Instance();
    const uint32_t enter = bus->RegisterObserver(GameEventDef::FurnitureEnter, [&](Core::Event::GameEvent& e) {
        // any_cast needs the exact type sent, int64_t. The ids would not fit in 32 bits anyway.
        heard.push_back({GameEventDef::FurnitureEnter, std::any_cast<int64_t>(e.Data().at(0))});
    });
    const uint32_t exit = bus->RegisterObserver(GameEventDef::FurnitureExit, [&](Core::Event::GameEvent& e) {
        heard.push_back({GameEventDef::FurnitureExit, std::any_cast<int64_t>(e.Data().at(0))});
    });
    NormalRenderAttachment* a = Make("n_section", 0);
    // The first id is announced. The second replaces it silently because of the false, which is
    // why the exit event below carries the id ending in 200 and the enter event the one ending in
    // 100.
    a->SetFid(10201100000100);
    a->SetFid(10201100000200, false);  // a fid the tables do not know: no announcement
    engine::Object::DestroyImmediate(a->gameObject());
    // It is the one entry so far, and leaving it would make TearDown destroy the object twice.
    made.erase(made.begin());
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, int64_t>>{{GameEventDef::FurnitureEnter, 10201100000100},
                                                                {GameEventDef::FurnitureExit, 10201100000200}}));
    // Both observers hold a reference to the local vector heard, so they must go before the test
    // returns and TearDown destroys further attachments.
    bus->UnRegisterObserver(enter);
    bus->UnRegisterObserver(exit);

    auto* go = engine::GameObject::Create("k");
    made.push_back(go);
    EXPECT_TRUE(go->AddComponent<StaticAreaRenderAttachment>()->IsFinish());
    // The plain kind answers with an exception and not with false, so a caller cannot wait on it
    // for ever by mistake.
    EXPECT_THROW(go->AddComponent<EmptyTypeAttachment>()->IsFinish(), std::logic_error);
}

TEST_F(AttachmentTest, TwinklingCopiesEachSourceMaterialOnceAndGivesItBack) {
    auto* go = engine::GameObject::Create("lamp");
    made.push_back(go);
    auto shared = std::make_shared<engine::Material>("wood");
    std::vector<engine::SpriteRenderer*> rs;
    for (int i = 0; i < 3; ++i) {
        auto* c = engine::GameObject::Create("r" + std::to_string(i));
        c->transform()->SetParent(go->transform(), false);
        rs.push_back(c->AddComponent<engine::SpriteRenderer>());
        // Set as the shared material, so that the three renderers really point at one object and
        // the copying can be counted.
        rs.back()->SetSharedMaterial(shared);
    }
    rs[2]->gameObject()->SetActive(false);  // inactive renderers are not taken
    auto* twinkle = go->AddComponent<TwinkleAttachment>();
    twinkle->SetRendererCanTwinkle();
    // The second call must find the first one's work and not copy the copies, or the count would
    // be 2.
    twinkle->SetRendererCanTwinkle();
    EXPECT_EQ(twinkle->CopyCount(), 1u);
    ASSERT_NE(rs[0]->sharedMaterial(), shared);
    // One copy serves both active renderers: copies are made per source material, not per
    // renderer.
    EXPECT_EQ(rs[0]->sharedMaterial(), rs[1]->sharedMaterial());
    EXPECT_TRUE(rs[0]->sharedMaterial()->IsKeywordEnabled(TwinkleAttachment::TwinkleKeyword));
    EXPECT_EQ(rs[2]->sharedMaterial(), shared);
    twinkle->SetRendererCannotTwinkle();
    EXPECT_EQ(rs[0]->sharedMaterial(), shared);
    EXPECT_FALSE(twinkle->ShouldTwinkle());
    twinkle->SetRendererCanTwinkle();
    EXPECT_EQ(twinkle->CopyCount(), 1u);  // the copy was kept for the next blink
}

// A static render bakes its sorting groups into their renderers, inactive
// ones included, stops its drawn skeletons and culls its animations unseen.
TEST_F(AttachmentTest, AStaticRenderBakesItsSortingGroupsBeforeItsFirstFrame) {
    // The layer list is global. The name has to be known before the group takes it, and the list
    // is put back at the end because the fixture does not do it.
    engine::SortingLayer::SetLayers({"Default", "Furniture"});
    auto* go = engine::GameObject::Create("furniture");
    made.push_back(go);
    auto add = [](engine::GameObject* parent, const char* name) {
        auto* c = engine::GameObject::Create(name);
        c->transform()->SetParent(parent->transform(), false);
        return c;
    };
    engine::GameObject* grouped = add(go, "grouped");
    auto* group = grouped->AddComponent<engine::SortingGroup>();
    group->sortingOrder = 7;
    group->SetSortingLayerName("Furniture");
    auto* own = grouped->AddComponent<engine::SpriteRenderer>();
    auto* below = add(grouped, "below")->AddComponent<engine::SpriteRenderer>();
    // Switched off before the attachment exists, yet its renderer must still get order 7, or it
    // would sort wrongly once shown.
    engine::GameObject* hidden = add(grouped, "hidden");
    auto* hiddenRenderer = hidden->AddComponent<engine::SpriteRenderer>();
    hidden->SetActive(false);
    // A sibling of the group and not beneath it, so it has to keep its own order 3 and the default
    // layer.
    auto* outside = add(go, "outside")->AddComponent<engine::SpriteRenderer>();
    outside->sortingOrder = 3;
    auto* skeleton = add(go, "spine")->AddComponent<engine::SkeletonAnimation>();
    auto* animator = add(go, "animator")->AddComponent<engine::Animator>();
    engine::GameObject* anim = add(go, "anim");
    auto* legacy = anim->AddComponent<engine::Animation>();
    // The legacy animation sits on an inactive object, so the check of its culling also proves
    // that inactive ones are reached.
    anim->SetActive(false);
    // The object's render references are loaded when it wakes.
    auto* refs = go->AddComponent<AssetBundleMgr::RenderAssetReference>();
    refs->references.resize(1);
    // Added last, when the tree is complete. Waking it loads the references at once, which the
    // next line sees before a frame has run.
    go->AddComponent<NormalRenderAttachment>();
    EXPECT_EQ(refs->references[0]._matRefLib, &refs->_matRefLib);
    engine::FrameDriver::RunFrame(0.02f);
    // With its values copied into the renderers the group is switched off, so that it no longer
    // sorts them as a unit.
    EXPECT_FALSE(group->enabled());
    for (engine::Renderer* r : {static_cast<engine::Renderer*>(own), static_cast<engine::Renderer*>(below),
                                static_cast<engine::Renderer*>(hiddenRenderer)}) {
        EXPECT_EQ(r->sortingOrder, 7) << r->gameObject()->name();
        EXPECT_EQ(r->sortingLayerName, "Furniture") << r->gameObject()->name();
    }
    EXPECT_EQ(outside->sortingOrder, 3);
    EXPECT_EQ(outside->sortingLayerName, "Default");
    EXPECT_FALSE(skeleton->enabled());
    EXPECT_EQ(animator->cullingMode, NormalRenderAttachment::kCullCompletely);
    EXPECT_EQ(legacy->cullingType, NormalRenderAttachment::kBasedOnRenderers);
    engine::SortingLayer::ResetLayers();
}

// Templates may carry the skeleton-animator render and the area recorder.
TEST(AttachmentKinds, TemplatesCanCarryTheAnimatorRenderAndTheAreaRecorder) {
    RegisterAttachmentKinds();
    // The two kinds are looked up after both registrations, which together have to supply them.
    sections::RegisterSectionComponentKinds();
    for (const char* kind : {"SpineRenderAnimatorAttachment", "IsoAreaRecorder"})
        EXPECT_TRUE(engine::ComponentRegistry::Has(kind)) << kind;
    auto* go = engine::GameObject::Create("spine");
    auto* a = go->AddComponent<SpineRenderAnimatorAttachment>();
    EXPECT_THROW(a->IsFinish(), std::exception);  // it cannot tell
    // This test has no fixture to clean up after it, so it destroys its own object.
    engine::Object::DestroyImmediate(go);
}

}  // namespace attachment_test
}  // namespace
}  // namespace storyworld
