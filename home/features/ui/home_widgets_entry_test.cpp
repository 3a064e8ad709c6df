/*
 * Exercises the installed home widgets in two settings: a plain entry whose Lua machine drives
 * hand-made objects, and an entered sample home with real buildings. Both fixtures install the
 * widgets before the home exists and uninstall them after it is gone, since the hooks are shared
 * by the process. The tests work from both sides, setting a value in Lua and reading the C++
 * field, or the reverse. In the sample home, loading takes frames, so the tests pump until a
 * condition holds before they look at a building.
 */
#include "home/features/ui/home_widgets_entry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/object_tree.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "home/entry/home_entry.h"
#include "home/entry/testing/entered_home_fixture.h"
#include "home/features/scene_func_obj_click_scene.h"
#include "home/features/farming_utils.h"
#include "home/world_data/utility.h"
#include "home/features/home_feature_host.h"
#include "home/features/field.h"
#include "home/features/ui/extend_progress_item.h"
#include "home/features/ui/farm_seed_item.h"
#include "home/features/ui/home_scene_draw_parts.h"
#include "home/features/ui/storage_item.h"
#include "home/edit/iso_edit_controller.h"
#include "home/features/ui/monopoly_fund_com.h"
#include "home/features/ui/monopoly_piece_cat_com.h"
#include "home/features/ui/testing/made_objects.h"
#include "home/render/instance_object_group.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/scene_world/testing/home_scene_fixture.h"
#include "home/terrain/iso_world_recorder.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {

using entry_testing::PlainHomeShell;

// The widgets as the home's scripts meet them: installed by the entry's
// install, reached from the home entry's own machine.
class HomeWidgetsScripts : public engine::testing::EngineTest, protected widgets_testing::MadeObjects {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The bindings must be in place before the entry is built, because the scripts below look
        // for the CS classes on the entry's own machine.
        HomeWidgetsEntry::Install();
        entry.emplace(shell);
    }
    void TearDown() override {
        // Lua's garbage is collected while the entry and the made objects still exist. The entry
        // then goes before the objects its scripts hold, and the hooks are cleared once no entry
        // is left to use them.
        entry->Env().DoString("collectgarbage()");
        entry.reset();
        DestroyMade();
        engine::Tweening::KillAll();
        HomeWidgetsEntry::Uninstall();
        IsoWorldRecorder::SetEnabled(false);
        EngineTest::TearDown();
    }
    // The text is put after "return", so it must be an expression, not a statement. Just the first
    // result is handed back, and at(0) needs there to be one.
    Lua::LuaValue Eval(const std::string& e) { return entry->Env().DoString("return " + e).at(0); }
    template <class T>
    void Set(const char* name, T value) {
        entry->Env().Global().Set(std::string(name), value);
    }

    // Members are destroyed in reverse order, so the shell outlives the entry built on it. The
    // entry is optional because it has to be made after Install and dropped in the middle of
    // TearDown, which a plain member could not do.
    PlainHomeShell shell;
    std::optional<HomeEntry> entry;
};

