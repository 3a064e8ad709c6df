/*
 * Tests AtlasManager against a small Lua catalogue and atlases kept in memory, then the atlas
 * component and the editing aids. The fixture sets up Lua, the asset loader and the AtlasManager
 * table before a test first asks for the singleton, because its Init reads the table then. The
 * last test goes the whole way: a screen is built from JSON, a script uses its atlases, and an
 * asynchronous load is finished by hand.
 */
#include "ui/framework/atlas_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "engine/sprite_atlas.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/lua/lua_manager.h"
#include "ui/framework/testing/memory_ui_assets.h"
#include "ui/framework/ui_kinds.h"
#include "ui/framework/ui_lua_bindings.h"

namespace {
namespace atlas_manager_test {

// The atlas manager over a Lua "AtlasManager" table and in-memory atlases.
class AtlasManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Drops a singleton made by an earlier test, which would still hold that test's Lua table.
        Global::Singleton::ResetForTests();
        LuaManager::ResetForTests();
        LuaManager::Instance()->lua = std::make_unique<Lua::Env>();
        ui::InstallUIBindings(*LuaManager::Instance()->lua);
        assets = std::make_shared<ui::testing::MemoryUIAssets>();
        ui::UIHooks::SetAssetLoader(assets);
        auto atlas = std::make_shared<engine::SpriteAtlas>("CommonAtlas");
        atlas->Add(std::make_shared<engine::Sprite>("coin"));
        assets->atlases["CommonAtlas"] = atlas;
        // Only id 1 has a name; others give an empty string, the catalogue's way of saying
        // unknown. LoadSpriteByID runs its callback at once and returns nil, so tests can count
        // the callback without a real load.
        LuaManager::Instance()->lua->DoString(R"(
            AtlasManager = {}
            function AtlasManager:GetAtlasName(id) if id == 1 then return "CommonAtlas" end return "" end
            function AtlasManager:IsCached(id, name) return id == 1 and name == "coin" end
            function AtlasManager:LoadSpriteByID(id, name, cb) cb(nil, nil) return nil end
        )");
    }
    void TearDown() override {
        ui::UIHooks::Reset();
        UIPrefabUtility::ResetForTests();
        Global::Singleton::ResetForTests();
        LuaManager::ResetForTests();
        EngineTest::TearDown();
    }
    // Kept by the fixture so that tests can add atlases and decide when pending loads finish.
    std::shared_ptr<ui::testing::MemoryUIAssets> assets;
};

TEST_F(AtlasManagerTest, SpritesByAtlasIdThroughTheLuaCatalogue) {
    auto m = Global::Singleton::GetInstance<AtlasManager>();
    ASSERT_TRUE(m->IsInitialized());
    ui::LoadRequestPtr req;
    // Id 1 becomes "CommonAtlas" through Lua, the loader supplies that atlas, and the coin is
    // taken from it, all within the call.
    auto coin = m->LoadSpriteByID(1, "coin", req);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "coin");
    EXPECT_NE(req, nullptr);
    // Reuses the request filled by the call above, so the null check after it shows that the
    // variable was cleared.
    EXPECT_EQ(m->LoadSpriteByID(7, "coin", req), nullptr) << "an id the Lua side does not know";
    EXPECT_EQ(req, nullptr) << "and no request is handed out";
    EXPECT_TRUE(m->IsCached(1, "coin"));
    EXPECT_FALSE(m->IsCached(1, "gem"));
    int callbacks = 0;
    // The null result comes from the Lua stub's nil; what matters here is that the callback is
    // passed through and runs once.
    EXPECT_EQ(m->LoadSpriteByID(1, "coin", [&](std::shared_ptr<ui::ILoadRequest>) { ++callbacks; }), nullptr);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(AtlasManagerTest, AtlasReferenceAndTheEditingAids) {
    auto a = std::make_shared<engine::SpriteAtlas>("A");
    a->Add(std::make_shared<engine::Sprite>("one"));
    auto b = std::make_shared<engine::SpriteAtlas>("A");
    b->Add(std::make_shared<engine::Sprite>("two"));
    auto* ref = engine::GameObject::Create("screen")->AddComponent<UIAtlasReference>();
    // The leading null shows that empty entries are skipped. Both atlases are named "A", so "two",
    // which only the second holds, is not found by that name.
    ref->spriteAtlasList = {nullptr, a, b};
    EXPECT_EQ(ref->GetSpriteAtlas("A"), a) << "the first of a name wins";
    EXPECT_NE(ref->GetSprite("A", "one"), nullptr);
    EXPECT_EQ(ref->GetSprite("A", "two"), nullptr);
    EXPECT_EQ(ref->GetSprite("B", "one"), nullptr);
    // The first call depends on the loaded flag being unset, which the reset in TearDown ensures.
    // A forced call gives a set again although the flag is already set.
    EXPECT_TRUE(UIPrefabUtility::LoadUIAtlas(false).has_value());
    EXPECT_FALSE(UIPrefabUtility::LoadUIAtlas(false).has_value()) << "the second call gives none";
    EXPECT_TRUE(UIPrefabUtility::LoadUIAtlas(true).has_value());
    EXPECT_EQ(UIPrefabUtility::GetSprite("Assets/x.png"), nullptr);
    // The mode is None here, so no transform counts as being edited.
    EXPECT_FALSE(UIPrefabUtility::InEditMode(ref->transform()));
}

