// The kit as content carries it: a screen template naming widgets, a
// composite and an effect by kind, checked field by field, built, bound into
// a Lua screen table and driven from Lua; and components added from Lua by
// their kind names.

#include "ui/framework/ui_kinds.h"

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "runtime/core/async_upload_controller.h"
#include "runtime/core/progress_simulator.h"
#include "runtime/core/singleton.h"
#include "engine/instantiate.h"
#include "engine/scroll_rect.h"
#include "engine/ui_graphics.h"
#include "services/lua/lua_manager.h"
#include "ui/effects/hyperlink_text.h"
#include "ui/effects/safe_area_rect.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/zb_ui_component_id_map_generated.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/video/launch_screen_helpers.h"
#include "ui/effects/drag_camera.h"
#include "ui/effects/effect_kinds.h"
#include "ui/effects/page_scroll_view.h"
#include "ui/framework/testing/memory_ui_assets.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/framework/zb_button.h"
#include "ui/framework/zb_text.h"
#include "ui/framework/zb_ui_custom_component.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"

namespace {
namespace ui_kinds_test {

using Localisation::testing::UITable;
using nlohmann::json;

// Holds what a screen needs in order to wake: a loaded language, the registered kinds, a Lua
// environment with the bindings and a sound hook that records ids instead of playing them. Tests
// pass a template to Build and then drive the tree from Lua through Run.
class UIKindsTest : public Localisation::testing::LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        // The tables go in before InitAsync reads them. Text 1000 is a plain string and 1001 has
        // two places to fill, so the tests can tell a plain lookup from a formatted one.
        Put("Language/UI/3.bin", UITable({{"1000", "Cards"}, {"1001", "{0} of {1}"}}));
        Put("Language/Font/languagefont.bin", Localisation::testing::FontTable({{3, "Latin", 0}}));
        fonts["Latin"] = engine::Font::FixedAdvance("Latin", 0.5f);
        languages = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        auto init = languages->InitAsync();
        // The language has to be ready before anything is built, because a ZBText with an id
        // fetches its string as it wakes.
        RunUntil(init);
        ui::RegisterUIKinds();
        ui::RegisterEffectKinds();
        ui::InstallUIBindings(lua);
        // The lambda keeps a pointer to this fixture, which is why TearDown must call Reset before
        // the fixture goes.
        ui::UIHooks::SetSoundPlayer([this](int32_t id) { sounds.push_back(id); });
    }
    void TearDown() override {
        // The tree goes first, while the hooks and the language manager its widgets may use are
        // still in place.
        if (root) engine::Object::DestroyImmediate(root);
        ui::UIHooks::Reset();
        // The fixture's own share is dropped before the singleton is removed, so that it does not
        // keep the manager alive past the removal.
        languages.reset();
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
        LocalisationTest::TearDown();
    }
    // The template checked as content is (every field must set its field), then built.
    engine::GameObject* Build(json tree) {
        // The shape of the tree is checked first, then its fields, and the build comes last. A
        // field error fails the test without stopping it, so the build still runs and later
        // expectations may fail as a consequence.
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        root = engine::BuildObjectTree(tree, nullptr);
        // Chunks reach the tree through the Lua global "root", which is set anew by each Build.
        lua.Global().Set("root", root);
        return root;
    }
    std::vector<Lua::LuaValue> Run(const std::string& chunk) { return lua.DoString(chunk); }

    Lua::Env lua;
    std::shared_ptr<Localisation::LanguageManager> languages;
    // One tree is remembered for TearDown, so a test that calls Build twice has to destroy the
    // first tree itself.
    engine::GameObject* root = nullptr;
    std::vector<int32_t> sounds;
};

