/*
 * Covers the reference components from three sides: the shared tables built in code, the animation
 * started by a frame, and the route from a JSON template through checking and building to a copy.
 * The first test calls the component directly. The other two go through the engine, so they also
 * depend on the registered kinds and on the frame driver, which they reset at both ends.
 */
#include "content/loading/atomic_asset_reference.h"

#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "engine/transform.h"

namespace AssetBundleMgr {
namespace {
namespace atomic_asset_reference_test {

TEST(AssetReferences, RenderTablesShareOneEntryPerKey) {
    RenderAssetReference refs;
    RenderReference a, b, c;
    // The second slot is deliberately empty and must keep its place as -1.
    a.matReferences = {MaterialReference{"m1", {"_MainTex"}, {"t1"}}, std::nullopt};
    a.spriteReference = SpriteReference{"atlas", "s1"};
    // Repeats m1 with empty texture lists, so the check on texKeys below can tell which of the two
    // was kept.
    b.matReferences = {MaterialReference{"m1", {}, {}}, MaterialReference{"m2", {}, {}}};
    // The third reference has neither materials nor sprite, yet still gets its own row.
    refs.SetReferences({a, b, c});
    ASSERT_EQ(refs.references.size(), 3u);
    EXPECT_EQ(refs.matKeyList, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(refs._matRefLib[0].texKeys, (std::vector<std::string>{"t1"}));  // the first reference of the key
    EXPECT_EQ(refs.references[0].matReferenceIndexes, (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(refs.references[1].matReferenceIndexes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(refs.references[0].spriteRefercenceIndex, 0);
    EXPECT_EQ(refs.references[2].spriteRefercenceIndex, -1);
    refs.LoadAssets();
    // Compares addresses: the reference must point at the component's table, not at a copy of it.
    EXPECT_EQ(refs.references[1]._matRefLib, &refs._matRefLib);
    // Loading fills no result place here; the sprite shader is looked up once.
    EXPECT_TRUE(refs.references[0]._materialInstances.empty());
    EXPECT_FALSE(refs.references[0]._spriteMaterial);
    ASSERT_TRUE(RenderReferenceRuntime::SpriteShader());
    EXPECT_EQ(RenderReferenceRuntime::SpriteShader()->name, "UI/Default");
    // Comparing shared pointers compares the objects they hold, so this shows that both calls give
    // the same shader.
    EXPECT_EQ(RenderReferenceRuntime::SpriteShader(), RenderReferenceRuntime::SpriteShader());
    // Without references, loading and destroying touch nothing.
    RenderAssetReference none;
    // With no references the loops have nothing to visit, and no table entry is made up.
    none.LoadAssets();
    none.OnDestroy();
    EXPECT_TRUE(none.matKeyList.empty() && none._matRefLib.empty() && none.spriteKeyList.empty());
}

TEST(AssetReferences, TheAuthoredAnimationPlaysOnlyWhenAutomatic) {
    engine::FrameDriver::Reset();
    auto* go = engine::GameObject::Create("attachment");
    auto* autoAnim = go->AddComponent<engine::Animation>();
    // Two clips, so that finding "wave" enabled shows the name came from the reference.
    autoAnim->AddClip("idle", 1.0f, true);
    autoAnim->AddClip("wave", 1.0f);
    auto* manual = engine::GameObject::Create("other")->AddComponent<engine::Animation>();
    manual->AddClip("wave", 1.0f);
    // Only this flag differs in what matters: the clip and the authored name are the same as for
    // the automatic one. The component also sits on another object, as a reference may point
    // outside its own.
    manual->playAutomatically = false;
    auto* refs = go->AddComponent<AnimationAssetReference>();
    refs->references.resize(3);
    refs->references[0].animation = autoAnim;
    refs->references[0]._playAnimName = "wave";
    refs->references[1].animation = manual;
    refs->references[1]._playAnimName = "wave";
    refs->references[2].animation = autoAnim;  // no name: nothing
    // Start is not called by the test; the frame has to do it.
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_TRUE(autoAnim->GetState("wave")->enabled);
    EXPECT_FALSE(manual->isPlaying());
    engine::FrameDriver::Reset();
}

// An attachment's template carries the three reference kinds with their
// authored fields; built and copied, each keeps its references, the copy's
// pointing at the copy's own renderers; the authored animation plays at start,
// and a malformed reference is refused naming it.
TEST(AssetReferences, TemplatesCarryTheReferenceKindsIntoBuildsAndCopies) {
    engine::FrameDriver::Reset();
    RegisterAssetReferenceKinds();
    RegisterAssetReferenceKinds();  // once is enough; again changes nothing
    // Fields are grouped by component kind, and node values such as "body" and "spine" are paths
    // to the children declared at the end. The index 0 and the -1 refer to the tables given beside
    // them, in the form SetReferences would produce.
    nlohmann::json tree = {
        {"name", "attachment"},
        {"components", {"Animation", "AnimationAssetReference", "RenderAssetReference", "SpineAssetReference"}},
        {"fields",
         {{"AnimationAssetReference",
           {{"references", {{{"animation", ""}, {"mainAnimKey", "anim/main"}, {"_playAnimName", "idle"}}}}}},
          {"RenderAssetReference",
           {{"references", {{{"renderer", "body"}, {"matReferenceIndexes", {0, -1}}, {"spriteRefercenceIndex", 0}}}},
            {"_matRefLib", {{{"matKey", "mat/body"}, {"texturePropertyNames", {"_MainTex"}}, {"texKeys", {"tex/body"}}}}},
            {"_spriteRefLib", {{{"atlasTextureKey", "atlas/body"}, {"spriteName", "body"}}}},
            {"matKeyList", {"mat/body"}},
            {"spriteKeyList", {"body"}}}},
          {"SpineAssetReference",
           {{"references", {{{"renderer", "spine"}, {"defaultAnimation", "walk"}, {"skeletonDataKey", "spine/data"}}}}}}}},
        {"children",
         {{{"name", "body"}, {"components", {"SpriteRenderer"}}}, {{"name", "spine"}, {"components", {"SkeletonAnimation"}}}}}};
    // RegisterAssetReferenceKinds does not cover this kind, and another test in the same program
    // may have added it already.
    if (!engine::ComponentRegistry::Has("SpriteRenderer"))
        engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    // Stops here on any error, since building from a tree that failed its checks would only blur
    // the cause.
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* built = engine::BuildObjectTree(tree, nullptr);
    // The template names the clip but does not contain it, so it is added before the frame in
    // which Start asks for it.
    built->GetComponent<engine::Animation>()->AddClip("idle", 1.0f, true);
    engine::GameObject* copy = engine::Instantiate(built, nullptr);
    for (engine::GameObject* go : {built, copy}) {
        auto* render = go->GetComponent<RenderAssetReference>();
        ASSERT_NE(render, nullptr);
        ASSERT_EQ(render->references.size(), 1u);
        // The expected renderer is looked up under the object being tested, so a copy still
        // pointing at the original's child fails. The field is typed as the base Renderer while
        // the child carries a SpriteRenderer.
        EXPECT_EQ(render->references[0].renderer.get(), go->transform()->Find("body")->gameObject()->GetComponent<engine::Renderer>());
        EXPECT_EQ(render->references[0].matReferenceIndexes, (std::vector<int32_t>{0, -1}));
        EXPECT_EQ(render->_matRefLib.at(0).texKeys, (std::vector<std::string>{"tex/body"}));
        EXPECT_EQ(render->_spriteRefLib.at(0).spriteName, "body");
        auto* spine = go->GetComponent<SpineAssetReference>();
        ASSERT_EQ(spine->references.size(), 1u);
        EXPECT_EQ(spine->references[0].renderer.get(), go->transform()->Find("spine")->gameObject()->GetComponent<engine::SkeletonAnimation>());
        EXPECT_EQ(spine->references[0].skeletonDataKey, "spine/data");
        EXPECT_EQ(go->GetComponent<AnimationAssetReference>()->references.at(0).PlayAnimName(), "idle");
    }
    // Runs Start on the built objects, which plays the authored "idle".
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_TRUE(built->GetComponent<engine::Animation>()->GetState("idle")->enabled);

    nlohmann::json bad = tree;
    // Adds a wrong name beside the correct skeletonDataKey, leaving the rest of the tree valid, so
    // exactly one error is expected.
    bad["fields"]["SpineAssetReference"]["references"][0]["skeletonData"] = "x";
    errors.clear();
    engine::CheckTreeFields(bad, nullptr, errors);
    ASSERT_EQ(errors.size(), 1u);
    // Searches for the part written by RecordCodec::check, as the text around it may name where
    // the field was found.
    EXPECT_NE(errors[0].find("no member \"skeletonData\""), std::string::npos) << errors[0];
    engine::FrameDriver::Reset();
}

}  // namespace atomic_asset_reference_test
}  // namespace
}  // namespace AssetBundleMgr
