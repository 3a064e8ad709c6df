/*
 * Drives the whole switcher from the outside: tests move the camera or call a switch, run a fixed
 * step, and read the effects from recorded script calls, recorded events and the positions of the
 * worlds. A switch stays open until SwitchWorldEnd is dispatched, and views are not checked
 * meanwhile, so most tests send that event by hand between two moves. Each switch also shifts
 * world space, so tests look positions up again with Origin instead of reusing the configured
 * ones. The last test repeats much of this through the script bindings.
 */
#include "storyworld/world/virtual_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "content/modules/ab_dlc_manager.h"
#include "content/modules/testing/dlc_fixture.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "runtime/input/gesture.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/camera/home_touch.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/runtime_bindings.h"
#include "storyworld/world/virtual_world_lua.h"
#include "tables/function_unlock.h"
#include "tables/table_samples.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "runtime/core/singleton.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {

using AssetBundleMgr::AbDlcManager;
using Core::Event::EventManager;
using Core::Event::GameEventDef;
using engine::Vector2;
using engine::Vector3;

// The corners run counter-clockwise from the lower left around y 0. Square(100, 50) spans x 50 to
// 150 and y -50 to 50.
std::vector<Vector2> Square(float cx, float half) {
    return {{cx - half, -half}, {cx + half, -half}, {cx + half, half}, {cx - half, half}};
}

// The HUD outline is half as wide as the load outline: World(2, 100) loads from x 50 to 150 but
// shows its HUD from 75 to 125. Origins 100 apart make neighbours touch without overlapping.
VirtualWorldConfig World(int32_t id, float x, float half = 50) {
    VirtualWorldConfig c;
    c.worldId = id;
    c.worldPosition = {x, 0, 0};
    c.vectors = Square(x, half);
    c.uiVectors = Square(x, half / 2);
    return c;
}