TEST_F(UIKindsTest, AScreenTemplateCarriesTheKitAndItsScriptDrivesIt) {
    Build(json::parse(R"({
      "name": "Shop", "components": ["RectTransform", "ZBView", "UIView"],
      "fields": {"ZBView": {"openViewAudioID": 3, "OutletInfos": [{"Name": "ok", "Object": "ok"}, {"Name": "title", "Object": "title"}]}},
      "children": [
        {"name": "ok", "components": ["RectTransform", "Image", "Button", "ZBButton"],
         "fields": {"ZBButton": {"clickButtonAudioID": 9, "LongPressGap": 0.5,
                                 "dotweenAnims": [{"playEvent": 3, "btn": "ok", "animType": 2, "vector3ScaleNext": [2, 2, 1], "time": 0.25}]}}},
        {"name": "title", "components": ["RectTransform", "Text", "ZBText"], "fields": {"ZBText": {"textID": 1000}}},
        {"name": "pages", "components": ["RectTransform", "PageScrollView"],
         "fields": {"PageScrollView": {"content": "pages/content", "pointParent": "pages/dots", "pointImage": "pages/dot",
                                       "cellWidth": 100, "cellHeight": 50, "loop": false, "horizontal": true, "vertical": false}},
         "children": [
           {"name": "content", "components": ["RectTransform"]},
           {"name": "dots", "components": ["RectTransform"]},
           {"name": "dot", "active": false, "components": ["RectTransform"],
            "children": [{"name": "SelectPoint", "components": ["RectTransform"]}, {"name": "UnSelectPoint", "components": ["RectTransform"]}]},
           {"name": "page1", "components": ["RectTransform"]}, {"name": "page2", "components": ["RectTransform"]},
           {"name": "page3", "components": ["RectTransform"]}]},
        {"name": "row", "components": ["ZBUICustomComponent"],
         "fields": {"ZBUICustomComponent": {"comModuleName": "Shop", "comName": "Row", "comPlaceholderList": ["row/slot"]}},
         "children": [{"name": "slot", "components": ["ZBUIComponentPlaceholder"],
                       "fields": {"ZBUIComponentPlaceholder": {"nodeName": "slot", "comPath": {"comGUID": "g1", "comResPath": "UI/Cell"}}}}]}
      ]})"));
    // The text comes from the player's language as the widget wakes.
    EXPECT_EQ(root->transform()->Find("title")->gameObject()->GetComponent<engine::Text>()->text, "Cards");

    // Init fills the screen table from the outlets, so the nodes "ok" and "title" become screen.ok
    // and screen.title. The rest reads template values back through the bindings. Lua counts lists
    // from 1, so dotweenAnims[1] is the single tween, and its btn comes back as the very widget
    // the outlet gave.
    auto r = Run(R"(
        screen = {}
        root:GetComponent("UIView"):Init(screen)
        clicks = 0
        screen.ok.onClick = function() clicks = clicks + 1 end
        local tween = screen.ok.dotweenAnims[1]
        local row = root.transform:Find("row").gameObject:GetComponent("ZBUICustomComponent")
        return screen.title.text, tween.time, tween.btn == screen.ok, screen.ok.LongPressGap,
               row.comName, row.comPlaceholderList[1].comPath.comResPath, root:GetComponent("ZBView").animator == nil
    )");
    // ASSERT and not EXPECT, because the lines below index up to r[6] and a short result would be
    // read past its end.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_TRUE(r[6].AsBool()) << "a view without an animation controller";
    EXPECT_EQ(r[0].AsString(), "Cards");
    EXPECT_FLOAT_EQ(r[1].AsNumber(), 0.25f);
    EXPECT_TRUE(r[2].AsBool()) << "a tween's button is the template's node";
    EXPECT_FLOAT_EQ(r[3].AsNumber(), 0.5f);
    EXPECT_EQ(r[4].AsString(), "Row");
    EXPECT_EQ(r[5].AsString(), "UI/Cell");
    // One click on the engine's button has to do two things: run the function the script put on
    // the widget's onClick, and play the template's sound 9.
    root->transform()->Find("ok")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(lua.Global().Get<int>("clicks"), 1);
    // The comparison is with the whole list, so it also shows that the view's opening sound, id 3
    // in the template, was not played by Init.
    EXPECT_EQ(sounds, std::vector<int32_t>{9});

    // The paged view's pages and dots from the template, filled by the script.
    r = Run(R"(
        local p = root.transform:Find("pages").gameObject:GetComponent("PageScrollView")
        p.getCellViewDelegate = function(k) return root.transform:Find("pages/page" .. (k + 1)).gameObject end
        p.PageCount = 3
        p:Reload()
        return #p.pointList, p.pointParent.name, p.PageIndex, #p.pointerStartLocalCursor, p.m_localCursor[1]
    )");
    // The delegate is given page numbers from 0 while the nodes are named from 1, so k = 0 returns
    // page1 and k = 2 returns page3. Reload then makes one dot per page, three for PageCount = 3,
    // and starts at page 0.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 3);
    EXPECT_EQ(r[1].AsString(), "dots");
    EXPECT_EQ(r[2].AsInteger(), 0);
    EXPECT_EQ(r[3].AsInteger(), 2) << "the drag anchor, no drag yet";
    EXPECT_EQ(r[4].AsNumber(), 0);
}

// A script combines a composite from its template: the placeholder's template
// is reported once, its loader loads it, and the next pass places the instance
// at the placeholder under the placeholder's node name.
// The device-requirement notice numbers its ZBText line, in the template
// and in a copy of it (the copy numbers its own line).
TEST_F(UIKindsTest, TheRequirementNoticeNumbersItsTextWidgetInTheTemplateAndItsCopies) {
    // The raw string needs the delimiter "json" because the text holds "(1)" in quotes, and a
    // bracket followed by a quote would end a plain raw string there.
    Build(json::parse(R"json({
      "name": "Notice", "components": ["RectTransform", "LaunchDeviceRequireTextChange"],
      "fields": {"LaunchDeviceRequireTextChange": {"text": "line", "str": ["(1)", "(2)", "(3)"]}},
      "children": [{"name": "line", "components": ["RectTransform", "Text", "ZBText"], "fields": {"ZBText": {"index": 2}}}]})json"));
    auto* notice = root->GetComponent<LaunchDeviceRequireTextChange>();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->text, nullptr);
    // The line's index counts from 1, so index 2 picks the second entry of str, "(2)".
    notice->RefreshShow();
    auto* line = root->transform()->Find("line")->gameObject()->GetComponent<ZBText>();
    EXPECT_EQ(line->value, "(2)");
    auto* copy = engine::Instantiate(root, nullptr);
    auto* copyLine = copy->transform()->Find("line")->gameObject()->GetComponent<ZBText>();
    // Giving the copy another index tells the two lines apart. If the copied notice still pointed
    // at the original's widget, copyLine would not receive "(3)".
    copyLine->index = 3;
    copy->GetComponent<LaunchDeviceRequireTextChange>()->RefreshShow();
    EXPECT_EQ(copyLine->value, "(3)");
    EXPECT_EQ(line->value, "(2)");
    // The copy is a tree of its own, and TearDown destroys root alone.
    engine::Object::DestroyImmediate(copy);
}