// The script fills the cells through CS.FarmSeedItem and CS.FarmLockedSeedItem, then the C++ side
// plays the pointer events by hand. That shows that values travel from Lua into the components and
// callbacks travel back.
TEST_F(HomeWidgetsScripts, TheFarmingScreensSeedCellsTakeTheirPlantAndCallbacksFromTheScript) {
    engine::GameObject* list = Make("List");
    list->AddComponent<engine::RectTransform>();
    auto* scroll = list->AddComponent<::ReuseScrollRect>();
    scroll->content = Make("Content", list->transform())->AddComponent<engine::RectTransform>();
    engine::GameObject* cell = Make("Seed", list->transform());
    cell->AddComponent<engine::RectTransform>();
    cell->AddComponent<engine::CanvasGroup>();
    auto* seed = cell->AddComponent<FarmSeedItem>();
    engine::GameObject* lockedCell = Make("Locked", list->transform());
    auto* locked = lockedCell->AddComponent<FarmLockedSeedItem>();
    Set("seedObj", cell);
    Set("lockedObj", lockedCell);
    Set("scroll", scroll);
    Set("sprite", std::make_shared<engine::Sprite>("seed3"));
    entry->Env().DoString(
        "seed = CS.FarmSeedItem.Get(seedObj)\n"
        "seed:Init(3, sprite, scroll)\n"
        "decided = {}\n"
        "seed.onConfirmDragDirection = function(sideways) decided[#decided + 1] = sideways end\n"
        "locked = CS.FarmLockedSeedItem.Get(lockedObj)\n"
        "locked:Init(scroll)\n"
        "taps = 0\n"
        "locked.onPointerDown = function() taps = taps + 1 end\n"
        "locked.onPointerUp = function() error('up') end\n");
    EXPECT_EQ(Eval("seed.plantId").AsInteger(), 3);
    EXPECT_EQ(seed->_scrollRect, scroll);
    ASSERT_TRUE(seed->_plantSprite);
    EXPECT_EQ(seed->_plantSprite->name(), "seed3");
    EXPECT_EQ(locked->_scrollRect, scroll);
    // The locked cell carries a FarmLockedSeedItem but no FarmSeedItem, so Get must answer nil
    // rather than an unrelated component.
    EXPECT_TRUE(Eval("CS.FarmSeedItem.Get(lockedObj) == nil").AsBool());

    // Sideways first: the list scrolls and the script hears it once.
    engine::PointerEventData e;
    // Press and drag start share the point (100, 100), so there is no direction yet. The move to
    // (200, 102) is 100 across and 2 up, which decides for sideways. The move to (300, 105) must
    // not decide again, hence one entry in the list, and it is true.
    e.position = {100, 100};
    seed->OnPointerDown(e);
    seed->OnBeginDrag(e);
    e.position = {200, 102};
    seed->OnDrag(e);
    e.position = {300, 105};
    seed->OnDrag(e);
    seed->OnEndDrag(e);
    EXPECT_EQ(Eval("#decided").AsInteger(), 1);
    EXPECT_TRUE(Eval("decided[1]").AsBool());
    // A failing script callback is logged; the tap still reaches the list.
    int listUps = 0;
    // The script's onPointerUp raises an error on purpose. The list's own handler has to count 1
    // all the same, which proves that the error stays inside the callback and does not stop the
    // event from being passed on.
    scroll->onPointerUp = [&] { ++listUps; };
    locked->OnPointerDown(e);
    locked->OnPointerUp(e);
    EXPECT_EQ(Eval("taps").AsInteger(), 1);
    EXPECT_EQ(listUps, 1);
}

TEST_F(HomeWidgetsScripts, TheBoardGamesScriptsJumpTheCatAndOpenTheFund) {
    engine::GameObject* catObj = Make("Cat");
    auto* cat = catObj->AddComponent<MonopolyPieceCatCom>();
    cat->piece = Make("piece", catObj->transform());
    engine::GameObject* fundObj = Make("Fund");
    engine::GameObject* bubble = Make("bubble", fundObj->transform());
    auto* fund = fundObj->AddComponent<MonopolyFundCom>();
    fund->bubbleAni = bubble->AddComponent<engine::Animation>();
    fund->numText = Make("num", bubble->transform())->AddComponent<engine::Text>();
    fund->descText = Make("desc", bubble->transform())->AddComponent<engine::Text>();
    Set("catObj", catObj);
    Set("fundObj", fundObj);
    entry->Env().DoString(
        "cat = CS.MonopolyPieceCatCom.Get(catObj)\n"
        "cat:PlayJump({x = 1, y = 0, z = 2}, 2)\n"
        "jump = cat:GetPieceJumpTime()\n"
        "fund = CS.MonopolyFundCom.Get(fundObj)\n"
        "fund:ShowBubbleOpenAni(10, 70, false)\n");
    // The jump time is read by the script right after PlayJump, before a frame has run, so it does
    // not depend on the animation's progress.
    EXPECT_NEAR(Eval("jump").AsNumber(), 0.266666, 1e-5);
    // Sixty frames of 1/60 make one second, well past the jump of 0.266666. The cat must have
    // landed on the z of 2 it was sent to, and the fund's number must show its end value of 70,
    // not the 10 it started from.
    engine::FrameDriver::RunFrames(60, 1.0f / 60);
    EXPECT_EQ(cat->oldDir, PieceDir::DIR_RIGHT);
    // The 2 passed to PlayJump is DIR_RIGHT on the C++ side, and Lua reads the enum back as the
    // plain integer 2.
    EXPECT_EQ(Eval("cat.oldDir").AsInteger(), 2);
    EXPECT_NEAR(catObj->transform()->position().z, 2.0f, 1e-4);
    EXPECT_EQ(fund->numText->text, "70");
    // Here the write goes the other way, from a Lua assignment to the C++ field, with a negative
    // value to show that the sign survives.
    entry->Env().DoString("cat.turnDegree = -45");
    EXPECT_FLOAT_EQ(cat->turnDegree, -45);
}

