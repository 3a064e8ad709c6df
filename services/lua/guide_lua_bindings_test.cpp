// The guide's Lua boundary through real scripts: a step reaches the scripts'
// presenter with absent texts as nil, the record keeper's answers come back,
// and the scripts drive the in-level guide through CS.LevelGuideManager.

#include "services/lua/guide_lua_bindings.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "match3/guide/guide_control_group.h"
#include "match3/guide/masks/game_level_cell_guide_mask.h"
#include "match3/guide/level/game_mask_tool.h"
#include "match3/guide/level/level_complete_text_fly.h"
#include "match3/guide/level/level_guide_runner.h"
#include "match3/guide/masks/game_guide.h"
#include "match3/guide/masks/ui_mesh.h"
#include "engine/object_tree.h"
#include "engine/ui_graphics.h"
#include "match3/guide/masks/guide_dialog_text_auto_adaptor.h"
#include "match3/guide/masks/guide_touch_filters.h"
#include "match3/guide/masks/ui_circle_mask.h"
#include "match3/guide/testing/level_guide_files.h"
#include "match3/guide/testing/level_guide_fixture.h"
#include "match3/scene/level_asset_loader.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {
namespace guide_lua_bindings_test {

// Sets up both sides of the boundary for each test. The boot script defines the presenter and the
// record keeper as plain Lua tables that note what they were called with, and the asset loader
// serves guide data from the files map. A test fills files, drives one side through a script or a
// C++ call, and reads the outcome on the other side, for scripts through Eval. The runner, the
// level guide manager and the lookups are shared by the whole process, so TearDown has to detach
// them by hand.
class GuideLuaBindingsTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        // The script must be in place before BootingUpInit, so that its globals exist when a test
        // first looks them up. enterGuide sends the arguments that can be nil or boolean through
        // tostring, because table.concat accepts only strings and numbers; a missing text
        // therefore shows as the word nil in the recorded line.
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", R"(
            GuideControlGroup = { calls = {} }
            function GuideControlGroup:enterGuide(t, hl, moves, tp, textId, cid, force, style, data, delay, npc, btn)
                self.calls[#self.calls + 1] = table.concat({"enter", t, tostring(hl), tostring(moves), tostring(tp),
                    tostring(force), tostring(delay), btn}, " ")
            end
            function GuideControlGroup:exitGuide(t, hl, moves, tp, textId, cid, force, style, data, npc)
                self.calls[#self.calls + 1] = "exit " .. t .. " " .. tostring(hl)
            end
            LevelGuideManager = { record = {}, shown = {} }
            function LevelGuideManager:GetGuideExtrasRecord() return self.record end
            function LevelGuideManager:SaveGuideExtrasRecord() end
            function LevelGuideManager:SaveGuideExtrasRecordOnce(name) self.record[name] = true end
            function LevelGuideManager:SaveActivityGuideRecord(kind) self.shown[kind] = true end
            function LevelGuideManager:IsActivityGuideRecorded(kind) return self.shown[kind] == true end
            function LevelGuideManager:GetActivityOpenedIds() return {3, 5} end
        )");
        host().BootingUpInit();
        // The lambdas look into files at the time of the call, so a test may add its files after
        // SetUp. They capture this, which is why TearDown must replace the loader before the
        // fixture is gone.
        Core::LevelAssetLoader::Install({[this](const std::string& p) { return files.count(p) != 0; }, nullptr,
                                         nullptr, [this](const std::string& p) -> std::optional<std::vector<uint8_t>> {
                                             // find is used rather than operator[], which would
                                             // insert an empty file for an unknown path and make
                                             // the existence check answer true from then on.
                                             auto it = files.find(p);
                                             if (it == files.end()) return std::nullopt;
                                             return it->second;
                                         }});
    }
    void TearDown() override {
        // The scene is left first, while the runner, the presenter and the record keeper are still
        // attached; they are taken away only in the lines below.
        Core::LevelGuideManager::Instance().ExitGameScene();
        // The runner keeps its loaded guides from level to level: none are left for later tests.
        Core::LevelGuideRunner::Instance().m_currentLevelGuideConfigs.clear();
        // The runner and the manager hold script objects. These references, and the lookups reset
        // further down, are dropped before the base class takes down the Lua host they belong to.
        Core::LevelGuideRunner::Instance().m_controlGroup = nullptr;
        Core::LevelGuideRunner::Instance().luaLevelGuideManager = nullptr;
        Core::LevelGuideRunner::Uninstall();
        Core::LevelGuideManager::Instance().luaLevelGuideManager = nullptr;
        Core::GuideLuaSlots::Reset();
        // An empty set of callbacks replaces the lambdas that point into this fixture.
        Core::LevelAssetLoader::Install({});
        LuaHostTest::TearDown();
    }
    // Takes the first result only, so expr must be an expression that yields at least one value;
    // nil counts as one.
    Lua::LuaValue Eval(const std::string& expr) { return host().doString("return " + expr)[0]; }
    // Guide files by path, the source the installed loader reads from.
    std::map<std::string, std::vector<uint8_t>> files;
};