TEST_F(UIKindsTest, AScriptCombinesAPlaceholderAndPlacesWhatItsLoaderLoads) {
    auto assets = std::make_shared<ui::testing::MemoryUIAssets>();
    ui::UIHooks::SetAssetLoader(assets);
    // The template that the loader hands out is made in code. Its comGUID equals the one in the
    // placeholder's comPath below, and AddTemplate files it under the same path as comResPath.
    auto* cell = engine::GameObject::Create("Cell")->AddComponent<ZBUICustomComponent>();
    cell->comGUID = "g1";
    assets->AddTemplate("UI/Cell", cell->gameObject());
    Build(json::parse(R"({"name": "row", "components": ["ZBUICustomComponent"],
         "fields": {"ZBUICustomComponent": {"comModuleName": "Shop", "comName": "Row", "comPlaceholderList": ["slot"]}},
         "children": [{"name": "slot", "components": ["ZBUIComponentPlaceholder"],
                       "fields": {"ZBUIComponentPlaceholder": {"nodeName": "slot", "comPath": {"comGUID": "g1", "comResPath": "UI/Cell"}}}}]})"));
    // The first Combine reports one template to load, and the second reports nothing because that
    // path is already out. LoadSync calls its function before it returns, so the third Combine
    // finds the instance and places it. The callback also keeps the instance in the global
    // "loaded" for the checks that follow.
    auto r = Run(R"(
        local row = root:GetComponent("ZBUICustomComponent")
        local infos = row:Combine()
        local again = row:Combine()
        infos[1].resLoader:LoadSync(function(go) loaded = go end)
        row:Combine()
        return #infos, infos[1].count, infos[1].resLoader.comPath.comResPath, #again, loaded.name
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsString(), "UI/Cell");
    EXPECT_EQ(r[3].AsInteger(), 0) << "a path is reported once";
    // #again is the length of the second Combine's result, taken while the load had not yet been
    // started.
    EXPECT_EQ(r[4].AsString(), "slot");
    // The name "slot" shows that the placement renamed the instance, since the template itself is
    // called Cell. The parent check then shows where it was placed.
    engine::GameObject* placed = lua.Global().Get<engine::GameObject*>("loaded");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), root->transform()->Find("slot"));
    EXPECT_NE(placed, cell->gameObject()) << "an instance, not the template";
}