// A board template sets its components' clips, timings, facings, sprites and
// parts; the scripts read each of them back.
TEST_F(HomeWidgetsScripts, ABoardTemplateSetsItsComponentsAndTheScriptsReadThem) {
    // Each sprite is named after the path asked for, so the checks can tell the battery's gray
    // sprite from its light one by name without loading a picture.
    engine::TreeSprites::Install([](std::string_view name) { return std::make_shared<const engine::Sprite>(std::string(name)); });
    // References to parts are written as paths from the board, such as "Cat/piece" for the child
    // of Cat. Some fields are left out deliberately, among them catIdle, dirDownAngles and
    // shadowAni, so that the checks can also see the defaults survive next to the values that were
    // set.
    auto tree = nlohmann::json::parse(R"({"name": "Board", "children": [
        {"name": "Cat", "components": ["MonopolyPieceCatCom"],
         "fields": {"MonopolyPieceCatCom": {"PieceJumpTime": 0.3, "catJump": "jumpB", "shadowTread": "treadB",
                                            "dirLeftAngles": 200, "pieceAni": "Cat/piece", "piece": "Cat/piece"}},
         "children": [{"name": "piece", "components": ["Animation"]}]},
        {"name": "Square", "components": ["MonopolyGridCom"],
         "fields": {"MonopolyGridCom": {"gridDir": 2, "TextCom": "Square/texts"}},
         "children": [{"name": "texts", "components": ["MonopolyGridTextCom"]}]},
        {"name": "Battery", "components": ["MonopolyBatteryCom"],
         "fields": {"MonopolyBatteryCom": {"graySprite": "Board/Gray", "lightSprite": "Board/Light", "particle": "Battery/spark"}},
         "children": [{"name": "spark", "components": ["ParticleSystem"]}]},
        {"name": "Friend", "components": ["MonopolyFriendPieceCom"],
         "fields": {"MonopolyFriendPieceCom": {"headRender": "Friend/head", "bgRender": "Friend/head", "spriteMask": "Friend/mask"}},
         "children": [{"name": "head", "components": ["SpriteRenderer"]}, {"name": "mask", "components": ["SpriteMask"]}]},
        {"name": "Shield", "components": ["MonopolyShieldCom"], "fields": {"MonopolyShieldCom": {"shieldAppear": "upB"}}},
        {"name": "Cash", "components": ["MonopolyCatchCashItem"], "fields": {"MonopolyCatchCashItem": {"_color": 3, "tag": 8}}}]})");
    // The template leans on these engine kinds for its children. Asking for them first names the
    // missing one directly, instead of leaving a less clear failure in the tree checks.
    for (const char* kind : {"Animation", "ParticleSystem", "SpriteRenderer", "SpriteMask"})
        ASSERT_TRUE(engine::ComponentRegistry::Has(kind)) << kind;
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    // Problems with the fields are collected in a list rather than thrown. The message with
    // errors[0] is evaluated just when the assertion fails, and then the list has an entry.
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    engine::GameObject* board = engine::BuildObjectTree(tree, nullptr);
    // Adding the board to the made objects leaves its destruction to DestroyMade in TearDown.
    made.push_back(board);
    // The sprite source is shared by the process and is needed just while the tree is built, so it
    // is taken out before the scripts run.
    engine::TreeSprites::Install(nullptr);
    auto child = [&](const char* name) { return board->transform()->Find(name)->gameObject(); };
    Set("catObj", child("Cat"));
    Set("squareObj", child("Square"));
    Set("batteryObj", child("Battery"));
    Set("friendObj", child("Friend"));
    Set("shieldObj", child("Shield"));
    Set("cashObj", child("Cash"));
    entry->Env().DoString(
        "cat = CS.MonopolyPieceCatCom.Get(catObj)\n"
        "square = CS.MonopolyGridCom.Get(squareObj)\n"
        "battery = CS.MonopolyBatteryCom.Get(batteryObj)\n"
        "friend = CS.MonopolyFriendPieceCom.Get(friendObj)\n"
        "shield = CS.MonopolyShieldCom.Get(shieldObj)\n"
        "cash = CS.MonopolyCatchCashItem.Get(cashObj)\n");
    // Each a Lua condition on what the template set (or the default it kept).
    const char* const checks[] = {
        "math.abs(cat.PieceJumpTime - 0.3) < 1e-6",
        "cat.catJump == 'jumpB' and cat.catIdle == 'catIdle' and cat.shadowTread == 'treadB'",
        "cat.dirLeftAngles == 200 and cat.dirDownAngles == 135",
        "cat.pieceAni ~= nil and cat.shadowAni == nil",
        "math.abs(cat:GetPieceJumpTime() - 0.366666) < 1e-5",
        "square:GetDir() == 2 and square.gridDir == 2",
        "square.TextCom ~= nil and square.customSize[1] == 0",
        "battery.lightSprite.name == 'Board/Light' and battery.graySprite.name == 'Board/Gray'",
        "battery.particle ~= nil and #battery.batteries == 0",
        "friend.headRender ~= nil and friend.bgRender ~= nil and friend.spriteMask ~= nil",
        "shield.shieldAppear == 'upB' and shield.shieldDisappear == 'shieldDisappear'",
        "cash._color == 3 and cash.tag == 8 and #cash.greens == 0",
    };
    // The condition is its own failure message, so a failing line shows which one broke. One
    // number to follow: the template's PieceJumpTime of 0.3 comes back from GetPieceJumpTime as
    // 0.366666, which is 0.066666 more than the field.
    for (const char* check : checks) EXPECT_TRUE(Eval(check).AsBool()) << check;
}