// Lua side: the scene loader module records the worlds it is asked for; the
// "VirtualWorld" global records the new-home entries.
constexpr const char* kScripts = R"(
calls = {}
package.preload['Home.Lua.HomeSceneLoader'] = function()
  local L = {}
  L.__index = L
  function L.new(params) return setmetatable({ id = params.worldId }, L) end
  function L:switchWorld() calls[#calls + 1] = 'load ' .. self.id end
  return L
end
VirtualWorld = {}
function VirtualWorld:EnterIsometricScene(friend, room, done)
  calls[#calls + 1] = 'enter ' .. friend .. ' ' .. room
  if done then done() end
end
_G.VirtualWorldSceneLoader = {}
function _G.VirtualWorldSceneLoader:InitUIAfterSwitchWorld() calls[#calls + 1] = 'hud' end
)";

// Five worlds in a row along x, with the switcher started and world 1 counted as loaded. In order
// of x they are 1, 2, 3, 100 and 4, which differs from the order of the configuration list. Worlds
// 2, 3, 4 and 100 have a cloud entry; world 1 has none. The services answer synchronously, so the
// effects of a step can be read right after it.
class SwitcherTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        // The versions live in a shared instance, so they are cleared here and again in TearDown
        // to keep one test's modules out of the next.
        AssetBundleMgr::DlcVersions::Instance().Clear();
        AbDlcManager::SetHooks({});
        dlc = std::make_unique<AbDlcManager>();
        std::string error;
        ASSERT_TRUE(dlc->LoadDLCData(dlc_testing::ModuleTable({{"W2A0"}, {"W4A0"}, {"IsoHomeBasePack"}, {"FS2"}}), &error)) << error;
        dlc->InitFilePathDLCMap();
        ASSERT_TRUE(dlc->InitAreaDownloaded());
        dlc->Initialize();
        // "W3A0" is not listed: world 3 counts as not downloaded.
        lua.DoString(kScripts);

        auto* camGo = engine::GameObject::Create("HomeCamera");
        camera = camGo->AddComponent<engine::Camera>();
        camera->orthographicSize = 4;
        // The bounds reach well past all five worlds. They live in world space and shift with it:
        // a first switch to world 2 turns -1000 into -1100.
        controller = camGo->AddComponent<BaseCameraController>();
        controller->leftBottom = {-1000, -1000};
        controller->rightTop = {1000, 1000};

        cloudRoot = engine::GameObject::Create("CloudRoot");
        // The clouds' sub worlds hang under the root before StartUp runs, because the template
        // service below hands that same root over as soon as it is asked.
        for (const char* name : {"SubWorld2", "SubWorld3", "SubWorld4", "NewHome"}) {
            auto* go = engine::GameObject::Create(name);
            go->transform()->SetParent(cloudRoot->transform());
            go->AddComponent<SubWorld>();
        }

        auto* go = engine::GameObject::Create("VirtualWorld");
        vw = go->AddComponent<VirtualWorld>();
        vw->_worldConfigs = {World(1, 0), World(2, 100), World(3, 200), World(4, 400), World(100, 300)};
        vw->cloudSetting.cloudSubWorlds = {{2}, {3}, {4}, {100}};
        vw->homeCamera = camera;
        vw->_baseCameraController = controller;
        vw->services.lua = &lua;
        vw->services.dlc = dlc.get();
        // Texts come out as their id followed by the arguments, so a tip shows exactly what was
        // asked for: id 4765 with arguments -1 and T4440 reads T4765|-1|T4440.
        vw->services.uiText = [](int32_t id, const std::vector<std::string>& args) {
            std::string s = "T" + std::to_string(id);
            for (const auto& a : args) s += "|" + a;
            return s;
        };
        vw->services.instantiateTemplate = [this](const std::string& key, std::function<void(engine::GameObject*)> done) {
            requested.push_back(key);
            done(key == "CloudRoot.prefab" ? cloudRoot : nullptr);  // the shared objects are missing
        };
        // The observers are registered after the start, so events of the start itself are not
        // recorded.
        vw->StartUp();
        for (uint32_t id : {GameEventDef::ShowTipText, GameEventDef::HUDShow, GameEventDef::HUDHide, GameEventDef::HideTipText})
            observers.push_back(EventManager::Instance()->RegisterObserver(id, [this](Core::Event::GameEvent& e) {
                // An event is recorded as its id, and a tip also with its text and the word keep
                // when its fourth value is true. In the expected strings 1031 is a tip shown, 1036
                // a tip hidden, 1034 the HUD shown and 1035 the HUD hidden. The casts throw when
                // the tip's first value is not a string or its fourth not a bool.
                std::string s = std::to_string(e.ID());
                if (e.ID() == GameEventDef::ShowTipText) s += " " + std::any_cast<std::string>(e.Data()[0]) + (std::any_cast<bool>(e.Data()[3]) ? " keep" : "");
                events.push_back(s);
            }));
        // The first offset is applied here, once for each test; a later test sends the event again
        // to show that nothing moves.
        EventManager::Instance()->DispatchEvent(GameEventDef::InitWorldOffset);
    }
    // The observers go first because their callbacks hold this fixture. The module manager goes
    // after the engine objects, since the switcher keeps a plain pointer to it.
    void TearDown() override {
        for (uint32_t o : observers) EventManager::Instance()->UnRegisterObserver(o);
        engine::Tweening::KillAll();
        EngineTest::TearDown();
        dlc.reset();
        AssetBundleMgr::DlcVersions::Instance().Clear();
    }
    // One fixed step is what makes the switcher check the view, so a switch or a refusal has
    // happened by the time this returns.
    void LookAt(float x) {
        controller->SetCameraPosition({x, 0, 0});
        vw->FixedStep();
    }
    // Takes the recorded script calls and empties the list, so the next call sees only what came
    // later. The calls are joined with commas and split again here, which works because no
    // recorded entry contains one: "load 2,hud" gives two entries, and an empty text gives none.
    std::vector<std::string> LuaCalls() {
        std::vector<std::string> out;
        auto r = lua.DoString("return table.concat(calls, ',')");
        std::string all = r[0].AsString();
        lua.DoString("calls = {}");
        size_t start = 0;
        while (!all.empty() && start <= all.size()) {
            size_t comma = all.find(',', start);
            // For the last entry comma is npos, and substr cuts the oversized count down to the
            // rest of the text.
            out.push_back(all.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return out;
    }
    // The id has to be configured, since the result of Config is used without a check.
    float Origin(int32_t id) const { return vw->Config(id)->worldPosition.x; }

    std::unique_ptr<AbDlcManager> dlc;
    Lua::Env lua;
    engine::Camera* camera = nullptr;
    BaseCameraController* controller = nullptr;
    engine::GameObject* cloudRoot = nullptr;
    VirtualWorld* vw = nullptr;
    std::vector<uint32_t> observers;
    std::vector<std::string> events;
    std::vector<std::string> requested;
};

// X 90 lies in world 2's outline (50 to 150) and outside world 1's (-50 to 50), so one step is
// enough to start the switch.
TEST_F(SwitcherTest, PanningIntoAWorldLoadsItThroughLuaAndShiftsEveryWorldIntoTheOldPlace) {
    LookAt(90);
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"load 2"});
    EXPECT_TRUE(vw->GetHomeTouch()->enabled());
    EXPECT_EQ(vw->LoadedWorldId(), 2);
    EXPECT_FALSE(vw->IsSwitchWorldEnd());
    // Shift by origin(1) - origin(2) = (-100, 0): world 2 stands where world 1 stood.
    EXPECT_EQ(Origin(2), 0);
    EXPECT_EQ(Origin(3), 100);
    // Whatever lives in world space takes the same shift of -100: world 3's left edge goes from
    // 150 to 50, the camera from 90 to -10, the left bound from -1000 to -1100 and the cloud root
    // from 0 to -100. The view therefore still shows the same spot.
    EXPECT_EQ(vw->GetVerticesByWorldId(3)->front().x, 50);
    EXPECT_EQ(camera->transform()->position().x, -10);
    EXPECT_EQ(controller->leftBottom.x, -1100);
    EXPECT_EQ(cloudRoot->transform()->position().x, -100);
    EXPECT_TRUE(vw->cloudSetting.SubWorldIsReady(2));
    EXPECT_EQ(requested, (std::vector<std::string>{"CloudRoot.prefab", "VirtualWorldPublic.prefab"}));
    EXPECT_TRUE(log_.Contains("\"VirtualWorldPublic\" could not be loaded"));

    // A glide running across a switch keeps its end in the shifted space.
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    Core::TouchSystem::Gesture drag;
    drag.fingerCount = 1;
    drag.deltaPosition = {-5, 0};
    engine::Vector3 end;
    // The end of the glide is reported in the space that holds before the next switch, which is
    // why 100 is added to it below.
    controller->AddOnDragEndDelegate([&](engine::Vector3 v) { end = v; });
    controller->On_DragEnd(drag);
    // One step puts the glide in motion, so that the switch meets it halfway and has to move its
    // target as well as the camera.
    controller->FixedStep(0.02f, 0.02f);
    vw->ForceSwitchWorld(1);  // world 1 back at 0: everything moves by +100
    // 120 steps of 0.02 make 2.4 seconds, enough for the glide to come to rest.
    for (int i = 0; i < 120; ++i) controller->FixedStep(0.02f, 0.02f);
    EXPECT_NEAR(camera->transform()->position().x, end.x + 100, 1e-3);
    LuaCalls();

    LookAt(120);  // mid-switch: nothing is checked
    EXPECT_TRUE(LuaCalls().empty());
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    EXPECT_TRUE(vw->IsSwitchWorldEnd());
    EXPECT_FALSE(vw->canSetMerinPos());
}