// Scripts set an image's sprite, start and end a drag that follows the finger,
// read the layer roots a template lists, switch the upload budget and drive the
// loading bar.
TEST_F(UIKindsTest, ScriptsReachImagesDragsLayerRootsTheUploadBudgetAndTheLoadingBar) {
    // A main camera gives screen positions a place in the world. With an orthographic one, a
    // finger's horizontal position maps to the same world x at any depth.
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>()->orthographic = true;
    eye->transform()->SetPosition({0, 0, -10});
    Build(json::parse(R"({"name": "hud", "components": ["RectTransform", "UILayerBehaviour"],
      "fields": {"UILayerBehaviour": {"RootLayers": ["bottom", "top"]}},
      "children": [
        {"name": "img", "components": ["RectTransform", "Image", "ZBImage"]},
        {"name": "drag", "components": ["RectTransform", "ZBDrag"], "fields": {"ZBDrag": {"smooth": 10}}},
        {"name": "bottom", "components": ["RectTransform"]}, {"name": "top", "components": ["RectTransform"]}]})"));
    // Both globals have to be set before the chunk runs, because it reads coin and bar directly.
    lua.Global().Set("coin", std::make_shared<engine::Sprite>("coin"));
    auto* bar = root->AddComponent<Global::ProgressSimulator>();
    lua.Global().Set("bar", bar);
    // The bar runs from 0 to 10 and is sent to 5. ForceSync takes it there at once, so the
    // listener is told 5 and ProgressValue is (5 - 0) / (10 - 0) = 0.5. The drag widget is kept in
    // a global because later chunks press and release it.
    auto r = Run(R"(
        local img = root.transform:Find("img").gameObject:GetComponent("ZBImage")
        img.spriteImage = coin
        local layers = root:GetComponent("UILayerBehaviour")
        CS.AsyncUploadController.SwitchMode(2)
        bar.StartValue = 0
        bar.EndValue = 10
        bar.OnProgressAction = function(v) told = v end
        bar:SetTarget(5)
        bar:ForceSync()
        drag = root.transform:Find("drag").gameObject:GetComponent("ZBDrag")
        drag.onDrag = function() drags = (drags or 0) + 1 end
        return img.spriteImage.name, img.InEditMode, #layers.RootLayers, layers.RootLayers[2].gameObject.name,
               told, bar.ProgressValue
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "coin");
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 2);
    EXPECT_EQ(r[3].AsString(), "top");
    EXPECT_EQ(r[4].AsNumber(), 5);
    EXPECT_FLOAT_EQ(static_cast<float>(r[5].AsNumber()), 0.5f);
    // The script's SwitchMode(2) arrives as the enumeration value High.
    EXPECT_EQ(Global::AsyncUploadController::mode(), Global::AsyncUploadMode::High);

    // The finger to the right of the widget: it follows only between the script's down and up.
    engine::Transform* drag = root->transform()->Find("drag");
    // Runs whole frames with one finger held at a fixed point: the first frame begins the touch
    // and the others report it as moved. The touch stays set after the last frame until it is
    // replaced or cleared.
    const auto finger = [](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Touch t;
            t.position = {1000, 960};
            t.phase = i == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
            engine::FrameDriver::SetTouches({t});
            engine::FrameDriver::RunFrame(1.0f / 60);
        }
    };
    // Exact comparison is right for the two still cases, since without a press the position should
    // not be written at all.
    const float x0 = drag->position().x;
    finger(5);
    EXPECT_EQ(drag->position().x, x0) << "no press, no drag";
    Run("drag:OnPointerDown()");
    finger(5);
    const float x1 = drag->position().x;
    EXPECT_GT(x1, x0);
    // Five frames ran before the press and five after it. A count of 5 shows one call per pressed
    // frame and none from the earlier run, which would have made it 10.
    EXPECT_EQ(lua.Global().Get<int>("drags"), 5);
    Run("drag:OnPointerUp()");
    finger(5);
    EXPECT_EQ(drag->position().x, x1);
    // The touches and the upload mode are static state and would carry over into the next test.
    // The camera is not under root, so it is destroyed here too.
    engine::FrameDriver::SetTouches({});
    Global::AsyncUploadController::ResetForTests();
    engine::Object::DestroyImmediate(eye);
}

TEST_F(UIKindsTest, FieldsOfTheWrongFormAreNamedAndLeftOut) {
    // Three fields are wrong in different ways: a string where an integer belongs, an unknown key
    // inside a tween record, and a fraction for an integer id. The fourth, curZBTextAtt with 4, is
    // well formed and must not be reported.
    json tree = json::parse(R"({"name": "s", "components": ["RectTransform", "ZBButton", "ZBText"],
      "fields": {"ZBButton": {"clickButtonAudioID": "loud", "dotweenAnims": [{"playEvent": 3, "tempo": 1}]},
                 "ZBText": {"textID": 1.5, "curZBTextAtt": 4}}})");
    std::vector<std::string> errors;
    // CheckTreeFields is called directly because Build would fail the test on any error. The tree
    // is not built here.
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_EQ(errors.size(), 3u);
    // The messages are joined before the search, so the test does not depend on the order in which
    // the errors are found.
    const std::string all = errors[0] + "\n" + errors[1] + "\n" + errors[2];
    for (const char* named : {"clickButtonAudioID", "tempo", "textID"}) EXPECT_NE(all.find(named), std::string::npos) << named;
    EXPECT_TRUE(tree["fields"]["ZBText"].contains("curZBTextAtt")) << "a good field stays";
}

