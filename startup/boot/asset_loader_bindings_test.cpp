/*
 * Drives the Lua loading calls and the two start-up hooks against the real loader, using the
 * bundles its fixture sets up. Synchronous loads have called back by the time the script returns,
 * so their results are checked directly; asynchronous ones need the loop run until their entry
 * appears. Scripts leave results in a global table named got, which the C++ side reads. The hook
 * tests change static state, so they set it to a known value first.
 */
#include "startup/boot/asset_loader_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/bundles/asset_bundle_loader.h"
#include "content/bundles/testing/loader_fixture.h"
#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "match3/scene/game_scene.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/boot_content_hooks.h"

namespace {
namespace asset_loader_bindings_test {

using namespace AssetBundleMgr::testing;
using AssetBundleMgr::LoadAssetMgr;

// Adds a Lua environment to the loader fixture. GoogleTest builds a new fixture object for each
// test, so globals such as got do not carry over.
class AssetLoaderLuaTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        AddBoth();
        // The callbacks read go.name, and InstallAssetLoaderBindings does not register GameObject,
        // so the fixture adds the one property the scripts use.
        Lua::Class<engine::GameObject>(env_, "GameObject").Property("name", [](engine::GameObject* g) { return g->name(); });
        InstallAssetLoaderBindings(env_);
    }
    Lua::Env env_;
};

TEST_F(AssetLoaderLuaTest, LuaCallsTheFrontForReal) {
    env_.DoString(R"(
        local L = CS.AssetBundleLoader
        got = {}
        id = L.LoadPrefabSync(nil, "Assets/Hero.prefab", function(go, i) got.prefab = go.name; got.id = i end, true)
        L.LoadAtlasSync(nil, "Assets/UI.spriteatlas", "ok", function(s, i) got.sprite = s.name end)
        L.LoadAtlasSync(nil, "Assets/UI.spriteatlas", "nope", function(s, i) got.missing = i end)
        L.LoadBundle(nil, "10", function(name) got.bundle = name end, true)
        got.refused = L.LoadStreamingBytesSync("../../etc/passwd", "") == nil
        L.LoadPrefabAsync(nil, "Assets/Hero.prefab", function(go, i) got.async = go.name end, false)
    )");
    // Refers to the script's table rather than a snapshot, so an entry written later by the
    // asynchronous callback can be seen through it.
    auto got = env_.Global().Get<Lua::LuaTable>("got");
    EXPECT_EQ(got.Get<std::string>("prefab"), "Hero");
    // The id given to the callback must be the one the call returned, so that a script can match
    // the two.
    EXPECT_EQ(got.Get<int>("id"), env_.Global().Get<int>("id"));
    // A sprite taken from an atlas is named by the lower-case atlas path, a # and the sprite's
    // name.
    EXPECT_EQ(got.Get<std::string>("sprite"), "assets/ui.spriteatlas#ok");
    // The callback runs for a missing sprite as well, and -1 marks the failure.
    EXPECT_EQ(got.Get<int>("missing"), -1);
    EXPECT_EQ(got.Get<std::string>("bundle"), "10");
    EXPECT_TRUE(got.Get<bool>("refused"));
    // The script returned before this load finished. TryGet gives no value until the callback has
    // written its entry.
    ASSERT_TRUE(RunUntil([&] { return got.TryGet<std::string>("async").has_value(); }));
    EXPECT_EQ(got.Get<std::string>("async"), "Hero");  // the template itself, as its tree names it
}