// The screens' and the board's templates name the widgets as kinds.
TEST_F(HomeWidgetsScripts, TheWidgetsAreKindsAndTheEntryReportsThem) {
    engine::GameObject* go = Make("Widgets");
    for (const char* kind : {"FarmingView", "FarmSeedItem", "FarmLockedSeedItem", "FarmHarvestItem", "WarehouseHud",
                             "StorageItem", "ExtendProgressItem", "FishingProbBubble", "MonopolyPieceCatCom",
                             "MonopolyFundCom", "MonopolyShieldCom", "CircleLayoutGroup", "MonopolyCatchCashItem"}) {
        // Adding by name and asking the new component for its kind covers both directions. A kind
        // registered with the wrong class name would pass the first check and fail the second.
        engine::Component* c = engine::ComponentRegistry::Add(go, kind);
        ASSERT_NE(c, nullptr) << kind;
        EXPECT_EQ(engine::ComponentRegistry::KindOf(*c), kind);
    }
    for (const auto& item : entry->Wiring().items) {
        // The entry's report also carries items that this install does not set, so just the two
        // hooks it is responsible for are judged.
        if (item.name == "HomeEntry.ScreenBindings" || item.name == "SceneDrawPartsMaker") {
            EXPECT_TRUE(item.set) << item.name;
        }
    }
}