TEST_F(UIKindsTest, ScriptsAddComponentsByKind) {
    Build(json::parse(R"({"name": "camera", "components": ["RectTransform", "ZBButton"]})"));
    // pcall turns the failed AddComponent into two values, false and the message, so the chunk
    // goes on and can return them. PageScrollView is a registered kind that this node lacks, and
    // asking for it gives nil where adding an unknown kind raises an error.
    auto r = Run(R"(
        local d = root:AddComponent("DragCamera")
        local b = root:GetComponent("ZBButton")
        local ok, err = pcall(function() return root:AddComponent("NoSuchKind") end)
        return d ~= nil, b.clickButtonAudioID, root:GetComponent("PageScrollView") == nil, ok, err
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_NE(root->GetComponent<DragCamera>(), nullptr);
    // The template sets no fields on the button, so the script sees the class's own default.
    EXPECT_EQ(r[1].AsInteger(), 0) << "the widget comes as its own class";
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_NE(r[4].AsString().find("unknown component kind NoSuchKind"), std::string::npos) << r[4].AsString();
}

// Scripts reach the manager through its instance: the component ids and the
// classes bound to them, the sprite paths and loads, the Lua side's answers,
// and the early asynchronous read of the id map.
TEST_F(UIKindsTest, ScriptsReachTheUIManagerAndItsPreload) {
    auto assets = std::make_shared<ui::testing::MemoryUIAssets>();
    ui::UIHooks::SetAssetLoader(assets);
    // The id map is written as the binary file the manager reads, with a single row that gives
    // Shop and Row the id "g-row". It is stored before the chunk, whose first line already asks
    // for the manager.
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ZBUIComponentIDMapItem>> items{CreateZBUIComponentIDMapItemDirect(b, "Shop", "Row", "g-row")};
    b.Finish(CreateZBUIComponentIDMapDirect(b, &items));
    assets->raw[UIManager::UIComponentIDMapPath].assign(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    // The sprite is filed under the full path that type 4 and the name "close" lead to.
    assets->AddSprite("Assets/ArtAssetBuild/UIXasset/Dialog/AtlasImg/close.png");
    // The results show how the types differ: 4 gives a dialog path, even for the unloaded name
    // "x", while 6 gives an empty path. asyncGot starts as a string, so finding nil there proves
    // that the callback ran with no sprite and was not merely skipped. bound is read before
    // UnbindComponent, so it still holds the class, while the later lookup returns nil; the
    // component's id is unaffected by the unbinding.
    auto r = Run(R"(
        local m = CS.UIManager.Instance
        RowClass = {name = "row"}
        m:BindComponent("Shop", "Row", RowClass)
        local bound = m:GetComponentLuaClass("g-row")
        local sync = m:LoadSpriteSync(4, "close")
        local missing = m:LoadSpriteSync(8, "close")
        asyncGot = "not yet"
        local asyncReq = m:LoadSpriteAsync(6, "close", function(s) asyncGot = s end)
        m:UnbindComponent("Shop", "Row")
        return m:IsInitialized(), m:GetComponentID("Shop", "Row"), m:GetComponentID("Shop", "Tab"), bound.name,
               m:GetComponentLuaClass("g-row") == nil, m:GetSpriteResPath(4, "x"), m:GetSpriteResPath(6, "x"),
               sync.sprite.name, sync.request ~= nil, missing.sprite == nil, asyncReq == nil and asyncGot == nil,
               m:GetLayer(30) == nil, m:GetUiCamera() == nil, m:IsViewOpen(125, true), m:IsViewCreate(1, false),
               m:IsViewClose(1, false), m:IsMaskOn(), m:IsCurrentWindowDirty(true, false)
    )");
    // The expected values stand in the order of the chunk's return list, so a value added to one
    // has to be added at the same place in the other.
    const std::vector<Lua::LuaValue> want = {
        Lua::LuaValue::Of(true), Lua::LuaValue::Of(std::string("g-row")), Lua::LuaValue::Of(std::string("")),
        Lua::LuaValue::Of(std::string("row")), Lua::LuaValue::Of(true),
        Lua::LuaValue::Of(std::string("Assets/ArtAssetBuild/UIXasset/Dialog/AtlasImg/x.png")), Lua::LuaValue::Of(std::string("")),
        Lua::LuaValue::Of(std::string("Assets/ArtAssetBuild/UIXasset/Dialog/AtlasImg/close.png")), Lua::LuaValue::Of(true),
        Lua::LuaValue::Of(true), Lua::LuaValue::Of(true),
        // No Lua manager or utility is published: none and false.
        Lua::LuaValue::Of(true), Lua::LuaValue::Of(true), Lua::LuaValue::Of(false), Lua::LuaValue::Of(false),
        Lua::LuaValue::Of(false), Lua::LuaValue::Of(false), Lua::LuaValue::Of(false)};
    ASSERT_EQ(r.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        // The type is compared as well as the value, so an empty string cannot pass for false or
        // nil. The messages number the values from 1, as the return list is read.
        EXPECT_EQ(r[i].type(), want[i].type()) << "value " << i + 1;
        if (want[i].type() == Lua::LuaType::String) {
            EXPECT_EQ(r[i].AsString(), want[i].AsString()) << "value " << i + 1;
        } else {
            EXPECT_EQ(r[i].AsBool(), want[i].AsBool()) << "value " << i + 1;
        }
    }

    // The preload gives up frames until the file is in, then completes with true.
    Run("preloaded = nil CS.UIManagerPreload.Preload():ContinueWith(function(ok) preloaded = ok end)");
    // The memory loader holds asynchronous requests back until Flush, so after three frames the
    // preload must still be waiting.
    Step(3);
    EXPECT_TRUE(lua.Global().Get<Lua::LuaValue>("preloaded").IsNil()) << "the file is still on its way";
    // The request is fetched now because Dispose leaves the preload without one, and the test
    // still wants to see that it was released.
    auto* request = static_cast<ui::testing::MemoryRequest*>(UIManagerPreload::request().get());
    ASSERT_NE(request, nullptr);
    assets->Flush();
    // The wait ends after 20 frames at most, so a preload that never completes fails the next
    // check and does not hang the test.
    for (int i = 0; i < 20 && lua.Global().Get<Lua::LuaValue>("preloaded").IsNil(); ++i) Step();
    EXPECT_TRUE(lua.Global().Get<bool>("preloaded"));
    for (const char* line : {"UIManager Preload Start", "_uiComponentReq State 0 : 1", "_uiComponentReq State 1 : 1",
                             "UIManager Preload End"})
        EXPECT_TRUE(log_.Contains(line)) << line;
    Run("CS.UIManagerPreload.Dispose()");
    EXPECT_TRUE(request->released);
    EXPECT_EQ(UIManagerPreload::request(), nullptr);
    // The manager is a singleton that the chunk brought into being, and the fixture's TearDown
    // does not remove it.
    Global::Singleton::RemoveInstance<UIManager>();
}

// A list screen from its template: the script makes two rows of a
// two-column grid, reads the list's fields and the rows' rectangles, and
// hears the list scroll.
TEST_F(UIKindsTest, ScriptsFillAListReadItsFieldsAndHearItScroll) {
    Build(json::parse(R"({"name": "list", "components": ["RectTransform", "ScrollRect", "ZBScrollView"],
      "fields": {"ScrollRect": {"content": "content", "viewport": "", "vertical": true, "horizontal": false},
                 "ZBScrollView": {"item": "cell", "content": "content", "height": 2, "itemLua": "RowView"}},
      "children": [
        {"name": "content", "components": ["RectTransform"]},
        {"name": "cell", "active": false, "components": ["RectTransform", "ZBItem"],
         "fields": {"ZBItem": {"OutletInfos": [{"Name": "label", "Object": "cell/label"}]}},
         "children": [{"name": "label", "components": ["RectTransform", "Text", "ZBText"]}]}]})"));
    // The sizes decide the grid: cells 50 wide in a list 100 wide make two columns. They are set
    // before the script generates items, since the list takes its cell size from the template
    // cell.
    root->GetComponent<engine::RectTransform>()->sizeDelta = {100, 50};
    root->transform()->Find("cell")->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {50, 40};
    // Each call hands generateItem a table to bind, the item's number from 1 and the total of 3.
    // The new view is left in the table's _uiView field, and its outlet "label" appears as a field
    // of the same table.
    auto r = Run(R"(
        list = root:GetComponent("ZBScrollView")
        moves = {}
        list.onValueChanged = function(pos) moves[#moves + 1] = pos end
        rows = {}
        for i = 1, 3 do rows[i] = {} list:generateItem(rows[i], i, 3) end
        local third = rows[3]._uiView
        return list.count, list.cellSize[1], list.cellSize[2], list.itemLua, list.item.name, list.scrollDirection,
               list.height, list.content.gameObject.name, list.contentRect.sizeDelta[2], #list.ggItems,
               list.ggItems[3] == third, third.rect.anchoredPosition[2], rows[1].label ~= nil
    )");
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r[0].AsInteger(), 3);
    EXPECT_EQ(r[1].AsNumber(), 50);
    EXPECT_EQ(r[2].AsNumber(), 40);
    EXPECT_EQ(r[3].AsString(), "RowView");
    EXPECT_EQ(r[4].AsString(), "cell");
    EXPECT_EQ(r[5].AsInteger(), 0) << "vertical";
    EXPECT_EQ(r[6].AsInteger(), 2);
    EXPECT_EQ(r[7].AsString(), "content");
    // Three items in two columns need two lines, so the content is 2 * 40 = 80 high.
    EXPECT_EQ(r[8].AsNumber(), 80) << "two rows of 40";
    EXPECT_EQ(r[9].AsInteger(), 3);
    EXPECT_TRUE(r[10].AsBool());
    // Item 3 is the first of the second line, one cell height down, and y grows upwards, hence
    // -40.
    EXPECT_EQ(r[11].AsNumber(), -40) << "the third row starts the second line";
    EXPECT_TRUE(r[12].AsBool()) << "the row's outlet is bound into its table";

    // A frame passes before moves is emptied, so that changes caused by filling the list are not
    // counted as the scroll under test.
    Step();
    Run("moves = {}");
    // The content is 80 high in a list of 50, which leaves 30 to scroll, and the normalized
    // position 0 is the bottom end. The script receives the position as a pair, with the vertical
    // part at [2].
    root->GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(0);
    Step();
    r = Run("return #moves, moves[#moves][2]");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_GE(r[0].AsInteger(), 1) << "the script heard the list move";
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), 0.0f);
    // removeItem counts from 0, unlike the item numbers given to generateItem, so this removes the
    // first item and leaves two. The cell size set by the script is still 7 after the removal.
    r = Run(R"(
        list.scrollDirection = 1
        list.cellSize = {7, 8}
        list:removeItem(0)
        return list.count, list.scrollDirection, list.cellSize[1]
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsNumber(), 7);
}