// A screen template carries its atlases by name, loaded through the
// interface's loader as it is built; the scripts find sprites in them (the
// first atlas of a name wins) and load sprites by atlas id.
TEST_F(AtlasManagerTest, AScreenTemplateCarriesItsAtlasesAndScriptsFindTheirSprites) {
    // Makes UIAtlasReference known by name before the tree that uses it is checked and built.
    ui::RegisterUIKinds();
    auto copy = std::make_shared<engine::SpriteAtlas>("CommonAtlas");
    copy->Add(std::make_shared<engine::Sprite>("gem"));
    // The loader's key differs from the atlas's own name: the template asks for "CommonAtlasCopy"
    // and gets a second atlas called "CommonAtlas". That gives the screen two atlases of one name.
    assets->atlases["CommonAtlasCopy"] = copy;
    nlohmann::json tree = nlohmann::json::parse(R"({"name": "screen", "components": ["UIAtlasReference"],
        "fields": {"UIAtlasReference": {"spriteAtlasList": ["CommonAtlas", "CommonAtlasCopy"]}}})");
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
    Lua::Env& lua = *LuaManager::Instance()->lua;
    lua.Global().Set("root", root);
    // The task's continuation is to run on the main thread context, which the test pumps itself
    // below; the previous context is kept to be put back at the end.
    auto* previous = Framework::Tasks::SynchronizationContext::Current();
    Framework::Tasks::SynchronizationContext::SetCurrent(&Framework::Tasks::MainThreadContext::Instance());
    // Passing a function picks the callback overload, while leaving it out picks the one with an
    // output request, which reaches Lua as a table with sprite and request. loading and loaded are
    // globals because later chunks read them; the locals end with this chunk.
    auto r = lua.DoString(R"(
        local ref = root:GetComponent("UIAtlasReference")
        local m = CS.AtlasManager.Instance
        local called = 0
        m:LoadSpriteByID(1, "coin", function() called = called + 1 end)
        local held = m:LoadSpriteByID(1, "coin")
        asyncRequests = 0
        loading = m:LoadSpriteByIDAsync(1, "coin", function(req) asyncRequests = asyncRequests + 1 end)
        loading:ContinueWith(function(s) loaded = s.name end)
        return ref:GetSprite("CommonAtlas", "coin").name, ref:GetSprite("CommonAtlas", "gem") == nil,
               m:IsCached(1, "coin"), called, m:IsInitialized(), held.sprite.name, held.request ~= nil,
               #ref.spriteAtlasList, ref.spriteAtlasList[2]:GetSprite("gem").name, ref:GetSpriteAtlas("CommonAtlas").name,
               asyncRequests, loading.IsCompleted
    )");
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0].AsString(), "coin");
    EXPECT_TRUE(r[1].AsBool()) << "the second atlas of the name is not searched";
    EXPECT_TRUE(r[2].AsBool());
    // Only the call with a callback counts here; the one that returns a table does not add to it.
    EXPECT_EQ(r[3].AsInteger(), 1);
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(r[5].AsString(), "coin") << "the sprite beside the request handed out";
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_EQ(r[7].AsInteger(), 2);
    // Lua indexes from 1, so entry 2 is the copy that holds the gem, reachable by index though not
    // by name.
    EXPECT_EQ(r[8].AsString(), "gem");
    EXPECT_EQ(r[9].AsString(), "CommonAtlas");
    EXPECT_EQ(r[10].AsInteger(), 1) << "the request is handed over at once";
    EXPECT_FALSE(r[11].AsBool()) << "the sprite is still on its way";
    // Lets the pending sprite load finish. The loop then runs posted work until the script's
    // continuation has set loaded, for five rounds at most, so a lost callback fails the checks
    // below and does not hang the test.
    assets->Flush();
    // The load resumes on the main thread, where its callback is posted too.
    for (int i = 0; i < 5 && !lua.DoString("return loaded")[0].AsBool(); ++i)
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
    // Read again in a new chunk, as the values returned earlier were taken before the load
    // finished.
    r = lua.DoString("return loading.IsCompleted, loading.Result.name, loaded");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "coin");
    EXPECT_EQ(r[2].AsString(), "coin");
    // Put back so that later tests do not run under this context.
    Framework::Tasks::SynchronizationContext::SetCurrent(previous);

    // An atlas the loader does not have is named as the template is built, which leaves the list empty.
    const nlohmann::json missing = nlohmann::json::parse(R"({"name": "bad", "components": ["UIAtlasReference"],
        "fields": {"UIAtlasReference": {"spriteAtlasList": ["Nope"]}}})");
    // A missing atlas does not stop the build: the object and its component exist, and the problem
    // is only logged.
    engine::GameObject* bad = engine::BuildObjectTree(missing, nullptr);
    EXPECT_TRUE(log_.Contains("field UIAtlasReference.spriteAtlasList: no atlas \"Nope\""));
    EXPECT_TRUE(bad->GetComponent<UIAtlasReference>()->spriteAtlasList.empty());
    engine::Object::DestroyImmediate(bad);
    engine::Object::DestroyImmediate(root);
}

}  // namespace atlas_manager_test
}  // namespace
