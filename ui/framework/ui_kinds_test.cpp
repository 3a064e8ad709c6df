// The kit as content carries it: a screen template naming widgets, a
// composite and an effect by kind, checked field by field, built, bound into
// a Lua screen table and driven from Lua; and components added from Lua by
// their kind names.

#include "ui/framework/ui_kinds.h"

#include <gtest/gtest.h>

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

class UIKindsTest : public Localisation::testing::LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        Put("Language/UI/3.bin", UITable({{"1000", "Cards"}}));
        languages = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        auto init = languages->InitAsync();
        RunUntil(init);
        ui::RegisterUIKinds();
        ui::RegisterEffectKinds();
        ui::InstallUIBindings(lua);
        ui::UIHooks::SetSoundPlayer([this](int32_t id) { sounds.push_back(id); });
    }
    void TearDown() override {
        if (root) engine::Object::DestroyImmediate(root);
        ui::UIHooks::Reset();
        languages.reset();
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
        LocalisationTest::TearDown();
    }
    // The template checked as content is (every field must set its field), then built.
    engine::GameObject* Build(json tree) {
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        root = engine::BuildObjectTree(tree, nullptr);
        lua.Global().Set("root", root);
        return root;
    }
    std::vector<Lua::LuaValue> Run(const std::string& chunk) { return lua.DoString(chunk); }

    Lua::Env lua;
    std::shared_ptr<Localisation::LanguageManager> languages;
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

    auto r = Run(R"(
        screen = {}
        root:GetComponent("UIView"):Init(screen)
        clicks = 0
        screen.ok.onClick = function() clicks = clicks + 1 end
        local tween = screen.ok.dotweenAnims[1]
        local row = root.transform:Find("row").gameObject:GetComponent("ZBUICustomComponent")
        return screen.title.text, tween.time, tween.btn == screen.ok, screen.ok.LongPressGap,
               row.comName, row.comPlaceholderList[1].comPath.comResPath
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "Cards");
    EXPECT_FLOAT_EQ(r[1].AsNumber(), 0.25f);
    EXPECT_TRUE(r[2].AsBool()) << "a tween's button is the template's node";
    EXPECT_FLOAT_EQ(r[3].AsNumber(), 0.5f);
    EXPECT_EQ(r[4].AsString(), "Row");
    EXPECT_EQ(r[5].AsString(), "UI/Cell");
    root->transform()->Find("ok")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(lua.Global().Get<int>("clicks"), 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{9});

    // The paged view's pages and dots from the template, filled by the script.
    r = Run(R"(
        local p = root.transform:Find("pages").gameObject:GetComponent("PageScrollView")
        p.getCellViewDelegate = function(k) return root.transform:Find("pages/page" .. (k + 1)).gameObject end
        p.PageCount = 3
        p:Reload()
        return #p.pointList, p.pointParent.name, p.PageIndex
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), 3);
    EXPECT_EQ(r[1].AsString(), "dots");
    EXPECT_EQ(r[2].AsInteger(), 0);
}

// A script combines a composite from its template: the placeholder's template
// is reported once, its loader loads it, and the next pass places the instance
// at the placeholder under the placeholder's node name.
// The device-requirement notice numbers its ZBText line, in the template
// and in a copy of it (the copy numbers its own line).
TEST_F(UIKindsTest, TheRequirementNoticeNumbersItsTextWidgetInTheTemplateAndItsCopies) {
    Build(json::parse(R"json({
      "name": "Notice", "components": ["RectTransform", "LaunchDeviceRequireTextChange"],
      "fields": {"LaunchDeviceRequireTextChange": {"text": "line", "str": ["(1)", "(2)", "(3)"]}},
      "children": [{"name": "line", "components": ["RectTransform", "Text", "ZBText"], "fields": {"ZBText": {"index": 2}}}]})json"));
    auto* notice = root->GetComponent<LaunchDeviceRequireTextChange>();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->text, nullptr);
    notice->RefreshShow();
    auto* line = root->transform()->Find("line")->gameObject()->GetComponent<ZBText>();
    EXPECT_EQ(line->value, "(2)");
    auto* copy = engine::Instantiate(root, nullptr);
    auto* copyLine = copy->transform()->Find("line")->gameObject()->GetComponent<ZBText>();
    copyLine->index = 3;
    copy->GetComponent<LaunchDeviceRequireTextChange>()->RefreshShow();
    EXPECT_EQ(copyLine->value, "(3)");
    EXPECT_EQ(line->value, "(2)");
    engine::Object::DestroyImmediate(copy);
}