TEST_F(GuideLuaBindingsTest, StepsReachTheScriptsPresenter) {
    // The row names highlights, a text position and force, and leaves the other texts unset, so
    // the presenter's line shows both given and absent values.
    Core::guide_testing::StepRow row;
    row.guideId = 4;
    row.highlights = "1,2";
    row.textPosition = "auto";
    row.force = 1;
    // The file is keyed by the name that LevelGuideFile builds for guide 4, and it must exist
    // before the script asks for that id in LoadGuideIds.
    files[Core::LevelGuideFile::GuideFileName(4)] = Core::guide_testing::GuideFile({row});
    host().doString("CS.LevelGuideManager.Instance:LoadGuideIds({4}) CS.LevelGuideManager.Instance:EnterGameScene()");
    host().doString("CS.LevelGuideManager.Instance:Tick()");
    // By the end of the single Tick the step has been both entered and left, which is why there
    // are two calls and IsInGuiding is already false.
    EXPECT_EQ(Eval("#GuideControlGroup.calls").AsInteger(), 2);
    // Read in the order enterGuide joins them: the highlights come through unchanged, the unset
    // moves arrive as nil, the text position "auto" has been turned into 4,4, force 1 has become
    // the boolean true, and the delay is a Lua float, hence 0.0.
    EXPECT_EQ(Eval("GuideControlGroup.calls[1]").AsString(), "enter 7 1,2 nil 4,4 true 0.0 0");
    EXPECT_EQ(Eval("GuideControlGroup.calls[2]").AsString(), "exit 7 1,2");
    EXPECT_FALSE(Eval("CS.LevelGuideManager.Instance:IsInGuiding()").AsBool());
    host().doString("CS.LevelGuideManager.Instance:setToolsCanCancel(1)");
    EXPECT_EQ(Core::LevelGuideManager::Instance().canCancel, 1);
    // canCancel lives in the shared manager and TearDown leaves it alone, so the test puts the
    // value back itself.
    Core::LevelGuideManager::Instance().canCancel = 0;
}

TEST_F(GuideLuaBindingsTest, TheRecordKeeperAnswersFromTheScripts) {
    auto record = Core::GuideLuaSlots::LevelGuideManager();
    // An assertion that stops the test, since the lines below call through record.
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->IsActivityGuideRecorded("SuperFive"));
    record->SaveActivityGuideRecord("SuperFive");
    EXPECT_TRUE(record->IsActivityGuideRecorded("SuperFive"));
    EXPECT_FALSE(record->Contains("Jam;Pot"));
    // The whole string, semicolon included, is one key. It is written from C++ and then read back
    // twice: through the record interface, and directly from the script's table.
    record->Set("Jam;Pot");
    EXPECT_TRUE(record->Contains("Jam;Pot"));
    EXPECT_TRUE(Eval("LevelGuideManager.record['Jam;Pot']").AsBool());
    // The Lua list {3, 5} crosses as a vector in the same order.
    EXPECT_EQ(record->GetActivityOpenedIds(), (std::vector<int32_t>{3, 5}));
    // The global is looked up anew on each request, so clearing it empties the next answer instead
    // of returning the object fetched at the start of the test.
    host().doString("LevelGuideManager = nil");
    EXPECT_FALSE(Core::GuideLuaSlots::LevelGuideManager());
}

