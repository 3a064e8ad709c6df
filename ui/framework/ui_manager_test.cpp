/*
 * Tests the UI manager, the screen view and their hooks against a real Lua machine and an
 * in-memory asset loader. Each test first fills the Lua globals or the asset store and then starts
 * the manager, because Init reads both. Later steps within a test often build on the state left by
 * earlier ones, so their order matters. Hooks planted in guide or scene code are static, and the
 * tests that install them clear them again before they end.
 */
#include "ui/framework/ui_manager.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/testing/ui_fixture.h"
#include "match3/bridge/guide_bridge.h"
#include "match3/guide/masks/guide_sprites.h"
#include "match3/view/scene_ui_layers.h"
#include "runtime/core/singleton.h"
#include "services/lua/lua_manager.h"
#include "ui/effects/pad_check.h"
#include "ui/framework/testing/memory_ui_assets.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/framework/ui_view.h"
#include "ui/framework/zb_button.h"
#include "ui/framework/zb_view.h"

namespace {
namespace ui_manager_test {

using Entry = std::tuple<const char*, const char*, const char*>;

// Builds the bytes of an id map file. The entries keep their order, which the duplicate lookup
// depends on, and an empty list still gives a valid map.
std::vector<uint8_t> IdMap(const std::vector<Entry>& entries) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ZBUIComponentIDMapItem>> items;
    // Items are finished before the map that refers to them, since a flatbuffer builder cannot
    // nest one table inside another under construction.
    for (const auto& [m, n, id] : entries)
        items.push_back(CreateZBUIComponentIDMapItemDirect(b, m, n, id));
    b.Finish(CreateZBUIComponentIDMapDirect(b, &items));
    // Copies the bytes out, because the builder frees its buffer on return.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// A UI manager over in-memory assets, with a real Lua machine carrying the
// UI bindings; the Lua globals are plain Lua tables.
class UIManagerTest : public engine::testing::UITest {
protected:
    // The singletons and the Lua machine are reset before anything is installed, so no manager
    // from another test survives with handles into an old machine. The bindings come before any
    // test script runs.
    void SetUp() override {
        UITest::SetUp();
        Global::Singleton::ResetForTests();
        LuaManager::ResetForTests();
        LuaManager::Instance()->lua = std::make_unique<Lua::Env>();
        ui::InstallUIBindings(*LuaManager::Instance()->lua);
        assets = std::make_shared<ui::testing::MemoryUIAssets>();
        ui::UIHooks::SetAssetLoader(assets);
        ui::UIHooks::SetSoundPlayer([this](int32_t id) { sounds.push_back(id); });
    }
    // The hooks go first, because the sound player captures this fixture. The singletons go before
    // the Lua machine, since the UI manager holds handles to Lua tables.
    void TearDown() override {
        ui::UIHooks::Reset();
        Global::Singleton::ResetForTests();
        LuaManager::ResetForTests();
        UITest::TearDown();
    }
    Lua::Env& lua() { return *LuaManager::Instance()->lua; }
    std::vector<Lua::LuaValue> Run(const std::string& chunk) { return lua().DoString(chunk); }
    std::shared_ptr<UIManager> Manager(std::vector<Entry> entries = {}) {
        // The map has to be in the store before GetInstance, which starts the manager and so reads
        // the file.
        assets->raw[UIManager::UIComponentIDMapPath] = IdMap(entries);
        return Global::Singleton::GetInstance<UIManager>();
    }
    Lua::LuaTable Table(const std::string& name) { return lua().Global().Get<Lua::LuaTable>(name); }