// A script colours a text, reads its engine text, keeps its font fixed while
// a refresh of the whole screen runs, and fills an id text's arguments.
TEST_F(UIKindsTest, ScriptsColourATextFixItsFontAndFillItsArguments) {
    Build(json::parse(R"({"name": "s", "components": ["RectTransform"],
      "children": [{"name": "title", "components": ["RectTransform", "Text", "ZBText"], "fields": {"ZBText": {"textID": 1000}}},
                   {"name": "badge", "components": ["RectTransform", "Text", "ZBText"]}]})"));
    engine::Text* title = root->transform()->Find("title")->gameObject()->GetComponent<engine::Text>();
    engine::Text* badge = root->transform()->Find("badge")->gameObject()->GetComponent<engine::Text>();
    // Both texts start with a font that is not the language's, so whichever one a refresh reaches
    // can be told by its font.
    auto own = engine::Font::FixedAdvance("Own", 0.5f);
    title->font = own;
    badge->font = own;
    // Setting curZBTextAtt to 2 keeps the title's font through the refresh of the whole screen and
    // its own refresh. att is read before SetTextWithEllipsis, because that call puts the flags
    // back to 1. before is read after value is set and is still "Cards", so storing a value does
    // not change the text shown.
    auto r = Run(R"(
        local t = root.transform:Find("title").gameObject:GetComponent("ZBText")
        t.color = {1, 0, 0, 0.5}
        t.curZBTextAtt = 2
        CS.ZBText.UpdateFont(root)
        t:UpdateFont()
        t.str = {a = "b"}
        t.index = 4
        t.value = "v"
        local before = t._text.text
        t:SetTextFromID(1001, {"one", "two"})
        local filled = t.text
        local att = t.curZBTextAtt
        t:SetTextWithEllipsis("plain", 1000)
        return t.color[1], t.color[4], att, t.GetZBTextAtt, before, filled, t.text, t.str.a, t.index, t.value
    )");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].AsNumber()), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), 0.5f);
    EXPECT_EQ(r[2].AsInteger(), 2);
    EXPECT_EQ(r[3].AsInteger(), 1) << "a shortened text takes the default flags again";
    EXPECT_EQ(r[4].AsString(), "Cards");
    // Text 1001 is "{0} of {1}", so the arguments "one" and "two" fill it in order.
    EXPECT_EQ(r[5].AsString(), "one of two");
    EXPECT_EQ(r[6].AsString(), "plain");
    EXPECT_EQ(r[7].AsString(), "b");
    EXPECT_EQ(r[8].AsInteger(), 4);
    EXPECT_EQ(r[9].AsString(), "v");
    EXPECT_EQ(title->font, own) << "a fixed font stays through both refreshes";
    ASSERT_NE(badge->font, nullptr);
    EXPECT_EQ(badge->font, fonts["Latin"]) << "the screen's refresh reaches the other text";
    EXPECT_EQ(title->color, engine::Color(1, 0, 0, 0.5f));
}