TEST_F(GuideLuaBindingsTest, TheScriptsCellListBecomesTheMasksTiles) {
    // The frame driver is shared state, so it is reset at both ends of the test.
    engine::FrameDriver::Reset();
    engine::GameObject* screen = engine::GameObject::Create("screen");
    engine::GameObject* stencil = engine::GameObject::Create("stencil");
    auto* mask = screen->AddComponent<Core::GameLevelCellGuideMask>();
    // The two components are wired by hand here: the renderer finds its mask through guideMask,
    // and the tiles it makes become children of the mask's stencil object.
    mask->maskStencilObject = stencil;
    auto* render = screen->AddComponent<Core::RenderGameLevelCellGuideMask>();
    render->guideMask = mask;
    host().global().Set("render", render);
    // The two cells lie in one column, rows 3 and 4. The upper one gets the rounded top piece and
    // the lower one the rounded bottom piece, and each tile is named after its sprite followed by
    // row and column, as in FilletedTop:3x4.
    host().doString("render:DoRenderByLua({ { row = 3, col = 4 }, { row = 4, col = 4 } })");
    ASSERT_EQ(stencil->transform()->childCount(), 2);
    EXPECT_EQ(stencil->transform()->GetChild(0)->gameObject()->name(), "FilletedTop:3x4");
    EXPECT_EQ(stencil->transform()->GetChild(1)->gameObject()->name(), "FilletedBottom:4x4");
    engine::FrameDriver::Reset();
}

// The scripts load a level's guides themselves and read what was loaded:
// the catalog rows by category and the record keeper they installed.
TEST_F(GuideLuaBindingsTest, TheScriptsLoadTheCatalogAndALevelsGuidesAndReadThem) {
    using Core::guide_testing::CatalogRow;
    // The third value of a row is its category and the fourth its level data. Two rows fall under
    // category 0 and one under category 3, so the script should count #c[0] as 2 and #c[3] as 1.
    files[Core::LevelGuideFile::CatalogFileName("")] =
        Core::guide_testing::CatalogFile({{1, 1006, 0, "6"}, {2, 1010, 0, "10"}, {3, 2001, 3, ""}});
    Core::guide_testing::StepRow row;
    // Loading level 6 selects the catalog row whose data is "6", which is guide 1006. Only that
    // guide gets a file; level 10's guide 1010 is not asked for.
    row.guideId = 1006;
    files[Core::LevelGuideFile::GuideFileName(1006)] = Core::guide_testing::GuideFile({row});
    host().doString(R"(
        local m = CS.LevelGuideManager.Instance
        needed = m:IsNeedLoadLevelGuideCatalog("", 6)
        m:LoadLevelGuideCatalog("")
        loaded = m:LoadLevelGuideData(6, false)
        again = m:LoadLevelGuideData(6, false)
        local c = m.levelGuideCatalogs
        perLevel, always = #c[0], #c[3]
        for _, row in ipairs(c[0]) do if row.id == 1006 then first = row.id .. ":" .. row.data end end
        keeper = m.luaLevelGuideManager == LevelGuideManager
    )");
    EXPECT_TRUE(Eval("needed").AsBool());
    EXPECT_TRUE(Eval("loaded").AsBool());
    EXPECT_EQ(Eval("perLevel").AsInteger(), 2);
    EXPECT_EQ(Eval("always").AsInteger(), 1);
    EXPECT_EQ(Eval("first").AsString(), "1006:6");
    // Lua compares plain tables by identity, so this holds only if the property hands back the
    // scripts' own table and not a copy of it.
    EXPECT_TRUE(Eval("keeper").AsBool());
    EXPECT_EQ(Core::LevelGuideRunner::Instance().m_currentLevelGuideConfigs.count(1006), 1u);
}