    std::shared_ptr<ui::testing::MemoryUIAssets> assets;
    std::vector<int32_t> sounds;
};

TEST_F(UIManagerTest, ComponentIdsAndBoundClasses) {
    auto m = Manager({{"Shop", "Item", "id-1"}, {"Shop", "Item", "id-2"}, {"Shop", "Tab", "id-3"}});
    EXPECT_TRUE(m->IsInitialized());
    EXPECT_EQ(m->GetComponentID("Shop", "Item"), "id-1") << "the first entry wins";
    // A lower-case module name finds nothing, as names are compared exactly.
    EXPECT_EQ(m->GetComponentID("shop", "Item"), "");
    Run("ClassA = {name='A'} ClassB = {name='B'}");
    struct Case {
        const char* step;
        const char* module;
        const char* com;
        const char* cls;
        const char* boundUnderId1;
        size_t bound;
    } cases[] = {
        {"bind", "Shop", "Item", "ClassA", "A", 1},
        {"bind twice: the second is kept", "Shop", "Item", "ClassB", "B", 1},
        {"bind none: nothing changes", "Shop", "Item", nullptr, "B", 1},
        {"not in the map: nothing bound", "Shop", "Missing", "ClassA", "B", 1},
        {"another component", "Shop", "Tab", "ClassA", "B", 2},
    };
    // The rows run in order on one manager, so each expectation includes the effect of the rows
    // before it. Item stays on id-1, and only the last row adds a second key, id-3, raising the
    // count from 1 to 2.
    for (const auto& c : cases) {
        // A row without a class passes an empty handle, which BindComponent ignores; it does not
        // remove the existing binding.
        m->BindComponent(c.module, c.com, c.cls ? Table(c.cls) : Lua::LuaTable());
        EXPECT_EQ(m->GetComponentLuaClass("id-1").Get<std::string>("name"), c.boundUnderId1) << c.step;
        EXPECT_EQ(m->boundCount(), c.bound) << c.step;
    }
    EXPECT_TRUE(log_.Contains("Shop/Missing")) << "the unknown component is named";
    // The unknown component must not have been stored under the empty id.
    EXPECT_FALSE(m->GetComponentLuaClass("").IsValid());
    m->UnbindComponent("Shop", "Item");
    EXPECT_FALSE(m->GetComponentLuaClass("id-1").IsValid());
    // Tab is still bound: unbinding Item removes one key only.
    EXPECT_EQ(m->boundCount(), 1u);
}

TEST_F(UIManagerTest, AMissingOrBadIdMapIsLoggedAndTheManagerStillStarts) {
    // Goes around the Manager helper on purpose, as that would put a map file into the store. The
    // loader then answers with result 2 and "not found".
    auto m = Global::Singleton::GetInstance<UIManager>();
    EXPECT_TRUE(m->IsInitialized());
    EXPECT_TRUE(log_.Contains("Init ZBUIComponentIDMap.bin Assets/Code/UI/Runtime/Component/ZBUIComponentIDMap.bin "
                              "Failed:2,not found"));
    // Now the loader hands out no request at all, which is a different path from a request that
    // failed.
    assets->refuseRaw = true;
    m->Init();
    EXPECT_TRUE(log_.Contains("Failed:rawAssetRequest == null"));
    assets->refuseRaw = false;
    // Downloaded garbage (and a truncated map) never reach the reader.
    auto good = IdMap({{"A", "B", "id"}});
    // Eight bytes that are no map, and a good map cut short by its last eight bytes. Both must be
    // refused when the table is set up, leaving the manager running without ids.
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, std::vector<uint8_t>(good.begin(), good.end() - 8)}) {
        assets->raw[UIManager::UIComponentIDMapPath] = bad;
        m->Init();
        EXPECT_TRUE(m->IsInitialized());
        EXPECT_FALSE(m->idMapLoaded());
        EXPECT_EQ(m->GetComponentID("A", "B"), "");
    }
    EXPECT_TRUE(log_.Contains("Assets/Code/UI/Runtime/Component/ZBUIComponentIDMap.bin Failed:not a valid"));
    // A good file after the bad ones shows that a failed load does not block a later Init.
    assets->raw[UIManager::UIComponentIDMapPath] = good;
    m->Init();
    EXPECT_EQ(m->GetComponentID("A", "B"), "id");
}