// The tip depends on the world of the current main task: with -100 it is text 415, with 2 it is
// text 316. The refusal itself is the same in both rounds.
TEST_F(SwitcherTest, AWorldWithoutItsModuleStaysUnderCloudsWithOneCheckUntilTheViewLeaves) {
    struct Case {
        int32_t mainTaskWorld;
        std::string tip;
    };
    for (Case c : {Case{-100, "1031 T415 keep"}, Case{2, "1031 T316 keep"}}) {
        SCOPED_TRACE(c.tip);
        vw->services.currentMainTaskWorldId = [c] { return c.mainTaskWorld; };
        vw->cloudSetting.ResetFadingState();
        events.clear();
        LookAt(200);
        EXPECT_EQ(events, std::vector<std::string>{c.tip});
        EXPECT_EQ(vw->LoadedWorldId(), 1);
        // A refused switch is over at once and needs no SwitchWorldEnd. Nothing has shifted
        // either, so world 3 still stands at 200.
        EXPECT_TRUE(vw->IsSwitchWorldEnd());
        EXPECT_FALSE(vw->cloudSetting.SubWorldIsReady(3));
        EXPECT_TRUE(LuaCalls().empty());
        EXPECT_EQ(Origin(3), 200);
        LookAt(210);  // staying: refused at once, no second check, no tip
        EXPECT_EQ(events.size(), 1u);
        LookAt(0);  // back home: the tip goes
        EXPECT_EQ(events.back(), "1036");
    }
    // Another world's polygon checks again.
    vw->services.currentMainTaskWorldId = nullptr;
    // World 3 is refused first and the view then goes straight to the new home, without a stop at
    // home in between: a refusal holds for its own world only. The entry carries the default
    // friend 0 and room -1.
    LookAt(200);
    LookAt(300);
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"enter 0 -1"});
}