// A guide screen as content gives it: its masks, adaptor and filters are
// kinds of the template, found on the built screen and driven from Lua.
TEST_F(GuideLuaBindingsTest, AGuideScreenTemplatesComponentsAreDrivenFromLua) {
    engine::FrameDriver::Reset();
    // References inside "fields" are written as paths from the root's children, such as
    // "dialog/text", even where the component sits on the parent of that object.
    const auto tree = nlohmann::json::parse(R"({"name": "GuideScreen", "components": ["RectTransform"],
        "children": [
          {"name": "mask", "components": ["GameLevelCellGuideMask", "RenderGameLevelCellGuideMask"],
           "fields": {"GameLevelCellGuideMask": {"maskStencilObject": "stencil",
                                                 "spritePairs": [{"name": "FilletedTop", "key": "Guide/FilletedTop"}]},
                      "RenderGameLevelCellGuideMask": {"guideMask": "mask"}}},
          {"name": "stencil"},
          {"name": "dialog", "components": ["RectTransform", "GuideDialogTextAutoAdaptor"],
           "children": [{"name": "text", "components": ["RectTransform", "Text"]},
                        {"name": "bg", "components": ["RectTransform", "Image"]}],
           "fields": {"GuideDialogTextAutoAdaptor": {"text": "dialog/text", "bg": "dialog/bg", "lines": 2}}},
          {"name": "circle", "components": ["RectTransform", "UICircleMask"], "fields": {"UICircleMask": {"segments": 36}},
           "children": [{"name": "hole", "components": ["RectTransform"]}]},
          {"name": "gray", "components": ["RectTransform", "GrayBg"], "fields": {"GrayBg": {"_targetArea": "circle"}}},
          {"name": "rays", "components": ["RectTransform", "ShieldingRays"],
           "fields": {"ShieldingRays": {"targetArea": "circle"}}},
          {"name": "frame", "components": ["RectTransform", "GameGuide", "UIMesh"],
           "fields": {"GameGuide": {"minRow": 2, "maxRow": 6, "minCol": 1, "maxCol": 7}},
           "children": [{"name": "inner", "components": ["RectTransform", "UIMesh"]}]}]})");
    // The template is checked by itself before anything is built from it, so a bad kind or field
    // is reported apart from the behaviour tested below.
    engine::CheckObjectTree(tree, "Guide/GuideScreen.prefab");
    engine::GameObject* screen = engine::BuildObjectTree(tree, nullptr, "Guide/GuideScreen.prefab");
    // The path must exist, because the result of Find is used without a null check.
    auto find = [screen](const char* path) { return screen->transform()->Find(path)->gameObject(); };
    // The scripts get the components as globals while the screen goes on owning them, so no script
    // may touch these globals after the screen is destroyed at the end.
    host().global().Set("render", find("mask")->GetComponent<Core::RenderGameLevelCellGuideMask>());
    host().global().Set("adaptor", find("dialog")->GetComponent<Core::GuideDialogTextAutoAdaptor>());
    host().global().Set("circle", find("circle")->GetComponent<Core::UICircleMask>());
    host().global().Set("gray", find("gray")->GetComponent<Core::GrayBg>());
    host().global().Set("screen", screen->GetComponent<engine::RectTransform>());
    host().global().Set("rays", find("rays")->GetComponent<Core::ShieldingRays>());
    host().global().Set("frame", find("frame")->GetComponent<Core::GameGuide>());
    host().global().Set("inner", find("frame/inner")->GetComponent<Core::UIMesh>());
    host().doString(R"(
        render:DoRenderByLua({ { row = 3, col = 4 }, { row = 4, col = 4 } })
        local mask = render.guideMask
        pairs = #mask.spritePairs .. " " .. mask.spritePairs[1].name
        adaptor:setParentRect(screen)
        hasParent = adaptor.parentRect ~= nil
        hasText = adaptor.text ~= nil and adaptor.bg ~= nil
        circle.fillPercent = 50
        circle:SetVerticesDirty()
        drawn = circle.vertexCount
        -- Outside its target area the gray background takes the touch.
        grayTakes = gray:IsRaycastLocationValid(10000, 10000)
        -- The rays let a touch through the area's holes only.
        raysTake = tostring(rays:IsRaycastLocationValid(0, 0)) .. " " .. tostring(rays:IsRaycastLocationValid(10000, 10000))
        -- The frame mesh nests in the frame's own; let go of it, it is a root.
        nested = tostring(inner.isRoot)
        inner.ignoreParent = true
        nested = nested .. " " .. tostring(inner.isRoot)
        frame:initTriangleIndex()
        bounds = table.concat({frame.minRow, frame.maxRow, frame.minCol, frame.maxCol, tostring(frame:isNeedDraw(3, 3))}, " ")
    )");
    // The tiles hang under the stencil object, which the template named as maskStencilObject, and
    // not under the mask that was told to render.
    engine::GameObject* stencil = find("stencil");
    ASSERT_EQ(stencil->transform()->childCount(), 2);
    EXPECT_EQ(stencil->transform()->GetChild(0)->gameObject()->name(), "FilletedTop:3x4");
    // Lua lists start at 1, so spritePairs[1] is the first pair of the template.
    EXPECT_EQ(Eval("pairs").AsString(), "1 FilletedTop");
    EXPECT_TRUE(Eval("hasParent").AsBool());
    EXPECT_TRUE(Eval("hasText").AsBool());
    // The script sets the fill and marks the vertices dirty before reading the count. Only the
    // presence of a mesh is checked, not its exact size.
    EXPECT_GT(Eval("drawn").AsInteger(), 0);
    EXPECT_TRUE(Eval("grayTakes").AsBool());
    // True means that the graphic takes the touch. At the origin, inside the circle's area, the
    // rays let it pass; at 10000, far outside, they take it.
    EXPECT_EQ(Eval("raysTake").AsString(), "false true");
    // The inner mesh sits below another UIMesh and so is no root at first; setting ignoreParent
    // makes it one without moving it in the tree.
    EXPECT_EQ(Eval("nested").AsString(), "false true");
    // The bounds come back in the order they were joined, rows 2 to 6 and columns 1 to 7, and cell
    // 3,3 lies within both ranges.
    EXPECT_EQ(Eval("bounds").AsString(), "2 6 1 7 true");
    engine::Object::DestroyImmediate(screen);
    engine::FrameDriver::Reset();
}