TEST_F(UIManagerTest, TheLuaManagerAnswersAndItsErrorsComeBackAsOurs) {
    engine::GameObject* layer = AddUI(canvas, "Layer30", {0, 0}, {10, 10});
    // The transform is passed in as a Lua global so that the script can return the very same
    // object to native code.
    lua().Global().Set("layerRoot", layer->transform());
    Run(R"(
        UIManagerCSWrapper = {}
        function UIManagerCSWrapper:GetLayer(i) if i == 30 then return layerRoot end return nil end
        function UIManagerCSWrapper:IsViewOpen(id, done) return id == 125 and done end
        function UIManagerCSWrapper:IsMaskOn() error("mask broke") end
        UIUtility = {}
        function UIUtility:IsCurrentWindowDirty(a, b) return a and not b end
    )");
    // The manager is started only after the script has defined both globals; started earlier, it
    // would have stored null interfaces.
    auto m = Manager();
    EXPECT_EQ(m->GetLayer(30), layer->transform());
    // A nil returned from Lua arrives as a null pointer.
    EXPECT_EQ(m->GetLayer(35), nullptr);
    EXPECT_TRUE(m->IsViewOpen(125, true));
    // The script returns "id == 125 and done", so id 0 gives false.
    EXPECT_FALSE(m->IsViewOpen(0, false));
    EXPECT_TRUE(m->IsCurrentWindowDirty(true, false));
    // The level scene's interface layers are the manager's.
    UIManager::InstallSceneUiLayers();
    EXPECT_EQ(Core::SceneUiLayers::GetLayer(30), layer->transform());
    EXPECT_EQ(Core::SceneUiLayers::GetLayer(40), nullptr);
    // The hook is static and would otherwise stay in place for the tests that follow.
    Core::SceneUiLayers::getLayer = nullptr;
    // The level guides ask the same through their bridge.
    UIManager::InstallGuideWindowCheck();
    EXPECT_TRUE(Core::GuideBridge::IsCurrentWindowDirty(true, false));
    // The script computes "a and not b". With true and true that is false, which shows that both
    // flags arrive in the right order.
    EXPECT_FALSE(Core::GuideBridge::IsCurrentWindowDirty(true, true));
    try {
        m->IsMaskOn();
        FAIL() << "no error";
    } catch (const Lua::LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("mask broke"), std::string::npos);
    }
    try {
        // The table exists but lacks this function, so the error has to name both the table and
        // the function.
        m->IsViewCreate(1, false);
        FAIL() << "no error";
    } catch (const Lua::LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("UIManagerCSWrapper has no function 'IsViewCreate'"), std::string::npos);
    }
    // Without the globals: none and false.
    Run("UIManagerCSWrapper = nil UIUtility = nil");
    // Init looks the globals up again and now stores null, so the same calls answer null or false
    // instead of raising an error.
    m->Init();
    EXPECT_EQ(m->GetLayer(30), nullptr);
    EXPECT_FALSE(m->IsViewOpen(125, true));
    EXPECT_FALSE(m->IsCurrentWindowDirty(true, false));
    Core::GuideBridge::SetIsCurrentWindowDirty(nullptr);
}

TEST_F(UIManagerTest, SpritesByKindAndName) {
    auto m = Manager();
    const std::string dialog = "Assets/ArtAssetBuild/UIXasset/Dialog/AtlasImg/close.png";
    EXPECT_EQ(m->GetSpriteResPath(4, "close"), dialog);
    // Type 6 has no path pattern, and an empty name is refused even for the valid type 8.
    EXPECT_EQ(m->GetSpriteResPath(6, "close"), "");
    EXPECT_EQ(m->GetSpriteResPath(8, ""), "");
    int calls = 0;
    // Starts as a real sprite, so that the null delivered by the callback can be told from a
    // callback that never ran.
    ui::SpritePtr got = std::make_shared<engine::Sprite>("x");
    EXPECT_EQ(m->LoadSpriteAsync(4, "close", [&](ui::SpritePtr s) { ++calls, got = s; }), nullptr);
    EXPECT_EQ(calls, 1) << "an unlisted path answers at once";
    EXPECT_EQ(got, nullptr);
    assets->AddSprite(dialog);
    EXPECT_NE(m->LoadSpriteAsync(4, "close", [&](ui::SpritePtr s) { ++calls, got = s; }), nullptr);
    // The count is still 1 because the in-memory loader holds the answer back until Flush.
    EXPECT_EQ(calls, 1);
    assets->Flush();
    EXPECT_EQ(got->name(), dialog);
    ui::LoadRequestPtr req;
    EXPECT_EQ(m->LoadSpriteSync(4, "close", req)->name(), dialog);
    EXPECT_NE(req, nullptr);
    // The guide path was never added to the store, so the load is refused and the request from the
    // previous call is cleared.
    EXPECT_EQ(m->LoadSpriteSync(8, "close", req), nullptr);
    EXPECT_EQ(req, nullptr);
}