// The sample home entered through the home entry with the widgets' install:
// its scenes draw foundations and outline a tapped building until a camera
// drag (event 12108) ends the selection.
class HomeWidgetsScene : public entry_testing::EnteredHomeTest {
protected:
    void SetUp() override {
        // The maker has to be set before the base class enters the home, because the scenes get
        // their draw parts from it. TearDown runs the other way round and removes the maker after
        // the home is gone.
        HomeWidgetsEntry::Install();
        EnteredHomeTest::SetUp();
    }
    void TearDown() override {
        EnteredHomeTest::TearDown();
        HomeWidgetsEntry::Uninstall();
        IsoWorldRecorder::SetEnabled(false);
    }
    // The shown buildings of the main world with their objects loaded.
    std::vector<InstanceObject*> ShownBuildings() {
        std::vector<InstanceObject*> found;
        main->DynamicWorld()->Renderer()->BuildingObjectGroups()->GetInstanceObjFoundation().ForEachActivated(
            [&](uint64_t, InstanceObject* o) {
                // An activated entry can still be without its loaded object. Such entries are
                // skipped, because the tests go on to use Instance() and its transform.
                if (o != nullptr && o->Instance() != nullptr) found.push_back(o);
            });
        return found;
    }
    InstanceObject* ShownBuilding() {
        const std::vector<InstanceObject*> found = ShownBuildings();
        // Null means that nothing is shown yet, which lets the tests poll this from Pump until a
        // building has loaded.
        return found.empty() ? nullptr : found.front();
    }
    // A progress widget with its accelerate button under a canvas of its own,
    // set over the building by the scripts.
    struct Progress {
        engine::GameObject* canvas;
        engine::RectTransform* canvasRect;
        engine::RectTransform* rect;
        engine::RectTransform* button;
        ExtendProgressItem* item;
    };
    Progress ProgressOver(InstanceObject* building) {
        Progress p{};
        p.canvas = engine::GameObject::Create("Canvas");
        p.canvas->AddComponent<engine::Canvas>();
        p.canvasRect = p.canvas->AddComponent<engine::RectTransform>();
        auto ui = [&](const char* name) {
            engine::GameObject* go = engine::GameObject::Create(name);
            go->transform()->SetParent(p.canvas->transform());
            return go->AddComponent<engine::RectTransform>();
        };
        p.rect = ui("Progress");
        p.button = ui("Accelerate");
        p.item = p.rect->gameObject()->AddComponent<ExtendProgressItem>();
        // The button is handed over before the target is set, so that the widget already knows
        // both parts when the target gives it its place.
        p.item->SetAccelerateBtnRectTransform(p.button);
        // The globals item and building are overwritten by every call. A test that makes two
        // widgets must copy the first building to another name if it wants to use that handle
        // later.
        entry->Env().Global().Set(std::string("item"), p.item);
        entry->Env().Global().Set(std::string("building"), building);
        entry->Env().DoString("CS.ExtendProgressItem.Get(item.gameObject).TargetObj = building");
        return p;
    }
};