// The prop bar's guide mask from the scripts, on a bar template loaded
// strictly (its corner sprites on a MaskSpriteData): the mask goes full black,
// the guided tool's button above it, and the release empties the bar.
TEST_F(GuideLuaBindingsTest, TheScriptsPrepareThePropBarsMask) {
    engine::FrameDriver::Reset();
    // Child order matters in this test. The bar starts as bg, title, Mask, the four buttons, the
    // tip and the green button, and the script is expected to move the buttons around the mask.
    nlohmann::json children = nlohmann::json::array({{{"name", "bg"}}, {{"name", "title"}},
                                                     {{"name", "Mask"}, {"components", {"RectTransform", "Image"}}}});
    for (const char* name : {"InlevlepropBtn1PH", "InlevlepropBtn2PH", "InlevlepropBtn3PH", "InlevlepropBtn4PH",
                             "usepropTipfoder", "greenBtnPH"})
        children.push_back({{"name", name}});
    // nlohmann turns a brace list of pairs that each start with a string into an object. The
    // additional braces around the name and key pairs are what make spritePairs a list holding one
    // object.
    const nlohmann::json tree = {
        {"name", "PropBar"},
        {"components", {"RectTransform", "MaskSpriteData"}},
        {"fields", {{"MaskSpriteData", {{"spritePairs", {{{"name", "FilletedTop"}, {"key", "Guide/FilletedTop"}}}}}}}},
        {"children", children}};
    engine::CheckObjectTree(tree, "Guide/PropBar.prefab");
    engine::GameObject* bar = engine::BuildObjectTree(tree, nullptr, "Guide/PropBar.prefab");
    auto* data = bar->GetComponent<Core::MaskSpriteData>();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->spritePairs.size(), 1u);
    EXPECT_EQ(data->spritePairs[0].key, "Guide/FilletedTop");
    // The image and the test share this material, so the test can read _AlphaMask from it after
    // the script has run. The template gives the Mask image no material of its own.
    auto material = std::make_shared<engine::Material>("mask");
    bar->transform()->Find("Mask")->gameObject()->GetComponent<engine::Image>()->material = material;
    host().global().Set("bar", bar);
    host().doString(R"(
        CS.GameMaskTool.CreateGameMaskAsync(bar, true)
        CS.GameMaskTool.ChangeBtnGoIndex(bar, 1005)
    )");
    // The value is already set when the script returns; no frame has been run since.
    EXPECT_FLOAT_EQ(material->GetFloat("_AlphaMask"), 1.0f);
    std::string order;
    // Starts at 2 to skip bg and title, which come first in the bar.
    for (int i = 2; i < bar->transform()->childCount(); ++i)
        order += bar->transform()->GetChild(i)->gameObject()->name() + " ";
    // Button 2, chosen by id 1005, now follows Mask and so lies above it, while buttons 3, 1 and 4
    // have moved in front of Mask in the child order and are covered.
    EXPECT_EQ(order,
              "InlevlepropBtn3PH InlevlepropBtn1PH InlevlepropBtn4PH Mask InlevlepropBtn2PH usepropTipfoder greenBtnPH ");
    host().doString("CS.GameMaskTool.Release(bar)");
    // The children are counted after a frame has run, not straight after Release. The bar object
    // itself survives and is destroyed separately.
    engine::FrameDriver::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(bar->transform()->childCount(), 0);
    engine::Object::DestroyImmediate(bar);
    engine::FrameDriver::Reset();
}