// The level guides' masks load their atlas sprites through the manager and
// hand the request back; the tablet answers are the screen checks'.
TEST_F(UIManagerTest, TheGuideMasksLoadTheirSpritesThroughTheManager) {
    auto m = Manager();
    UIManager::InstallGuideSprites();
    const std::string mask = "Assets/ArtAssetBuild/UIXasset/Guide/AtlasImg/circle.png";
    assets->AddSprite(mask);
    Core::GuideSpriteRequest loaded = Core::GuideSprites::LoadSpriteSync(Core::GuideSprites::GuideAtlas, "circle");
    ASSERT_NE(loaded.sprite, nullptr);
    EXPECT_EQ(loaded.sprite->name(), mask);
    ASSERT_TRUE(static_cast<bool>(loaded.release));
    // Hands the request back through the function that the manager attached to the sprite.
    loaded.release();
    EXPECT_EQ(Core::GuideSprites::LoadSpriteSync(Core::GuideSprites::GuideAtlas, "none").sprite, nullptr);
    ASSERT_TRUE(Core::GuideSprites::isTablet && Core::GuideSprites::maskOffset);
    EXPECT_EQ(Core::GuideSprites::isTablet(), PadCheck::CheckTheCurrentDevice());
    EXPECT_FLOAT_EQ(Core::GuideSprites::maskOffset(), PadCheck::getMaskOffset());
    Core::GuideSprites::loadSpriteSync = nullptr;
    Core::GuideSprites::isTablet = nullptr;
    Core::GuideSprites::maskOffset = nullptr;
}

// A screen: view with outlets, bound into a Lua table.
TEST_F(UIManagerTest, ViewOutletsAreBoundIntoTheScreenTable) {
    engine::GameObject* screen = AddUI(canvas, "Screen", {0, 0}, {800, 600});
    auto* view = screen->AddComponent<ZBView>();
    auto* ui = screen->AddComponent<UIView>();
    ZBButton* ok = AddUI(screen, "ok", {300, 0}, {100, 50})->AddComponent<ZBButton>();
    ZBButton* first = AddUI(screen, "first", {0, 0}, {10, 10})->AddComponent<ZBButton>();
    ZBButton* second = AddUI(screen, "second", {0, 0}, {10, 10})->AddComponent<ZBButton>();
    // The group's children are a button, a plain object and another button, to see whether list
    // positions follow the children.
    auto* buttons = AddUI(screen, "buttons", {0, 0}, {10, 10})->AddComponent<ZBUIComponentGroup>();
    AddUI(buttons->gameObject(), "b0", {0, 0}, {10, 10})->AddComponent<ZBButton>();
    AddUI(buttons->gameObject(), "gap", {0, 0}, {10, 10});
    AddUI(buttons->gameObject(), "b2", {0, 0}, {10, 10})->AddComponent<ZBButton>();
    auto* toggles = AddUI(screen, "toggles", {0, 0}, {10, 10})->AddComponent<ZBUIComponentGroup>();
    toggles->zbUIType = ZBUIType::ZBToggle;
    // One outlet for each case: a widget, an empty object, a button group, a group of another
    // kind, and a name used twice.
    view->OutletInfos = {{"ok", ok}, {"empty", nullptr}, {"buttons", buttons}, {"toggles", toggles},
                         {"same", first}, {"same", second}};
    // The preset values make the effects visible: "empty" must change from 1 to nil, while
    // "toggles" must keep its text.
    Run("screen = { empty = 1, toggles = 'kept' }");
    ui->Init(Table("screen"));
    auto r = Run(R"(
        local s = screen
        return s.ok == nil, s.empty == nil, s.toggles, s.buttons.Count, s.buttons:get_Item(1) == nil,
               s.buttons:get_Item(0) ~= nil, s.same.gameObject.name, s.ok.text
    )");
    ASSERT_EQ(r.size(), 8u);
    // False means that "s.ok == nil" did not hold, so the button was bound.
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool()) << "an empty outlet sets nil";
    EXPECT_EQ(r[2].AsString(), "kept") << "other groups are skipped";
    EXPECT_EQ(r[3].AsInteger(), 3);
    EXPECT_TRUE(r[4].AsBool()) << "the child without a button leaves a gap";
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsString(), "second") << "a later outlet overwrites";
    EXPECT_EQ(r[7].AsString(), "");
    // The widget works from Lua: a handler set there runs on a tap.
    Run("clicked = 0 screen.ok.onClick = function() clicked = clicked + 1 end screen.ok.clickButtonAudioID = 9");
    // The ok button stands 300 to the side of the other widgets, so the tap reaches only this one.
    Tap({1260, 540});
    EXPECT_EQ(lua().Global().Get<int>("clicked"), 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{9});
    ui->ReleaseOutletInfos();
    // Releasing clears the object of the outlet but keeps its name.
    EXPECT_EQ(view->OutletInfos[0].Name, "ok");
    EXPECT_FALSE(view->OutletInfos[0].Object);
}