// The outline is started again before each of the three ways to end it: the cancel event, the
// scene controller called from Lua, and a field losing its selection. Each start is checked, so
// that a later inactive outline cannot be one that never came up.
TEST_F(HomeWidgetsScene, ACameraDragEndsTheTappedBuildingsOutline) {
    Enter();
    ASSERT_TRUE(Ready(main));
    ASSERT_NE(main->BuildingOutLine(), nullptr);
    EXPECT_TRUE(main->DynamicWorld()->Renderer()->FoundationReady());
    InstanceObject* building = nullptr;
    ASSERT_TRUE(Pump([&] { return (building = ShownBuilding()) != nullptr; }));
    // Something to outline on the plain template.
    {
        engine::GameObject* look = engine::GameObject::Create("look");
        look->transform()->SetParent(building->Instance()->transform());
        look->AddComponent<engine::SpriteRenderer>();
    }
    // The tap router's outline goes to the scene's.
    SceneFuncObjClickScene clicks(Manager(), main);
    clicks.ReloadBuildingOutLine(*building);
    EXPECT_TRUE(main->BuildingOutLine()->BuildingOutLineActive());
    Core::Event::EventManager::Instance()->DispatchEvent(
        static_cast<uint32_t>(Core::Event::GameEventDef::CancelBuildingSelect));
    EXPECT_FALSE(main->BuildingOutLine()->BuildingOutLineActive());
    // The scripts end it through the scene controller too.
    clicks.ReloadBuildingOutLine(*building);
    ASSERT_TRUE(main->BuildingOutLine()->BuildingOutLineActive());
    entry->Env().DoString("CS.SceneWorldManager.Instance.SceneWorldController:BuildingOutLineDispose()");
    EXPECT_FALSE(main->BuildingOutLine()->BuildingOutLineActive());
    // A tapped field that the scripts then unselect ends it through the game's feature host.
    Field* field = nullptr;
    // The search looks through the build objects in the area given by 0, 0, 64, 64 and keeps
    // production buildings of the field type whose Field is loaded. It is repeated under Pump
    // because the field's data and its object may arrive some frames after the scene is ready.
    ASSERT_TRUE(Pump([&] {
        for (const InstanceObjData& b : main->DynamicWorldOperator()->QueryArea(ObjectBlockType::Build, {0, 0, 64, 64}))
            if (const FuncUnpackData f = Utility::UnpackFuncId(b.data.funcInstanceId, FuncUnpackMode::All);
                f.type == FuncBuildType::Production && f.funcType == ProductionBuildType::Field)
                if (Field* found = FarmingUtils::GetFieldByFuncInstanceId(b.data.funcInstanceId); found && found->Loaded())
                    field = found;
        return field != nullptr;
    }));
    field->OnClick();
    ASSERT_TRUE(field->IsSelect());
    clicks.ReloadBuildingOutLine(*building);
    ASSERT_TRUE(main->BuildingOutLine()->BuildingOutLineActive());
    // Selecting id 0 clears the field's selection. The change is awaited with Pump instead of
    // being read at once, and the outline is checked after the field itself reports that it is
    // unselected.
    IHomeFeatureHost::Current().FieldDataManager(false)->SetCurSelectFieldId(0);
    ASSERT_TRUE(Pump([&] { return !field->IsSelect(); }));
    EXPECT_FALSE(main->BuildingOutLine()->BuildingOutLineActive());
}

// The plates and the edit pad's tiles are one mesh, the scene's; the pad's
// tiles and arrows are textured (the fixture has no edit-mode asset: the
// plain names).
TEST_F(HomeWidgetsScene, ThePlatesAndTheEditPadShareTheScenesFoundationMesh) {
    Enter();
    ASSERT_TRUE(Ready(main));
    // The cast succeeds just when the scene's parts came from the maker that Install set, so it
    // checks the hook as well as giving access to the concrete class.
    auto* parts = dynamic_cast<HomeSceneDrawParts*>(main->BuildingOutLine());
    ASSERT_NE(parts, nullptr);
    // Without this check the comparisons below could pass by comparing null with null.
    ASSERT_NE(main->FoundationMesh(), nullptr);
    EXPECT_EQ(parts->Foundation().FoundationMesh(), main->FoundationMesh());
    IsoEditController* edit = entry->AddEditController(*controller, *main);
    EXPECT_EQ(edit->BottomPad().TemplateMesh(), main->FoundationMesh());
    ASSERT_NE(edit->BottomPad().TileMaterial().mainTexture, nullptr);
    EXPECT_EQ(edit->BottomPad().TileMaterial().mainTexture->name(), "BottomPad");
    ASSERT_NE(edit->BottomPad().ArrowMaterial().mainTexture, nullptr);
    EXPECT_EQ(edit->BottomPad().ArrowMaterial().mainTexture->name(), "Arrow");
    // The edit controller was added by the test and is removed here, while the scene it works on
    // still stands.
    engine::Object::DestroyImmediate(edit);
}