// A script hears the recycling list's drags and presses and fills its cells.
TEST_F(UIKindsTest, ScriptsHearTheRecyclingListsDragsAndFillItsCells) {
    Build(json::parse(R"({"name": "list", "components": ["RectTransform", "ReuseScrollRect"],
      "fields": {"ReuseScrollRect": {"viewport": "view", "content": "view/content", "m_Item": "cell", "vertical": true,
                                     "horizontal": false, "m_Spacing": [0, 0]}},
      "children": [{"name": "view", "components": ["RectTransform"], "children": [{"name": "content", "components": ["RectTransform"]}]},
                   {"name": "cell", "components": ["RectTransform"]}]})"));
    // The list is 300 high and a cell 100, so about three cells fit, and the first three indexes
    // are the ones checked.
    root->GetComponent<engine::RectTransform>()->sizeDelta = {100, 300};
    root->transform()->Find("cell")->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {100, 100};
    // The listeners are set in another order than the handlers are called, so the joined string
    // proves the order of the calls. The cell listener has to be added before SetCellCount, which
    // fills the cells; their indexes start at 0.
    auto r = Run(R"(
        local s = root:GetComponent("ReuseScrollRect")
        heard = {}
        for _, name in ipairs({"onBeginDrag", "onDrag", "onEndDrag", "onPointerDown", "onPointerUp"}) do
            s[name] = function() heard[#heard + 1] = name end
        end
        s:OnPointerDown() s:OnBeginDrag() s:OnDrag() s:OnEndDrag() s:OnPointerUp()
        filled = {}
        s:AddCellListener(function(cell) filled[#filled + 1] = cell.index end)
        s:SetCellCount(10)
        return table.concat(heard, ","), filled[1], filled[2], filled[3]
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsString(), "onPointerDown,onBeginDrag,onDrag,onEndDrag,onPointerUp");
    EXPECT_EQ(r[1].AsInteger(), 0);
    EXPECT_EQ(r[2].AsInteger(), 1);
    EXPECT_EQ(r[3].AsInteger(), 2);
}

// A tap on a link reaches the script function the template names and the
// listeners a script added, once each; a tap beside the link reaches none.
TEST_F(UIKindsTest, ALinkTapReachesTheTemplatesScriptFunctionAndTheScriptsListeners) {
    // The template names its function as text, and that name is looked up in the LuaManager's
    // environment and not in the fixture's. The test therefore gives the manager an environment of
    // its own and installs the bindings there.
    LuaManager::ResetForTests();
    LuaManager::Instance()->lua = std::make_unique<Lua::Env>();
    Lua::Env& game = *LuaManager::Instance()->lua;
    ui::InstallUIBindings(game);
    json tree = json::parse(R"({"name": "mail", "components": ["RectTransform", "HyperlinkText"],
      "fields": {"HyperlinkText": {"text": "a <link=shop>Shop</link>", "fontSize": 20, "m_OnHrefClick": ["Mail.OnLink"]}}})");
    Build(tree);
    root->GetComponent<engine::RectTransform>()->sizeDelta = {400, 100};
    // Build publishes root in the fixture's environment alone, so the component is handed to the
    // game's environment separately.
    game.Global().Set("link", root->GetComponent<HyperlinkText>());
    // Three routes lead to the same list, each with its own prefix, so the joined result shows
    // both that each ran once and in which order.
    game.DoString(R"(
        Mail = {links = {}}
        function Mail.OnLink(name) Mail.links[#Mail.links + 1] = "template:" .. name end
        link.onHrefClick = function(name) Mail.links[#Mail.links + 1] = "listener:" .. name end
        link.onHrefClickAction = function(name) Mail.links[#Mail.links + 1] = "action:" .. name end
    )");
    auto* text = root->GetComponent<HyperlinkText>();
    // The link boxes are worked out while the text's vertices are made, so this call has to come
    // before hrefInfos is read.
    text->vertices();
    ASSERT_EQ(text->hrefInfos().size(), 1u);
    ASSERT_EQ(text->hrefInfos()[0].boxes.size(), 1u);
    const engine::Rect box = text->hrefInfos()[0].boxes[0];
    // Turns a point in the text's own space into a screen position by scaling it and adding the
    // pivot's place on the screen: with the pivot at 200 and a scale of 2, a local x of 10 becomes
    // 220.
    const auto tap = [&](engine::Vector2 local) {
        engine::Vector2 pivot, scale;
        root->GetComponent<engine::RectTransform>()->ScreenFrame(pivot, scale);
        engine::PointerEventData e;
        e.position = {pivot.x + local.x * scale.x, pivot.y + local.y * scale.y};
        text->OnPointerClick(e);
    };
    // The first tap is 5 units inside the box's corner and the second is 15 units to the left of
    // the box at the same height. The result holds one entry per route, so the second tap added
    // nothing.
    tap({box.x + 5, box.y + 5});
    tap({box.x - 15, box.y + 5});
    auto r = game.DoString(R"(return table.concat(Mail.links, ","), link.GetHyperlinkInfo, link:GetOutputText("<link=x>y</link>"))");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsString(), "template:shop,listener:shop,action:shop");
    EXPECT_EQ(r[1].AsString(), "a <link=shop>Shop</link>");
    EXPECT_EQ(r[2].AsString(), "<color=blue>y</color>");

    // A copy keeps the template's function; a function that is gone is named, not run.
    engine::GameObject* copy = engine::Instantiate(root, nullptr);
    // With the Mail table gone, the name kept by the copy leads nowhere. The call must then log
    // the missing function and carry on without raising an error.
    game.DoString("Mail = nil");
    copy->GetComponent<HyperlinkText>()->onHrefClick().Invoke("shop");
    EXPECT_TRUE(log_.Contains("HyperlinkText: no script function Mail.OnLink"));
    engine::Object::DestroyImmediate(copy);
    // A name that is not a function's path is refused by the strict load.
    for (const char* bad : {"Mail.", "1st", "a..b", "os.execute('x')"}) {
        // Each round spoils a fresh copy of the good template, so the single error expected can
        // come from the one bad name: a trailing dot, a leading digit, an empty part or a piece of
        // code.
        json spoilt = tree;
        spoilt["fields"]["HyperlinkText"]["m_OnHrefClick"] = {bad};
        std::vector<std::string> errors;
        engine::CheckTreeFields(spoilt, nullptr, errors);
        EXPECT_EQ(errors.size(), 1u) << bad;
    }
    // The manager's instance outlives the test, so the environment made here is dropped. The
    // reference game must not be used after this.
    LuaManager::ResetForTests();
}

// A locked tab refuses a submit and tells the script's lock listener instead.
TEST_F(UIKindsTest, ALockedTabTellsTheScriptInsteadOfTurningOn) {
    Build(json::parse(R"({"name": "tab", "components": ["RectTransform", "ExpandToggle"],
      "fields": {"ExpandToggle": {"interactable": true}}})"));
    // Three submits are made. The first meets the lock, so the listener counts 1 and the tab stays
    // off; the second is unlocked and turns it on. The third is locked again, but the listeners
    // have been removed, so the count stays at 1. isOn is copied into locals because it changes
    // between the steps.
    auto r = Run(R"(
        local t = root:GetComponent("ExpandToggle")
        locks = 0
        t:AddLockListener(function() locks = locks + 1 end)
        t.IsLock = true
        t:OnSubmit()
        local lockedOn = t.isOn
        t.IsLock = false
        t:OnSubmit()
        local openOn = t.isOn
        t:RemoveAllLockListeners()
        t.IsLock = true
        t:OnSubmit()
        return locks, lockedOn, t.IsLock, openOn
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool()) << "unlocked, a submit turns the tab on";
}

}  // namespace ui_kinds_test
}  // namespace
