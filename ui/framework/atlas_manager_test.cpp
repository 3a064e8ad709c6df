#include "ui/framework/atlas_manager.h"

#include <gtest/gtest.h>

#include "engine/sprite_atlas.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/singleton.h"
#include "services/lua/lua_manager.h"
#include "ui/framework/testing/memory_ui_assets.h"
#include "ui/framework/ui_lua_bindings.h"

namespace {
namespace atlas_manager_test {

// The atlas manager over a Lua "AtlasManager" table and in-memory atlases.
class AtlasManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::Singleton::ResetForTests();
        LuaManager::ResetForTests();
        LuaManager::Instance()->lua = std::make_unique<Lua::Env>();
        ui::InstallUIBindings(*LuaManager::Instance()->lua);
        assets = std::make_shared<ui::testing::MemoryUIAssets>();
        ui::UIHooks::SetAssetLoader(assets);
        auto atlas = std::make_shared<engine::SpriteAtlas>("CommonAtlas");
        atlas->Add(std::make_shared<engine::Sprite>("coin"));
        assets->atlases["CommonAtlas"] = atlas;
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
    std::shared_ptr<ui::testing::MemoryUIAssets> assets;
};

TEST_F(AtlasManagerTest, SpritesByAtlasIdThroughTheLuaCatalogue) {
    auto m = Global::Singleton::GetInstance<AtlasManager>();
    ASSERT_TRUE(m->IsInitialized());
    ui::LoadRequestPtr req;
    auto coin = m->LoadSpriteByID(1, "coin", req);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "coin");
    EXPECT_NE(req, nullptr);
    EXPECT_EQ(m->LoadSpriteByID(7, "coin", req), nullptr) << "an id the Lua side does not know";
    EXPECT_EQ(req, nullptr) << "and no request is handed out";
    EXPECT_TRUE(m->IsCached(1, "coin"));
    EXPECT_FALSE(m->IsCached(1, "gem"));
    int callbacks = 0;
    EXPECT_EQ(m->LoadSpriteByID(1, "coin", [&](std::shared_ptr<ui::ILoadRequest>) { ++callbacks; }), nullptr);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(AtlasManagerTest, AtlasReferenceAndTheEditingAids) {
    auto a = std::make_shared<engine::SpriteAtlas>("A");
    a->Add(std::make_shared<engine::Sprite>("one"));
    auto b = std::make_shared<engine::SpriteAtlas>("A");
    b->Add(std::make_shared<engine::Sprite>("two"));
    auto* ref = engine::GameObject::Create("screen")->AddComponent<UIAtlasReference>();
    ref->spriteAtlasList = {nullptr, a, b};
    EXPECT_EQ(ref->GetSpriteAtlas("A"), a) << "the first of a name wins";
    EXPECT_NE(ref->GetSprite("A", "one"), nullptr);
    EXPECT_EQ(ref->GetSprite("A", "two"), nullptr);
    EXPECT_EQ(ref->GetSprite("B", "one"), nullptr);
    EXPECT_TRUE(UIPrefabUtility::LoadUIAtlas(false).has_value());
    EXPECT_FALSE(UIPrefabUtility::LoadUIAtlas(false).has_value()) << "the second call gives none";
    EXPECT_TRUE(UIPrefabUtility::LoadUIAtlas(true).has_value());
    EXPECT_EQ(UIPrefabUtility::GetSprite("Assets/x.png"), nullptr);
    EXPECT_FALSE(UIPrefabUtility::InEditMode(ref->transform()));
}

}  // namespace atlas_manager_test
}  // namespace