// A progress widget over a building stands at its accelerate button and is
// put back there every frame, the button's own widget with it.
TEST_F(HomeWidgetsScene, AProgressWidgetFollowsItsBuildingsAccelerateButtonEachFrame) {
    Enter();
    ASSERT_TRUE(Ready(main));
    InstanceObject* building = nullptr;
    ASSERT_TRUE(Pump([&] { return (building = ShownBuilding()) != nullptr; }));
    const Progress progress = ProgressOver(building);
    engine::RectTransform* const canvasRect = progress.canvasRect;
    engine::RectTransform* const itemRect = progress.rect;
    engine::RectTransform* const button = progress.button;
    ExtendProgressItem* const item = progress.item;
    ASSERT_EQ(item->TargetObj(), building);
    // The expected point is worked out afresh at each call, along the path from building to screen
    // point to a point local to the canvas, so it follows the camera as it is at that moment.
    auto expected = [&] {
        const engine::Vector3 screen = FarmingUtils::GetAccelerateBtnScreenPos(*building);
        return FarmingUtils::ScreenPointToLocalPointInRectangle(canvasRect, {screen.x, screen.y});
    };
    // No frame has run since the target was set, so this reads the position given by the
    // assignment itself, not by a later update.
    const engine::Vector2 first = itemRect->anchoredPosition;
    EXPECT_TRUE(first.x != 0 || first.y != 0);  // a real point, not the no-camera answer
    EXPECT_FLOAT_EQ(first.x, expected().x);
    EXPECT_FLOAT_EQ(first.y, expected().y);

    // Pushed off between frames, both are back over the button at the next.
    itemRect->anchoredPosition = button->anchoredPosition = {-999, -999};
    Step();
    for (const engine::RectTransform* r : {itemRect, button}) {
        EXPECT_FLOAT_EQ(r->anchoredPosition.x, first.x);
        EXPECT_FLOAT_EQ(r->anchoredPosition.y, first.y);
    }
    // Without a target it stays where it was put.
    item->TargetObj(nullptr);
    itemRect->anchoredPosition = {-999, -999};
    Step();
    EXPECT_FLOAT_EQ(itemRect->anchoredPosition.x, -999);
    engine::Object::DestroyImmediate(progress.canvas);
}