TEST_F(UIKindsTest, AScriptCombinesAPlaceholderAndPlacesWhatItsLoaderLoads) {
    auto assets = std::make_shared<ui::testing::MemoryUIAssets>();
    ui::UIHooks::SetAssetLoader(assets);
    auto* cell = engine::GameObject::Create("Cell")->AddComponent<ZBUICustomComponent>();
    cell->comGUID = "g1";
    assets->AddTemplate("UI/Cell", cell->gameObject());
    Build(json::parse(R"({"name": "row", "components": ["ZBUICustomComponent"],
         "fields": {"ZBUICustomComponent": {"comModuleName": "Shop", "comName": "Row", "comPlaceholderList": ["slot"]}},
         "children": [{"name": "slot", "components": ["ZBUIComponentPlaceholder"],
                       "fields": {"ZBUIComponentPlaceholder": {"nodeName": "slot", "comPath": {"comGUID": "g1", "comResPath": "UI/Cell"}}}}]})"));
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
    EXPECT_EQ(r[4].AsString(), "slot");
    engine::GameObject* placed = lua.Global().Get<engine::GameObject*>("loaded");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), root->transform()->Find("slot"));
    EXPECT_NE(placed, cell->gameObject()) << "an instance, not the template";
}

// Scripts set an image's sprite, start and end a drag that follows the finger,
// read the layer roots a template lists, switch the upload budget and drive the
// loading bar.
TEST_F(UIKindsTest, ScriptsReachImagesDragsLayerRootsTheUploadBudgetAndTheLoadingBar) {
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
    lua.Global().Set("coin", std::make_shared<engine::Sprite>("coin"));
    auto* bar = root->AddComponent<Global::ProgressSimulator>();
    lua.Global().Set("bar", bar);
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
    EXPECT_EQ(Global::AsyncUploadController::mode(), Global::AsyncUploadMode::High);

    // The finger to the right of the widget: it follows only between the script's down and up.
    engine::Transform* drag = root->transform()->Find("drag");
    const auto finger = [](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Touch t;
            t.position = {1000, 960};
            t.phase = i == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
            engine::FrameDriver::SetTouches({t});
            engine::FrameDriver::RunFrame(1.0f / 60);
        }
    };
    const float x0 = drag->position().x;
    finger(5);
    EXPECT_EQ(drag->position().x, x0) << "no press, no drag";
    Run("drag:OnPointerDown()");
    finger(5);
    const float x1 = drag->position().x;
    EXPECT_GT(x1, x0);
    EXPECT_EQ(lua.Global().Get<int>("drags"), 5);
    Run("drag:OnPointerUp()");
    finger(5);
    EXPECT_EQ(drag->position().x, x1);
    engine::FrameDriver::SetTouches({});
    Global::AsyncUploadController::ResetForTests();
    engine::Object::DestroyImmediate(eye);
}

TEST_F(UIKindsTest, FieldsOfTheWrongFormAreNamedAndLeftOut) {
    json tree = json::parse(R"({"name": "s", "components": ["RectTransform", "ZBButton", "ZBText"],
      "fields": {"ZBButton": {"clickButtonAudioID": "loud", "dotweenAnims": [{"playEvent": 3, "tempo": 1}]},
                 "ZBText": {"textID": 1.5, "curZBTextAtt": 4}}})");
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_EQ(errors.size(), 3u);
    const std::string all = errors[0] + "\n" + errors[1] + "\n" + errors[2];
    for (const char* named : {"clickButtonAudioID", "tempo", "textID"}) EXPECT_NE(all.find(named), std::string::npos) << named;
    EXPECT_TRUE(tree["fields"]["ZBText"].contains("curZBTextAtt")) << "a good field stays";
}

TEST_F(UIKindsTest, ScriptsAddComponentsByKind) {
    Build(json::parse(R"({"name": "camera", "components": ["RectTransform", "ZBButton"]})"));
    auto r = Run(R"(
        local d = root:AddComponent("DragCamera")
        local b = root:GetComponent("ZBButton")
        local ok, err = pcall(function() return root:AddComponent("NoSuchKind") end)
        return d ~= nil, b.clickButtonAudioID, root:GetComponent("PageScrollView") == nil, ok, err
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_NE(root->GetComponent<DragCamera>(), nullptr);
    EXPECT_EQ(r[1].AsInteger(), 0) << "the widget comes as its own class";
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_NE(r[4].AsString().find("unknown component kind NoSuchKind"), std::string::npos) << r[4].AsString();
}

}  // namespace ui_kinds_test
}  // namespace