// Plays both the story world and its character manager, and records each call with its argument
// times ten, cut to a whole number. An argument of 0.2 is recorded as "hide2" or "show2".
class Npcs : public ui::IUIStoryWorld, public ui::INpcControllerManager {
public:
    ui::INpcControllerManager* NpcControllerManager() override { return hasManager ? this : nullptr; }
    void DisappearAllNpc(float s) override { calls.push_back("hide" + std::to_string(static_cast<int>(s * 10))); }
    void AppearAllNpc(float s) override { calls.push_back("show" + std::to_string(static_cast<int>(s * 10))); }
    bool hasManager = true;
    std::vector<std::string> calls;
};

TEST_F(UIManagerTest, OpenAndCloseSoundsAndCharacters) {
    auto npcs = std::make_shared<Npcs>();
    ui::UIHooks::SetStoryWorld(npcs);
    engine::GameObject* screen = AddUI(canvas, "Screen", {0, 0}, {800, 600});
    auto* view = screen->AddComponent<ZBView>();
    view->openViewAudioID = 3;
    view->closeViewAudioID = 4;
    auto* ui = screen->AddComponent<UIView>();
    ui->Open(false, true);
    ui->Open(true, true);
    ui->Close(false, true, false);
    ui->Close(false, true, true);
    // Two opens and two closes leave one hide, one show and one sound each way, so the flags
    // decide which call acts. Comparing whole lists also rules out extra calls.
    EXPECT_EQ(npcs->calls, (std::vector<std::string>{"hide2", "show2"}));
    EXPECT_EQ(sounds, (std::vector<int32_t>{3, 4}));
    // No story world: the flag still pairs the calls.
    ui::UIHooks::SetStoryWorld(nullptr);
    ui->Open(true, true);
    EXPECT_TRUE(ui->isNpcHide());
    // With these flags the close leaves the characters marked as hidden.
    ui->Close(true, false, false);
    EXPECT_TRUE(ui->isNpcHide());
}

TEST_F(UIManagerTest, CopyAllNodePathAndPlayAnim) {
    engine::GameObject* screen = AddUI(canvas, "Screen", {0, 0}, {800, 600});
    auto* view = screen->AddComponent<ZBView>();
    engine::GameObject* panel = AddUI(screen, "Panel", {0, 0}, {10, 10});
    auto* ok = AddUI(panel, "Ok", {0, 0}, {10, 10})->AddComponent<ZBButton>();
    view->OutletInfos = {{"ok", ok}, {"gone", nullptr}};
    view->CopyAllNodePath();
    // The path starts below the screen, so "Screen" is not part of it. The empty outlet adds no
    // line and is named in the log instead.
    EXPECT_EQ(engine::Application::systemCopyBuffer(), "self.ok = self.transform:Find(\"Panel/Ok\")\n");
    EXPECT_TRUE(log_.Contains("有空节点 - gone"));
    bool called = false;
    view->playAnim("Open", [&] { called = true; });
    // Frames are run before the check, so a callback that came late would be caught too.
    Frames(40);
    EXPECT_FALSE(called) << "no animation controller: nothing happens";
}

}  // namespace ui_manager_test
}  // namespace