// A building that leaves the world (removed by an edit, or the world gone)
// drops out of its progress widget at once: the widget stays where it stood
// and hands the scripts nil, rather than reading the object the world reset
// or freed, and a script's old handle to it is refused. A widget over a
// building that stays goes on following it.
TEST_F(HomeWidgetsScene, AProgressWidgetDropsABuildingThatLeftTheWorldAndStaysPut) {
    Enter();
    ASSERT_TRUE(Ready(main));
    std::vector<InstanceObject*> shown;
    // Two buildings are needed, one to remove and one to keep, so that the test can tell a widget
    // that lost its target from an update that stopped for all widgets.
    ASSERT_TRUE(Pump([&] { return (shown = ShownBuildings()).size() >= 2; }));
    InstanceObject* removed = shown[0];
    InstanceObject* kept = shown[1];
    const Progress overRemoved = ProgressOver(removed);
    // The next ProgressOver call replaces the global building, so the handle to the first one is
    // saved under its own name for the attempt further down.
    entry->Env().DoString("removedHandle = building");
    const Progress overKept = ProgressOver(kept);
    ASSERT_EQ(overRemoved.item->TargetObj(), removed);
    const engine::Vector2 keptAt = overKept.rect->anchoredPosition;
    auto pushOff = [](const Progress& p) { p.rect->anchoredPosition = p.button->anchoredPosition = {-999, -999}; };
    auto stayedPut = [](const Progress& p) {
        for (const engine::RectTransform* r : {p.rect, p.button}) {
            EXPECT_FLOAT_EQ(r->anchoredPosition.x, -999);
            EXPECT_FLOAT_EQ(r->anchoredPosition.y, -999);
        }
    };

    // Removed by an edit: the world hands the object back to its pool.
    const InstanceObjData record = removed->Data();
    const StreamingDataOperator<uint64_t, InstanceObject>& streamed =
        main->DynamicWorld()->Renderer()->BuildingObjectGroups()->Streaming();
    // The delete request is built from the record copied beforehand, not from the object, whose
    // data may be reset once the world takes it back.
    main->DynamicWorldOperator()->SubmitModifyData(ModifyData::GenerateDeleteData(
        ObjectBlockType::Build, record.data.objectId, record.instanceId, record.data.aabb, 0));
    // Removal takes effect over the following frames. Waiting until the streaming no longer knows
    // the instance id makes sure the object has really left before the widgets are examined.
    ASSERT_TRUE(Pump([&] { return streamed.GetAny(record.instanceId) == nullptr; }));
    // Both widgets are pushed to the same far point and given one frame. The one over the removed
    // building must still be at -999, while the other must be back at keptAt.
    pushOff(overRemoved);
    pushOff(overKept);
    Step();
    EXPECT_EQ(overRemoved.item->TargetObj(), nullptr);
    stayedPut(overRemoved);
    entry->Env().Global().Set(std::string("item"), overRemoved.item);
    // The script's view is checked apart from the C++ one, because the binding has to turn the
    // dropped target into nil instead of wrapping a stale pointer.
    EXPECT_TRUE(entry->Env().DoString("return CS.ExtendProgressItem.Get(item.gameObject).TargetObj == nil").at(0).AsBool());
    // A handle the script kept is refused, not set over the widget again.
    EXPECT_FALSE(entry->Env()
                     .DoString("return pcall(function() CS.ExtendProgressItem.Get(item.gameObject).TargetObj = removedHandle end)")
                     .at(0)
                     .AsBool());
    EXPECT_EQ(overRemoved.item->TargetObj(), nullptr);
    ASSERT_EQ(overKept.item->TargetObj(), kept);
    EXPECT_FLOAT_EQ(overKept.rect->anchoredPosition.x, keptAt.x);
    EXPECT_FLOAT_EQ(overKept.rect->anchoredPosition.y, keptAt.y);

    // The world goes with the widget still up.
    DestroyScene();
    pushOff(overKept);
    Step();
    EXPECT_EQ(overKept.item->TargetObj(), nullptr);
    stayedPut(overKept);
    for (const Progress& p : {overRemoved, overKept}) engine::Object::DestroyImmediate(p.canvas);
}

// A storage cell set to the scripts' edit mode takes the shown home's
// controller, and nil takes it back.
TEST_F(HomeWidgetsScene, AStorageCellTakesTheShownHomesEditController) {
    // The script assigns CS.IsoEditController, and the cell must end up with the very controller
    // added here, which is why the pointers are compared. The 5 and 2 given to SetIds come back as
    // the second id and the create number.
    Enter();
    ASSERT_TRUE(Ready(main));
    IsoEditController* edit = entry->AddEditController(*controller, *main);
    ASSERT_NE(edit, nullptr);
    engine::GameObject* go = engine::GameObject::Create("Cell");
    go->AddComponent<engine::RectTransform>();
    auto* cell = go->AddComponent<StorageItem>();
    entry->Env().Global().Set(std::string("cellObj"), go);
    entry->Env().DoString(
        "cell = CS.StorageItem.Get(cellObj)\n"
        "cell:SetIds(110010000100000000, 5, 2)\n"
        "cell.IsoEditController = CS.IsoEditController\n");
    EXPECT_EQ(cell->IsoEditController(), edit);
    EXPECT_EQ(cell->Ids().second, 5u);
    EXPECT_EQ(cell->CreateNum(), 2);
    // Assigning nil has to arrive as a null pointer, so a script can detach the cell from the
    // controller without destroying either of them.
    entry->Env().DoString("cell.IsoEditController = nil");
    EXPECT_EQ(cell->IsoEditController(), nullptr);
    engine::Object::DestroyImmediate(go);
}

}  // namespace
}  // namespace home