// World 1 has no cloud entry: looking at it once it is loaded shows the HUD.
TEST_F(SwitcherTest, AWorldNoCloudCoversShowsTheHudInItsView) {
    ASSERT_EQ(vw->cloudSetting.Entry(1), nullptr);
    // Forcing the world that is already loaded still opens a switch, and the view is checked again
    // only after the event below closes it.
    vw->ForceSwitchWorld(1);
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    ASSERT_EQ(vw->LoadedWorldId(), 1);
    ASSERT_TRUE(vw->IsSwitchWorldEnd());
    events.clear();
    LookAt(5);
    EXPECT_EQ(events, std::vector<std::string>{"1034"});
    LookAt(6);
    EXPECT_EQ(events.size(), 1u) << "shown once";
}

// The HUD follows the loaded world's own HUD outline, wherever the load
// outlines lie: hidden inside its load outline past the HUD one, shown again
// inside, and shown where only its HUD outline reaches.
TEST_F(SwitcherTest, TheHudFollowsTheLoadedWorldsHudOutline) {
    // The load outline is a square of 50 to each side, while the HUD outline is 25 wide to each
    // side but reaches up to y 90. So (40, 0) lies in the load outline only, (5, 70) in the HUD
    // outline only, and (5, 0) in both.
    vw->SetConfig(1, {0, 0, 0}, {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}},
                  {{-25, -25, 0}, {25, -25, 0}, {25, 90, 0}, {-25, 90, 0}});
    vw->ForceSwitchWorld(1);
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    LuaCalls();
    struct Step {
        float x, y;
        const char* event;
    };
    // Each step crosses the HUD outline, because an event is sent only on a change; two steps on
    // the same side would leave the second without one.
    for (const Step s : {Step{5, 0, "1034"}, Step{40, 0, "1035"}, Step{5, 0, "1034"}, Step{40, 0, "1035"}, Step{5, 70, "1034"}}) {
        SCOPED_TRACE(::testing::Message() << s.x << "," << s.y);
        events.clear();
        controller->SetCameraPosition({s.x, s.y, 0});
        vw->FixedStep();
        EXPECT_EQ(events, std::vector<std::string>{s.event});
    }
    EXPECT_EQ(vw->LoadedWorldId(), 1);
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"hud"}) << "no load, and the HUD set up once";
}

// A switch that fails (world 3's module is missing) leaves the player where
// they were, with the HUD back and announced.
TEST_F(SwitcherTest, AFailedSwitchShowsTheHudAgain) {
    vw->ForceSwitchWorld(1);
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    events.clear();
    LookAt(200);
    EXPECT_EQ(vw->LoadedWorldId(), 1);
    // The refusal's tip is recorded as well, so the HUD event is searched for and not compared
    // with the whole list.
    EXPECT_NE(std::find(events.begin(), events.end(), "1034"), events.end());
}