// The level-complete screen's text fly as its template gives it: the scripts
// find the controller, show its rows one image after another and fly every
// image of every row to the goal, hearing of each arrival.
TEST_F(GuideLuaBindingsTest, TheLevelCompleteScreensTextFliesAsTheScriptsPlayIt) {
    engine::FrameDriver::Reset();
    // The clock is a local that the global frame clock points to, so the pointer is set back to
    // null before the test returns.
    Global::ManualFrameClock clock;
    Global::FrameClock::Set(&clock);
    const auto tree = nlohmann::json::parse(R"({"name": "LevelComplete",
        "components": ["RectTransform", "LevelCompleteTextFlyController"],
        "fields": {"LevelCompleteTextFlyController": {"levelCompleteTextFlyList": ["top", "bottom"]}},
        "children": [
          {"name": "top", "components": ["RectTransform", "LevelCompleteTextFlyTool"],
           "fields": {"LevelCompleteTextFlyTool": {"coinEffects": ["top/row/a", "top/row/b"], "interval": 0.1,
                                                   "transitionDelay": 0.2}},
           "children": [{"name": "row", "components": ["RectTransform"],
                         "children": [{"name": "a", "components": ["RectTransform", "Image"]},
                                      {"name": "b", "components": ["RectTransform", "Image"]}]}]},
          {"name": "bottom", "components": ["RectTransform", "LevelCompleteTextFlyTool"],
           "fields": {"LevelCompleteTextFlyTool": {"coinEffects": ["bottom/row/c"], "interval": 0.1}},
           "children": [{"name": "row", "components": ["RectTransform"],
                         "children": [{"name": "c", "components": ["RectTransform", "Image"]}]}]}]})");
    engine::CheckObjectTree(tree, "UI/LevelComplete.prefab");
    engine::GameObject* screen = engine::BuildObjectTree(tree, nullptr, "UI/LevelComplete.prefab");
    engine::FrameDriver::RunFrame(0.01f);  // the tools start: their images leave their rows
    // The template placed this image at top/row/a. Finding it at top/a proves that the first frame
    // lifted it out of its row.
    engine::Transform* a = screen->transform()->Find("top/a");
    ASSERT_NE(a, nullptr);
    // Starting fully transparent makes the later alpha of 1 the work of the transition.
    a->gameObject()->GetComponent<engine::Image>()->color.a = 0;
    host().global().Set("controller", screen->GetComponent<Core::LevelCompleteTextFlyController>());
    // Plays time in steps of 0.05 s. The clock moves first, so the time manager and the frame both
    // see the new time. The small slack in the loop bound keeps float rounding from adding a step:
    // 0.6 s gives 12 steps and 1.0 s gives 20.
    auto run = [&](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            clock.Advance(0.05f);
            Core::Manager::TimeManager::Instance()->Update();
            engine::FrameDriver::RunFrame(0.05f);
        }
    };
    host().doString(R"(
        images = controller:GetCoinEffectsLength()
        controller:PlayTransitionEffect()
    )");
    // Two is the length of the top row, not the total of three images on the screen.
    EXPECT_EQ(Eval("images").AsInteger(), 2);
    // Long enough for the top tool's transition delay of 0.2 s and its 0.1 s interval between
    // images.
    run(0.6f);
    EXPECT_EQ(a->gameObject()->GetComponent<engine::Image>()->color.a, 1.0f);  // faded in
    host().doString(R"(
        arrived = 0
        controller:PlayFlyAnimation(CS.Vector3.new(10, 20, 0), function() arrived = arrived + 1 end)
    )");
    run(1.0f);
    // Each image reports its own arrival: two from the top row and one from the bottom.
    EXPECT_EQ(Eval("arrived").AsInteger(), 3);
    // An image is switched off once it has flown, but the object still exists, so its final
    // position can be read below.
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_GT(a->position().y, 19.0f);  // the curve's last point short of the goal
    engine::Object::DestroyImmediate(screen);
    Global::FrameClock::Set(nullptr);
    engine::FrameDriver::Reset();
}

}  // namespace guide_lua_bindings_test
}  // namespace
}  // namespace Services