// The facade's other members once each from a script: the typed loads keep
// to their kind (a texture is no sprite, a text no clip or font), the byte
// reads, the bundle reads and the unloads.
TEST_F(AssetLoaderLuaTest, ScriptsReachEveryTypedLoadAndTheBundleCalls) {
    Lua::Class<engine::Asset>(env_, "Asset").Property("name", [](engine::Asset* a) { return a->name(); });
    // The typed helper stores "none" for a nil asset because assigning nil to a Lua table field
    // leaves no entry, and then a callback with nothing loaded would look the same as no callback
    // at all. The calls with a nil life reference or a nil asset also check that the bindings
    // accept nil there.
    env_.DoString(R"(
        local L = CS.AssetBundleLoader
        got = {}
        local function typed(name, key)
            L[name](nil, key, function(asset, id) got[name] = asset and asset.name or "none" end)
        end
        typed("LoadSpriteSync", "Assets/Tex.png")
        typed("LoadAudioClipSync", "Assets/Info.txt")
        typed("LoadFontSync", "Assets/Info.txt")
        typed("LoadTMP_FontAssetSync", "Assets/Info.txt")
        typed("LoadSpriteAsync", "Assets/Tex.png")
        typed("LoadAudioClipAsync", "Assets/Info.txt")
        typed("LoadFontAsync", "Assets/Info.txt")
        typed("LoadTMP_FontAssetAsync", "Assets/Info.txt")
        L.LoadAtlasAsync(nil, "Assets/UI.spriteatlas", "ok", function(s, i) got.LoadAtlasAsync = s.name end)
        got.LoadMergeBytesAsync = L.LoadMergeBytesAsync("none.bytes") == nil
        got.LoadAllBytesAsync = L.LoadAllBytesAsync("none.bytes") == nil
        L.PreReadBundle(nil, "20", function(name) got.PreReadBundle = name end, true, false)
        L.AddLifeRef(nil, "Assets/Hero.prefab")
        L.UnloadBundleOnly("20", true)
        L.UnloadAsset(nil)
        L.UnloadUnUseResources()
    )");
    auto got = env_.Global().Get<Lua::LuaTable>("got");
    // Waits for the last two asynchronous loads the script asked for. The checks below also read
    // the earlier ones, so those must have finished by then.
    ASSERT_TRUE(RunUntil([&] {
        return got.TryGet<std::string>("LoadTMP_FontAssetAsync").has_value() &&
               got.TryGet<std::string>("LoadAtlasAsync").has_value();
    }));
    // For the typed loads "none" is the pass: the file exists but is of another kind, so the
    // callback has to run with nil. Only the atlas and bundle entries expect a real name.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"LoadSpriteSync", "none"},        {"LoadAudioClipSync", "none"}, {"LoadFontSync", "none"},
        {"LoadTMP_FontAssetSync", "none"}, {"LoadSpriteAsync", "none"}, {"LoadAudioClipAsync", "none"},
        {"LoadFontAsync", "none"},       {"LoadTMP_FontAssetAsync", "none"},
        {"LoadAtlasAsync", "assets/ui.spriteatlas#ok"}, {"PreReadBundle", "20"}};
    for (const auto& [name, value] : expected) EXPECT_EQ(got.Get<std::string>(name), value) << name;
    EXPECT_TRUE(got.Get<bool>("LoadMergeBytesAsync"));
    EXPECT_TRUE(got.Get<bool>("LoadAllBytesAsync"));
}

TEST_F(AssetLoaderLuaTest, TheStartHookTurnsBundleModeOn) {
    // Starts from false, so that finding true afterwards can only come from the hook.
    LoadAssetMgr::AB_MODE = false;
    BootContentHooks hooks;
    InstallAssetLoaderStart(hooks);
    // Installing just fills the slot; the mode and the catalogue are checked after the hook has
    // been called.
    ASSERT_TRUE(hooks.startAssetLoader);
    hooks.startAssetLoader();
    EXPECT_TRUE(LoadAssetMgr::AB_MODE);
    EXPECT_NE(LoadAssetMgr::Instance()->Catalog(), nullptr);
}

// The level scene's release, as the boot installs it, unloads a bundle whose
// last user went and keeps one still in use.
TEST_F(AssetLoaderLuaTest, TheLevelReleaseUnloadsTheBundlesNoLongerUsed) {
    // The slot is static and could still be filled by an earlier test. Emptying it makes the
    // assertion after installation meaningful.
    Core::GameScene::unloadUnUseResources = nullptr;
    InstallLevelReleaseUnload();
    ASSERT_TRUE(Core::GameScene::unloadUnUseResources);
    auto* holder = engine::GameObject::Create("holder");
    // Loaded without a life reference; the next call ties the prefab to the holder, which then is
    // the user that keeps its bundles loaded.
    AssetBundleMgr::AssetBundleLoader::LoadPrefabSync(nullptr, kHero, [](engine::Object*, int) {}, false);
    AssetBundleMgr::AssetBundleLoader::AddLifeRef(AssetBundleMgr::LifeRef(holder), kHero);
    // Taken after the load, as the baseline for both unload rounds: the count must stay equal
    // while the holder lives and drop once it has gone.
    const size_t loaded = engine::AssetBundle::GetAllLoadedAssetBundles().size();
    ASSERT_GT(loaded, 0u);
    Core::GameScene::unloadUnUseResources();
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), loaded);  // the holder still uses them
    // Destroyed at once, not at the end of a frame, so the life reference is already dead for the
    // steps below.
    engine::Object::DestroyImmediate(holder);
    // Lets the item re-examine its users after the holder has gone. It has to come before the
    // second unload, which is expected to release this bundle.
    Item("20")->Check();
    Core::GameScene::unloadUnUseResources();
    EXPECT_EQ(Item("20")->State, AssetBundleMgr::RES_ITEM_STATE::UNLOADED);
    // Only a smaller count is required, not zero, as the test makes no claim about other loaded
    // bundles.
    EXPECT_LT(engine::AssetBundle::GetAllLoadedAssetBundles().size(), loaded);
    // Leaves the static slot empty for the tests that follow.
    Core::GameScene::unloadUnUseResources = nullptr;
}

}  // namespace asset_loader_bindings_test
}  // namespace