TEST_F(SwitcherTest, TheNewHomeIsEnteredThroughTheLuaObjectAndItsTipIsFormattedOnce) {
    vw->SetCameraWorld(100, 42, false, 7, nullptr);
    // The world's own position has y 0, yet the camera is placed at y 30, the height that
    // GetSubWorldPos(100, 0) also gives. That is still inside the outline, so the next step finds
    // the view in world 100 and enters it.
    EXPECT_EQ(camera->transform()->position().y, 30);
    vw->FixedStep();
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"enter 42 7"});
    // Taps are routed in the story worlds but switched off in the new home.
    EXPECT_FALSE(vw->GetHomeTouch()->enabled());
    EXPECT_EQ(vw->LoadedWorldId(), 100);
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);

    // Back in world 1, the new home turns invalid: 4765 with its two arguments, not twice.
    vw->ForceSwitchWorld(1);
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    LuaCalls();
    vw->services.newHomeErrorCode = [] { return 4765; };
    events.clear();
    // The origin is looked up after the two switches, since both have moved the worlds. The second
    // look stays inside the same outline and has to add no further tip.
    LookAt(Origin(100));
    LookAt(Origin(100) + 5);
    EXPECT_EQ(events, std::vector<std::string>{"1031 T4765|-1|T4440 keep"});
    EXPECT_EQ(vw->LoadedWorldId(), 1);
    EXPECT_FALSE(vw->cloudSetting.SubWorldIsReady(100));
    EXPECT_TRUE(LuaCalls().empty());
}

// Follows the room, the camera state and the registered controller through leaving, reloading and
// switching away. Adding the component is enough to register it with the manager, which the first
// assertion makes sure of.
TEST_F(SwitcherTest, TheNewHomeIsLeftAndReloadedThroughItsController) {
    auto& manager = *Global::Singleton::GetInstance<home::SceneWorldManager>();
    auto* root = engine::GameObject::Create("HomeScene");
    auto* home = root->AddComponent<home::SceneWorldController>();
    ASSERT_EQ(manager.GetSceneWorldController(), home);
    // Being in a room turns the camera check off; leaving has to turn it on again.
    home->Switch(3);
    EXPECT_FALSE(vw->NeedCheckCamera());
    // Puts the camera into the state that leaving must undo: bounds detection of its own and a
    // paused controller.
    controller->UseNewBoundsDetection([](Vector3 v) { return v; });
    controller->pauseCameraController();
    vw->ExitIsoWorld();
    EXPECT_EQ(home->CurRoomId(), -1);
    EXPECT_TRUE(vw->NeedCheckCamera());
    EXPECT_FALSE(controller->UseBoundsDetection());
    EXPECT_TRUE(controller->canCameraController());
    EXPECT_FALSE(home->enabled());
    EXPECT_EQ(manager.GetSceneWorldController(), home) << "leaving keeps the controller until the next switch";

    // Leaving has reset the room to -1, so a room is set again; otherwise the reset done by the
    // reload could not be seen.
    home->Switch(5);
    LuaCalls();
    // Unlike leaving, a reload drops the registered controller at once. The scripts are read after
    // the next fixed step.
    vw->ReloadIsoWorld();
    EXPECT_EQ(home->CurRoomId(), -1);
    EXPECT_EQ(manager.GetSceneWorldController(), nullptr);
    vw->FixedStep();
    const std::vector<std::string> calls = LuaCalls();
    ASSERT_FALSE(calls.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves friend and room open.
    EXPECT_EQ(calls[0].rfind("enter ", 0), 0u);

    // Any other world drops the registered controller.
    manager.SetupInterface(home);
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    vw->ForceSwitchWorld(1);
    EXPECT_EQ(manager.GetSceneWorldController(), nullptr);
    engine::Object::DestroyImmediate(root);
}

TEST_F(SwitcherTest, OverlappingPolygonsUnknownIdsAndTheFirstOffsetOnlyOnce) {
    // The outlines now overlap: world 1 spans x -50 to 50, world 2 spans 40 to 150 and world 4
    // spans 40 to 450, so x 45 lies in all three. The current world and the world to load are
    // picked by different rules, and this view tells them apart.
    vw->SetConfig(2, {100, 0, 0}, {{40, -50, 0}, {150, -50, 0}, {150, 50, 0}, {40, 50, 0}}, {});
    vw->SetConfig(4, {400, 0, 0}, {{40, -50, 0}, {450, -50, 0}, {450, 50, 0}, {40, 50, 0}}, {});
    LookAt(45);  // inside worlds 1, 2 and 4
    EXPECT_EQ(vw->GetCurrentWorldId(), 4);  // the last containing one
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"load 2"});  // the first other than the loaded one
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);

    Vector3 before = camera->transform()->position();
    // The three ways to change worlds each meet an id that is not configured; none may move the
    // camera or change the loaded world.
    vw->ForceSwitchWorld(9);
    vw->SetCurrentWorld(9);
    vw->SetCameraWorld(9, 0, false, -1, nullptr);
    EXPECT_EQ(vw->LoadedWorldId(), 2);
    EXPECT_EQ(camera->transform()->position(), before);
    EXPECT_TRUE(log_.Contains("world 9 is not configured"));
    // Unlike 9, the id -1 is accepted and leaves no world loaded, so there is no current task
    // table either.
    vw->SetCurrentWorld(-1);  // a story world switch that failed past its release
    EXPECT_EQ(vw->LoadedWorldId(), -1);
    EXPECT_EQ(vw->GetCurrentTaskTable(), nullptr);
    vw->SetCurrentWorld(2);

    float origin = Origin(1);
    EventManager::Instance()->DispatchEvent(GameEventDef::InitWorldOffset);
    EXPECT_EQ(Origin(1), origin);

    Vector3 p;
    // With 2 as the second argument the plain world position comes back, not the raised one that 0
    // gives. An unknown id returns false.
    EXPECT_TRUE(vw->GetSubWorldPos(100, 2, p));
    EXPECT_EQ(p, vw->Config(100)->worldPosition);
    EXPECT_FALSE(vw->GetSubWorldPos(9, 0, p));
}

