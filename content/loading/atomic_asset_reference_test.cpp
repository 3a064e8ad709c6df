#include "content/loading/atomic_asset_reference.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"

namespace AssetBundleMgr {
namespace {
namespace atomic_asset_reference_test {

TEST(AssetReferences, RenderTablesShareOneEntryPerKey) {
    RenderAssetReference refs;
    RenderReference a, b, c;
    a.matReferences = {MaterialReference{"m1", {"_MainTex"}, {"t1"}}, std::nullopt};
    a.spriteReference = SpriteReference{"atlas", "s1"};
    b.matReferences = {MaterialReference{"m1", {}, {}}, MaterialReference{"m2", {}, {}}};
    refs.SetReferences({a, b, c});
    ASSERT_EQ(refs.references.size(), 3u);
    EXPECT_EQ(refs.matKeyList, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(refs._matRefLib[0].texKeys, (std::vector<std::string>{"t1"}));  // the first reference of the key
    EXPECT_EQ(refs.references[0].matReferenceIndexes, (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(refs.references[1].matReferenceIndexes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(refs.references[0].spriteRefercenceIndex, 0);
    EXPECT_EQ(refs.references[2].spriteRefercenceIndex, -1);
    refs.LoadAssets();
    EXPECT_EQ(refs.references[1]._matRefLib, &refs._matRefLib);
}

TEST(AssetReferences, TheAuthoredAnimationPlaysOnlyWhenAutomatic) {
    engine::FrameDriver::Reset();
    auto* go = engine::GameObject::Create("attachment");
    auto* autoAnim = go->AddComponent<engine::Animation>();
    autoAnim->AddClip("idle", 1.0f, true);
    autoAnim->AddClip("wave", 1.0f);
    auto* manual = engine::GameObject::Create("other")->AddComponent<engine::Animation>();
    manual->AddClip("wave", 1.0f);
    manual->playAutomatically = false;
    auto* refs = go->AddComponent<AnimationAssetReference>();
    refs->references.resize(3);
    refs->references[0].animation = autoAnim;
    refs->references[0]._playAnimName = "wave";
    refs->references[1].animation = manual;
    refs->references[1]._playAnimName = "wave";
    refs->references[2].animation = autoAnim;  // no name: nothing
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_TRUE(autoAnim->GetState("wave")->enabled);
    EXPECT_FALSE(manual->isPlaying());
    engine::FrameDriver::Reset();
}

}  // namespace atomic_asset_reference_test
}  // namespace
}  // namespace AssetBundleMgr