// A view whose leftward ray runs through an outline's corner is still inside:
// the corner is counted once, by the edge it tops.
TEST_F(SwitcherTest, AViewLevelWithAnOutlinesCornerIsInsideIt) {
    // The extra corner (60, 0) splits the left edge exactly at the camera's height. From x 65 the
    // leftward ray meets the two edges that share it: counted for both, the crossings would be
    // even and the view outside; counted once, they are odd and it is inside.
    vw->SetConfig(2, {100, 0, 0}, {{60, -50, 0}, {150, -50, 0}, {150, 50, 0}, {60, 50, 0}, {60, 0, 0}}, {});
    LookAt(65);
    EXPECT_EQ(vw->GetCurrentWorldId(), 2);
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"load 2"});
}

TEST_F(SwitcherTest, PanningIntoTheNewHomeIsReportedOnlyWhileTheFlagIsSetAndTheFeatureOpen) {
    tables::testing::TableFolder folder;
    folder.Put(tables::FunctionUnlockData::kTableName, tables::samples::FunctionUnlocks({}));
    tables::FunctionUnlockManager unlocks(folder.manager);
    unlocks.LoadConfig(tables::FunctionUnlockData::kTableName);  // no "NewHome" row: open
    vw->services.unlocks = &unlocks;
    std::vector<std::string> sent;
    // Records name and fields as one string, so the exact text of the report is compared.
    vw->services.sendCommonEvent = [&](const std::string& name, const std::string& fields) { sent.push_back(name + " " + fields); };
    LookAt(300);
    EXPECT_EQ(sent, std::vector<std::string>{R"(home {"action":"open","ftue_or_not":0,"open_type":"map"})"});
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    vw->ForceSwitchWorld(1);  // sets the flag again
    EventManager::Instance()->DispatchEvent(GameEventDef::SwitchWorldEnd);
    vw->services.newHomeErrorCode = [] { return 7; };
    LookAt(Origin(100));  // a failed attempt reports while the flag is still set
    LookAt(Origin(100) + 1);  // and then not again
    // One report for the first entry and one for the failed attempt; moving one unit further
    // inside the outline adds none.
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(SwitcherTest, TheClickRootCarriesTheTapRouterAndEachSwitchRemovesItsTapAreas) {
    engine::GameObject* root = vw->GetClickWorld();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "ClickWorld");
    EXPECT_EQ(root->GetComponent<HomeTouch>(), vw->GetHomeTouch());

    // A click manager without a root of its own places its areas under the switcher's.
    auto* tmpl = engine::GameObject::Create("AreaClick_2_1");
    tmpl->transform()->SetPosition({5, 6, 0});
    tmpl->AddComponent<CoverInfo>();
    tmpl->SetActive(false);
    HomeClickMgr clicks;
    // The click manager was given no root, so it falls back on the switcher's. The areas it places
    // therefore share the switcher's lifetime and go with its next switch.
    EXPECT_EQ(clicks.ClickWorld(), root);
    clicks.AddClickArea(1, tmpl);
    ASSERT_EQ(root->transform()->childCount(), 1);
    engine::GameObject* placed = root->transform()->GetChild(0)->gameObject();
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_EQ(placed->transform()->position(), (Vector3{5, 6, 0}));
    // Put to sleep to show that the search by name finds inactive children too.
    placed->SetActive(false);
    EXPECT_EQ(vw->AddHomeClickWorld(tmpl), placed);  // found by name and woken, not copied again
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_EQ(root->transform()->childCount(), 1);

    // The reference turns empty when its object is destroyed, so the test can ask about the tap
    // area without touching a dead pointer.
    engine::ObjectRef<engine::GameObject> kept(placed);
    LookAt(90);  // the switch to world 2 releases the old world's tap areas
    EXPECT_EQ(vw->LoadedWorldId(), 2);
    EXPECT_FALSE(kept);
    EXPECT_EQ(root->transform()->childCount(), 0);
    EXPECT_EQ(clicks.GetAreaCoverInfo(1), nullptr);
    engine::Object::DestroyImmediate(tmpl);

    engine::ObjectRef<engine::GameObject> rootRef(root);
    engine::Object::DestroyImmediate(vw->gameObject());  // the click root goes with the switcher
    // The switcher is gone, and the fixture's pointer would dangle.
    vw = nullptr;
    EXPECT_FALSE(rootRef);
}

TEST_F(SwitcherTest, ARepeatedWorldIdIsLoggedAndTheFirstKept) {
    auto* other = engine::GameObject::Create("Other")->AddComponent<VirtualWorld>();
    // World 1 is listed at x 0 and again at x 500. Only InitConfigs runs on this second switcher,
    // as the lookup of worlds is all that is checked.
    other->_worldConfigs = {World(1, 0), World(1, 500), World(2, 100)};
    other->InitConfigs();
    EXPECT_EQ(other->Config(1)->worldPosition.x, 0);
    EXPECT_TRUE(log_.Contains("world 1 is configured again"));
}

// The switcher's face to the scripts: each member called once, with the value it gives.
TEST_F(SwitcherTest, ScriptsReachEveryMemberOfTheSwitcher) {
    InstallRuntimeBindings(lua);
    InstallVirtualWorldBindings(lua);
    // A script global, so that the table below can pass the template to AddHomeClickWorld.
    lua.Global().Set("clickTemplate", engine::GameObject::Create("AreaClick_T"));
    lua.DoString(R"(
        V = CS.VirtualWorld.Root
        V:SetConfig(2, {x = 120, y = 5, z = 0}, {{x = 70, y = -45}, {x = 170, y = -45}, {x = 170, y = 55}},
                    {{x = 100, y = 0}, {x = 140, y = 0}, {x = 140, y = 20}})
        V.NeedCheckCamera = false
        V.canSetMerinPos = false
        V.needDataCollect = false
        V.isometricWorldFarClipPlane = 500
        V.sceneWorldDepth = 3
        V:SetInitUI(false)
        V:ResetRoomId()
        V:ResetJumpPosOperation()
        V:SetWorldPoint()
        V:ShowHomeTipView()
        V:LoadPublicRes()
    )");
    // What the script wrote is read back from the C++ side, which shows that the setters reach the
    // switcher itself. Lua counts from 1 and C++ from 0, so the script's second HUD point, with x
    // 140, is index 1 here.
    const VirtualWorldConfig* two = vw->Config(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->worldPosition.x, 120);
    EXPECT_EQ(two->vectors.size(), 3u);
    EXPECT_EQ(two->uiVectors[1].x, 140);
    EXPECT_FALSE(vw->NeedCheckCamera());
    EXPECT_FALSE(vw->canSetMerinPos());
    EXPECT_FALSE(vw->needDataCollect);
    EXPECT_EQ(vw->isometricWorldFarClipPlane, 500);
    EXPECT_EQ(vw->sceneWorldDepth, 3);
    struct Row {
        const char* expr;
        std::string value;
    };
    // Results are compared as the text tostring gives, which tells whole numbers from floats: a
    // length reads 5, a coordinate 120.0. The values follow from the script above, so world 2
    // stands at x 120 and has three corners. Unknown ids give an empty list or false, and adding
    // the same click template twice gives the same object.
    const std::vector<Row> rows = {
        {"V.NeedCheckCamera", "false"},
        {"V.canSetMerinPos", "false"},
        {"V.IsDefaultWorld", "true"},
        {"V.IsSceneWorld", "false"},
        {"V.IsSwitchWorldEnd", "true"},
        {"V.LocationWorldId", "0"},
        {"V.LoadedWorldId", "1"},
        {"V:GetCurrentWorldId()", "1"},
        {"V.CurrentWorldId", "1"},
        {"V.IsShowUI", "true"},
        {"CS.VirtualWorld.DefaultWorldId", "1"},
        {"CS.VirtualWorld.SceneWorldId", "100"},
        {"CS.VirtualWorld.SceneWorldFishingId", "101"},
        {"#V._worldConfigs", "5"},
        {"V._worldConfigs[2].worldId", "2"},
        {"V._worldConfigs[2].worldPosition.x", "120.0"},
        {"V.homeCamera ~= nil", "true"},
        {"V._baseCameraController ~= nil", "true"},
        {"V.cloudSetting ~= nil", "true"},
        {"V.needDataCollect", "false"},
        {"V.isometricWorldFarClipPlane", "500"},
        {"V.isometricWorldDepth", "0"},
        {"V.isometricWorldCameraMask", "-1"},
        {"V.sceneWorldFarClipPlane", "1000"},
        {"V.sceneWorldDepth", "3"},
        {"V.sceneWorldCameraMask", "-1"},
        {"#V:GetVerticesByWorldId(2)", "3"},
        {"V:GetUiVerticesByWorldId(2)[3].y", "20.0"},
        {"#V:GetVerticesByWorldId(9)", "0"},
        {"V:IsInCurrentWorldUiShowRange()", "true"},
        {"V:GetCurrentPointIsFishing()", "false"},
        {"select(2, V:GetSubWorldPos(100, 0)).y", "30.0"},
        {"V:GetSubWorldPos(7, 0)", "false"},
        {"V:GetClickWorld().name", "ClickWorld"},
        {"V:AddHomeClickWorld(clickTemplate) == V:AddHomeClickWorld(clickTemplate)", "true"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lua.DoString("return tostring(" + std::string(row.expr) + ")")[0].AsString(), row.value) << row.expr;

    // The configurations a script builds replace the worlds; the steps of the start run again over them.
    lua.DoString(R"(
        local c = CS.VirtualWorldConfig.New()
        c.worldId = 1
        c.hasTask = false
        c:SetWorldPosition({x = 0, y = 0, z = 0})
        c:SetVertices({{x = -50, y = -50}, {x = 50, y = -50}, {x = 50, y = 50}, {x = -50, y = 50}}, {{x = -9, y = -9}, {x = 9, y = 9}, {x = -9, y = 9}})
        c:OffsetVertices(1, 0, 0)
        V._worldConfigs = {c}
        V:InitConfigs()
        V:Init()
        V:SetCurrentScenePrefab(V:GetClickWorld())
        V:ReleaseScenePrefab()
    )");
    // The script's single world has replaced the five. Its first corner was set at x -50 and moved
    // by 1, hence -49.
    ASSERT_EQ(vw->_worldConfigs.size(), 1u);
    EXPECT_EQ(vw->_worldConfigs[0].vectors[0].x, -49);
    EXPECT_EQ(vw->CurrentScenePrefab(), nullptr);
    // Empties the list, so that only the reload's own call is compared below.
    LuaCalls();
    // A reload of the home scene loads the loaded world again through the scripts.
    lua.DoString("V:ReloadHomeScene()");
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"load 1"});
}

}  // namespace
}  // namespace storyworld
