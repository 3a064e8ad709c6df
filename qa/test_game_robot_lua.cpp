/*
 * Exposes the robot, its test host and the objects they refer to as classes for Lua scripts. Small
 * adapters at the top turn script functions into C++ callbacks, contain script errors and convert
 * between JSON, Lua tables and the command queues. One installer function then registers the
 * classes, mostly as thin lambdas that adapt argument types and forward to the C++ object. The
 * last function hands that installer to the Lua manager and registers the robot's component, so it
 * has to run before scripts or scenes rely on these names.
 */
#include "qa/test_game_robot_lua.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/i_view_factory.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "qa/check_texture.h"
#include "qa/collection_income_logic_debug.h"
#ifdef TESSILY_EDITOR_INPUT
#include "qa/editor/editor_kinds.h"
#endif
#include "qa/select_debugger.h"
#include "qa/select_level_server.h"
#include "qa/test_game_debug.h"
#include "qa/test_game.h"
#include "qa/test_game_robot.h"
#include "qa/test_game_robot_behaviour.h"
#include "qa/zb_socket_io_component.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/game_scene_bindings.h"
#include "services/lua/lua_manager.h"

namespace Core::QA {

namespace {

// A script callback as a delegate; a failing script is logged by the machine, and the robot goes on.
LuaDelegate Delegate(const Lua::LuaFunction& fn) {
    // An invalid script function gives an empty std::function, so assigning one clears the
    // callback. Code that runs the delegate must test it first, since calling an empty
    // std::function throws.
    if (!fn.IsValid()) return nullptr;
    return [fn](const std::string& text) {
        // Only Lua errors are stopped here; an exception of another type still reaches the caller.
        try {
            fn.Call(text);
        } catch (const Lua::LuaException&) {
        }
    };
}

// A level order handed to a script as its JSON text.
std::function<void(const LevelOrder&)> OrderCallback(const Lua::LuaFunction& fn) {
    // The same rule as for Delegate: no valid function means an empty callback, which
    // TestGameRobot::ChangeLevel tests before it calls.
    if (!fn.IsValid()) return nullptr;
    return [fn](const LevelOrder& order) {
        try {
            // The script gets one string and has to decode it itself. The dump keeps the order in
            // which the keys were inserted, because LevelOrder is an ordered JSON type.
            fn.Call(order.dump());
        } catch (const Lua::LuaException&) {
        }
    };
}

// The robot is held weakly too: a handle kept past the robot reaches nothing.
struct ModeHandle {
    engine::ObjectRef<TestGameRobot> robot;
    template <class F>
    void Call(F&& f) const {
        // Robot and mode are looked up anew on each call, so nothing stale is used after either
        // was replaced. If one of them is missing, f is not run and the caller gets no sign of it;
        // a caller that needs a result must set a default beforehand.
        if (TestGameRobot* r = robot.get(); r != nullptr && r->RobotMode) f(*r->RobotMode);
    }
};

// An empty trigger is a valid result: InSwapAndCanTouch, SwapStateEnter and FailStateEnter test
// for it and go on without a notice to the script.
TriggerTip Trigger(const Lua::LuaFunction& fn) {
    if (!fn.IsValid()) return nullptr;
    return [fn] {
        try {
            fn.Call();
        } catch (const Lua::LuaException&) {
        }
    };
}

// The run details a script gives: its table as a JSON object (a failing
// script or a table that is no object gives an empty one).
DetailsCallBack Details(const Lua::LuaFunction& fn) {
    // The callback itself is empty without a valid function, which differs from a valid one that
    // fails: that one still returns an object.
    if (!fn.IsValid()) return nullptr;
    return [fn] {
        // Starts as an empty object and not as null, so that a failed call still returns something
        // with the promised type.
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        try {
            // The call and the conversion are both inside the try block, so a script that raises
            // an error or returns something other than a table ends in the handler when the
            // binding reports it as a LuaException.
            const nlohmann::json details = Services::LuaTableToJson(fn.Call<Lua::LuaTable>());
            // A table converted to a JSON array is ignored. Each value goes through text because
            // the source and target are different JSON types. The source keeps its keys sorted, so
            // a script table with b = 1 and a = 2 comes out as {"a":2,"b":1}, whatever order the
            // script used.
            if (details.is_object())
                for (const auto& [key, value] : details.items()) out[key] = nlohmann::ordered_json::parse(value.dump());
        } catch (const Lua::LuaException&) {
        }
        return out;
    };
}

// A queue of the loaded record as a list of copies of its commands, and back:
// a script reads the commands left and may put back a list of its own.
template <class C>
std::vector<std::shared_ptr<C>> Listed(const std::deque<C>& queue) {
    // Each command gets its own copy, so changing a listed command leaves the queue as it was. To
    // change the queue, a script must assign the whole list back, which goes through Queued.
    std::vector<std::shared_ptr<C>> out;
    for (const C& c : queue) out.push_back(std::make_shared<C>(c));
    return out;
}

template <class C>
std::deque<C> Queued(const std::vector<std::shared_ptr<C>>& list) {
    // Null entries are dropped and the order of the others is kept: a list of A, null, B gives a
    // queue of A, B. The queue holds copies again, so later changes to the script's objects do not
    // reach it.
    std::deque<C> out;
    for (const auto& c : list)
        if (c) out.push_back(*c);
    return out;
}

template <class C>
Lua::Class<C> CommandClass(Lua::Env& env, const std::string& name) {
    // Holds what the command classes share, so each C must have a default constructor and the
    // members step and seed. The class object is returned so that the caller can chain the fields
    // of its own type onto it.
    Lua::Class<C> k(env, name);
    k.Static("New", [] { return std::make_shared<C>(); }).Field("step", &C::step).Field("seed", &C::seed);
    return k;
}

template <class T>
std::function<void(T)> Callback(const Lua::LuaFunction& fn) {
    // Used for the two check callbacks, which take a single bool. As with the other adapters, an
    // invalid function clears the callback and a Lua error ends inside the wrapper.
    if (!fn.IsValid()) return nullptr;
    return [fn](T v) {
        try {
            fn.Call(v);
        } catch (const Lua::LuaException&) {
        }
    };
}

}  // namespace

// Registers classes one after another in the given environment; it creates no robot and starts no
// level. The registered names are what scripts use, so renaming one here breaks the scripts that
// use it. A member that takes or returns one of these types depends on that type being registered
// too.
void InstallTestGameRobotBindings(Lua::Env& env) {
    // What the scene's references are to the scripts (their members elsewhere).
    Lua::Class<engine::Camera>(env, "Camera");
    // Both properties have a getter only, so scripts can read an object's name and active flag
    // here but not set them.
    Lua::Class<engine::GameObject>(env, "GameObject")
        .Property("name", [](engine::GameObject* g) { return g->name(); })
        .Property("activeSelf", [](engine::GameObject* g) { return g->activeSelf(); });
    // Reading takes the field directly, while writing goes through SetText, so the control's own
    // update code runs instead of a bare change of the field.
    Lua::Class<engine::Text>(env, "Text").Property(
        "text", [](engine::Text* t) { return t->text; }, [](engine::Text* t, const std::string& v) { t->SetText(v); });
    Lua::Class<engine::Toggle>(env, "Toggle")
        .Property("isOn", [](engine::Toggle* t) { return t->isOn(); }, [](engine::Toggle* t, bool on) { t->SetIsOn(on); });
    Lua::Class<engine::InputField>(env, "InputField")
        .Property("text", [](engine::InputField* i) { return i->text(); },
                  [](engine::InputField* i, const std::string& v) { i->SetText(v); });
    // Unlike Text, Toggle and InputField, the slider is written straight to its field, with no
    // setter call in between.
    Lua::Class<engine::Slider>(env, "Slider")
        .Property("value", [](engine::Slider* sl) { return sl->value; }, [](engine::Slider* sl, float v) { sl->value = v; });
    // Both texts can be read but not replaced, though the controls behind them accept changes
    // through their own classes.
    Lua::Class<GameModeInfo>(env, "GameModeInfo")
        .Property("stateText", [](GameModeInfo* i) { return i->stateText; })
        .Property("stepText", [](GameModeInfo* i) { return i->stepText; });
    Lua::Class<CheckTexture>(env, "CheckTexture").Property("running", [](CheckTexture* c) { return c->running(); });
    Lua::Class<TestGameDebug>(env, "TestGameDebug");
    Lua::Class<SelectDebugger>(env, "SelectDebugger");
    Lua::Class<SelectLevelServer>(env, "SelectLevelServer");
    // Read only: a script that needs another position has to ask for a new vector, as it cannot
    // change the components of this one.
    Lua::Class<engine::Vector3>(env, "Vector3")
        .Property("x", [](engine::Vector3* v) { return v->x; })
        .Property("y", [](engine::Vector3* v) { return v->y; })
        .Property("z", [](engine::Vector3* v) { return v->z; });
    Lua::Class<IViewFactory>(env, "IViewFactory");
    // The pointer is read at each access and not stored at registration, so a script that asks
    // again after a level change gets the current value.
    Lua::Class<GameViewLogic>(env, "GameViewLogic").StaticProperty("Instance", [] { return GameViewLogic::Instance; });
    Lua::Class<GameLogic>(env, "GameLogic")
        .StaticProperty("Instance", [] { return GameLogic::Instance; })
        // A test tool's look at a cell's game item by a field name ("level", "color",
        // "itemType" ...); nil for a cell off the board or without one, or a name it has not.
        .Method("GetItemValue", [](GameLogic* logic, int32_t row, int32_t col, std::string name) -> std::optional<int64_t> {
            // The cell is tested before its item is read, because a position off the board gives
            // no cell. The row comes first and the column second, as in getWorldPositionByRowCol.
            GameCell* cell = logic->getCell(row, col);
            GameItem* item = cell != nullptr ? cell->item() : nullptr;
            if (item == nullptr) return std::nullopt;
            return item->GetValue(name);
        });
    // The commands of a level record.
    CommandClass<RobotPlayerCmd>(env, "RobotPlayerCmd")
        .Field("row", &RobotPlayerCmd::row)
        .Field("col", &RobotPlayerCmd::col)
        .Field("dir", &RobotPlayerCmd::dir)
        .Field("tool", &RobotPlayerCmd::tool)
        .Field("inSwapNum", &RobotPlayerCmd::inSwapNum)
        .Method("ToString", &RobotPlayerCmd::ToString);
    // Adds this type's own fields to the shared New, step and seed. The fields are bound by member
    // pointer, so a script reads and writes the object it holds, which is a copy when it came from
    // a queue property.
    CommandClass<RobotAddToolCmd>(env, "RobotAddToolCmd")
        .Field("toolType", &RobotAddToolCmd::toolType)
        .Field("addStep", &RobotAddToolCmd::addStep)
        .Field("index", &RobotAddToolCmd::index)
        .Field("isUnlimited", &RobotAddToolCmd::isUnlimited)
        .Field("row", &RobotAddToolCmd::row)
        .Field("col", &RobotAddToolCmd::col)
        .Method("ToString", &RobotAddToolCmd::ToString);
    CommandClass<RobotFailBackCmd>(env, "RobotFailBackCmd")
        .Field("value1", &RobotFailBackCmd::value1)
        .Field("value2", &RobotFailBackCmd::value2)
        .Field("value3", &RobotFailBackCmd::value3)
        .Method("ToString", &RobotFailBackCmd::ToString);
    // CheckDDA compares inSwapNum, step and ddaType with the level's counters, so a script that
    // builds such a command must set all three for it to become due.
    CommandClass<RobotDDACmd>(env, "RobotDDACmd")
        .Field("ddaType", &RobotDDACmd::ddaType)
        .Field("inSwapNum", &RobotDDACmd::inSwapNum)
        .Field("values", &RobotDDACmd::values);
    CommandClass<RobotAddStepCmd>(env, "RobotAddStepCmd")
        .Field("value1", &RobotAddStepCmd::value1)
        .Field("value2", &RobotAddStepCmd::value2);
    // Due when inSwapNum and the shared step equal the level's counters; from and value play no
    // part in that test.
    CommandClass<RobotPauseToolStateCmd>(env, "RobotPauseToolStateCmd")
        .Field("inSwapNum", &RobotPauseToolStateCmd::inSwapNum)
        .Field("from", &RobotPauseToolStateCmd::from)
        .Field("value", &RobotPauseToolStateCmd::value);
    // The robot's current mode, in its slot order. A script holds the robot's
    // mode slot, not the mode: an order that replaces the mode frees the old
    // one, and a held handle then reaches the new one (or none, as when the
    // robot is gone).
    using M = ModeHandle;
    // Each method goes through ModeHandle::Call, so with an empty slot or a robot that is gone it
    // does nothing and raises no error. State arguments arrive as plain integers and are cast to
    // StateName, so the script has to pass the numeric values of that enum.
    Lua::Class<M>(env, "IRobotMode")
        .Property("robot", [](M* m) { return m->robot.get(); })
        .Method("SetOrder", [](M* m, const std::string& order) { m->Call([&order](IRobotMode& i) { i.SetOrder(order); }); })
        .Method("RunTestLevelTask", [](M* m) { m->Call([](IRobotMode& i) { i.RunTestLevelTask(); }); })
        .Method("OnEnterState",
                [](M* m, int32_t state) { m->Call([state](IRobotMode& i) { i.OnEnterState(static_cast<StateName>(state)); }); })
        .Method("OnSwapFail", [](M* m) { m->Call([](IRobotMode& i) { i.OnSwapFail(); }); })
        .Method("OnInSwapAndCanTouch", [](M* m) { m->Call([](IRobotMode& i) { i.OnInSwapAndCanTouch(); }); })
        .Method("Update", [](M* m) { m->Call([](IRobotMode& i) { i.Update(); }); })
        .Method("IsReceiveMatch3Editor", [](M* m) {
            // Stays false when there is no mode to ask, the same answer that TestGameRobot gives
            // without one.
            bool on = false;
            m->Call([&on](IRobotMode& i) { on = i.IsReceiveMatch3Editor(); });
            return on;
        });
    using R = TestGameRobot;
    // Lambdas stand where a type has to be adapted, such as an integer to an enum or a script
    // function to a callback. CheckDDA offers only the overload that takes the view logic.
    // RobotMode creates a new handle at each read and gives null while the slot is empty. The
    // queue properties read and write whole lists of copies, so appending to a list that was read
    // changes nothing until it is assigned. OnLevelEnd and ErrorLog can be set but read back as an
    // empty function, because the stored delegate is no longer a script function.
    Lua::Class<R>(env, "TestGameRobot")
        // Orders and modes.
        .Method("SetTestUrl", [](R* r, const std::string& order) { r->SetTestUrl(order); })
        .Method("SetLuaOk", &R::SetLuaOk)
        .Method("SetGameLogic", &R::SetGameLogic)
        .Method("GameLogicInited", &R::GameLogicInited)
        .Method("Update", &R::Update)
        .Method("Destroy", &R::Destroy)
        .Method("turnOnOrOff", [](R* r) { r->turnOnOrOff(); })
        .Property("isOn", [](R* r) { return r->isOn(); })
        .Method("DoClick", &R::DoClick)
        .Method("IsReceiveMatch3Editor", &R::IsReceiveMatch3Editor)
        .Method("OnSwapFail", &R::OnSwapFail)
        .Method("OnInSwapAndCanTouch", &R::OnInSwapAndCanTouch)
        .Method("OnEnterState", [](R* r, int32_t state) { r->OnEnterState(static_cast<StateName>(state)); })
        // A level order is its JSON text both ways.
        .Method("ChangeLevel",
                [](R* r, const std::string& order) {
                    // With exceptions turned off, text that does not parse gives a discarded
                    // value, which is no object, so bad text is ignored like an array or a number.
                    LevelOrder o = LevelOrder::parse(order, nullptr, false);
                    if (o.is_object()) r->ChangeLevel(o);
                })
        .Method("SetChangeLevel", [](R* r, Lua::LuaFunction fn) { r->SetChangeLevel(OrderCallback(fn)); })
        .Method("SetChangeABTest",
                [](R* r, Lua::LuaFunction fn) {
                    // Handled apart from the Callback template because this callback takes two
                    // arguments, an id and a group. An invalid function clears the one set before.
                    if (!fn.IsValid()) return r->SetChangeABTest(nullptr);
                    r->SetChangeABTest([fn](int32_t id, const std::string& group) {
                        try {
                            fn.Call(id, group);
                        } catch (const Lua::LuaException&) {
                        }
                    });
                })
        .Method("SetTextureCheck", [](R* r, Lua::LuaFunction fn) { r->SetTextureCheck(Callback<bool>(fn)); })
        .Method("SetGameLogicCheck", [](R* r, Lua::LuaFunction fn) { r->SetGameLogicCheck(Callback<bool>(fn)); })
        // The replay of a level record.
        .Method("CheckDDA", [](R* r, GameViewLogic* v, int32_t type) { r->CheckDDA(v, type); })
        .Method("ExecDDACmd", &R::ExecDDACmd)
        .Method("StartAddStepCmd", &R::StartAddStepCmd)
        .Method("ExecPauseToolStateCmd", &R::ExecPauseToolStateCmd)
        .Method("ExecPlayerCmd", &R::ExecPlayerCmd)
        // The in-app QA robot.
        .Static("StartQARobot", [](bool isRandom) { return R::StartQARobot(isRandom); })
        .Static("CloseQARobot", [] { return R::CloseQARobot(); })
        .StaticProperty("currentQATestGameRobot", [] { return R::currentQATestGameRobot; })
        .Method("CloseQARobotNew", &R::CloseQARobotNew)
        .Method("SetQAGameLogic", &R::SetQAGameLogic)
        .Method("QARunStep", &R::QARunStep)
        .Method("OnQAEnterState", [](R* r, int32_t state) { r->OnQAEnterState(static_cast<StateName>(state)); })
        // Fields.
        .Field("_msg", &R::_msg)
        .Field("_luaOk", &R::_luaOk)
        .Property("robotPlayerMode", [](R* r) { return static_cast<int32_t>(r->robotPlayerMode); },
                  [](R* r, int32_t m) { r->robotPlayerMode = static_cast<RobotPlayerModel>(m); })
        .Field("onOrOff", &R::onOrOff)
        .Field("toolRate", &R::toolRate)
        .Field("testServerPort", &R::testServerPort)
        .Field("_randomSeed", &R::_randomSeed)
        .Property("movesRequested", [](R* r) { return r->movesRequested; })
        .Property("movesAnswered", [](R* r) { return r->movesAnswered; })
        .Method("SetDetailsCallBack", [](R* r, Lua::LuaFunction fn) { r->SetDetailsCallBack(Details(fn)); })
        .Method("InSwapAndCanTouch", [](R* r, Lua::LuaFunction fn) { r->InSwapAndCanTouch(Trigger(fn)); })
        .Method("SwapStateEnter", [](R* r, Lua::LuaFunction fn) { r->SwapStateEnter(Trigger(fn)); })
        .Method("FailStateEnter", [](R* r, Lua::LuaFunction fn) { r->FailStateEnter(Trigger(fn)); })
        .Property("RobotMode", [](R* r) { return r->RobotMode ? std::make_shared<ModeHandle>(ModeHandle{r}) : nullptr; })
        .Field("_logic", &R::_logic)
        // The queues of the loaded record.
        .Property("curToolCmds", [](R* r) { return Listed(r->curToolCmds); },
                  [](R* r, std::vector<std::shared_ptr<RobotAddToolCmd>> v) { r->curToolCmds = Queued(v); })
        .Property("curFailBacks", [](R* r) { return Listed(r->curFailBacks); },
                  [](R* r, std::vector<std::shared_ptr<RobotFailBackCmd>> v) { r->curFailBacks = Queued(v); })
        .Property("curDdaCmds", [](R* r) { return Listed(r->curDdaCmds); },
                  [](R* r, std::vector<std::shared_ptr<RobotDDACmd>> v) { r->curDdaCmds = Queued(v); })
        .Property("curAddStepCmds", [](R* r) { return Listed(r->curAddStepCmds); },
                  [](R* r, std::vector<std::shared_ptr<RobotAddStepCmd>> v) { r->curAddStepCmds = Queued(v); })
        .Property("curPlayerCmds", [](R* r) { return Listed(r->curPlayerCmds); },
                  [](R* r, std::vector<std::shared_ptr<RobotPlayerCmd>> v) { r->curPlayerCmds = Queued(v); })
        .Property("curPauseToolCmds", [](R* r) { return Listed(r->curPauseToolCmds); },
                  [](R* r, std::vector<std::shared_ptr<RobotPauseToolStateCmd>> v) { r->curPauseToolCmds = Queued(v); })
        .Property("OnLevelEnd", [](R*) { return Lua::LuaFunction(); }, [](R* r, Lua::LuaFunction fn) { r->OnLevelEnd = Delegate(fn); })
        .Property("ErrorLog", [](R*) { return Lua::LuaFunction(); }, [](R* r, Lua::LuaFunction fn) { r->ErrorLog = Delegate(fn); });
    // The script gets a plain pointer while the component's unique_ptr stays the owner, so the
    // robot goes away with its component even if a script still refers to it.
    Lua::Class<TestGameRobotBehaviour>(env, "TestGameRobotBehaviour")
        .Property("robot", [](TestGameRobotBehaviour* b) { return b->robot.get(); });
    // The editor's link, as the scene's reference hands it to the scripts.
    Lua::Class<ZBSocketIOComponent>(env, "ZBSocketIOComponent");
    // Some methods take a TestGame pointer without using it, such as SetCamera, SetAudio and
    // FixedResolution: they forward to static functions but are called on the instance in scripts.
    // Switches such as isAvailable and IsPlaying are static, so setting one affects the whole
    // program; isAvailable also decides which branch SetTestUrl takes. References such as
    // mainCamera are stored as passed in.
    Lua::Class<TestGame>(env, "TestGame")
        .StaticProperty("Instance", [] { return TestGame::Instance(); })
        .StaticProperty("MainThreadId", [] { return TestGame::MainThreadId; },
                        [](int32_t v) { TestGame::MainThreadId = v; })
        .StaticProperty("isAvailable", [] { return TestGame::isAvailable; }, [](bool v) { TestGame::isAvailable = v; })
        .StaticProperty("isAvailableEditor", [] { return TestGame::isAvailableEditor; },
                        [](bool v) { TestGame::isAvailableEditor = v; })
        .StaticProperty("IsFromAppMain", [] { return TestGame::IsFromAppMain; },
                        [](bool v) { TestGame::IsFromAppMain = v; })
        .StaticProperty("EditorStep", [] { return TestGame::EditorStep; }, [](int32_t v) { TestGame::EditorStep = v; })
        .StaticProperty("IsPlaying", [] { return TestGame::IsPlaying; }, [](bool v) { TestGame::IsPlaying = v; })
        .Property("testGameRobot", [](TestGame* g) { return g->testGameRobot(); })
        .Property("robotStart", [](TestGame* g) { return g->robotStart(); })
        .Property("LevelId", [](TestGame* g) { return g->LevelId(); })
        .Static("IsAvailable", [] { return TestGame::IsAvailable(); })
        .Static("IsUseNewFlag", [] { return TestGame::IsUseNewFlag(); })
        .Static("SetUseNewFlag", [](bool on) { TestGame::SetUseNewFlag(on); })
        // The scene's references and switches.
        .Property("mainCamera", [](TestGame* g) { return g->mainCamera; }, [](TestGame* g, engine::Camera* c) { g->mainCamera = c; })
        .Property("gameLayer", [](TestGame* g) { return g->gameLayer(); },
                  [](TestGame* g, engine::GameObject* layer) { g->SetGameLayer(layer); })
        .Property("ViewFactory", [](TestGame* g) { return g->ViewFactory; },
                  [](TestGame* g, IViewFactory* f) { g->ViewFactory = f; })
        .Field("gameBoard", &TestGame::gameBoard)
        .Field("targetsGo", &TestGame::targetsGo)
        .Field("socketIO", &TestGame::socketIO)
        .Field("clearView", &TestGame::clearView)
        .Field("showText", &TestGame::showText)
        .Field("pauseText", &TestGame::pauseText)
        .Field("robotText", &TestGame::robotText)
        .Field("levelText", &TestGame::levelText)
        .Field("ddaToggle", &TestGame::ddaToggle)
        .Field("showCollectToggle", &TestGame::showCollectToggle)
        .Field("gameLogicDebug", &TestGame::gameLogicDebug)
        .Field("serverInput", &TestGame::serverInput)
        .Field("checkTexture", &TestGame::checkTexture)
        .Field("showEffectText", &TestGame::showEffectText)
        .Field("framesText", &TestGame::framesText)
        .Field("speedText", &TestGame::speedText)
        .Field("slider", &TestGame::slider)
        .Property("gameModeInfo", [](TestGame* g) { return &g->gameModeInfo; })
        .Property("testGameDebug", [](TestGame* g) { return g->testGameDebug(); })
        .Property("selectDebugger", [](TestGame* g) { return g->selectDebugger(); })
        .Property("selectLevelServer", [](TestGame* g) { return g->selectLevelServer(); })
        // Levels.
        .Method("AsyncPlay",
                [](TestGame* g, int32_t level, const std::string& prefix, int64_t levelType, int32_t frameRate, bool newMatch,
                   const std::string& viewLods, const std::string& superPinwheel) {
                    // The arguments are passed on in the order in which the script gives them,
                    // without defaults or range checks here.
                    g->AsyncPlay(level, prefix, levelType, frameRate, newMatch, viewLods, superPinwheel);
                })
        .Method("ChangeLevel",
                [](TestGame* g, Lua::LuaTable order) {
                    // Takes a table, whereas the robot's method of the same name takes JSON text.
                    // The table passes through sorted JSON, so the order's keys arrive sorted by
                    // name. A table that converts to an array is ignored and no level change is
                    // asked for.
                    const nlohmann::json o = Services::LuaTableToJson(order);
                    if (o.is_object()) g->ChangeLevel(LevelOrder::parse(o.dump(), nullptr, false));
                })
        .Method("SetAbTest", [](TestGame* g, int32_t id, const std::string& group) { g->SetAbTest(id, group); })
        .Method("GameLogicEndCallback", [](TestGame* g) { g->GameLogicEndCallback(); })
        .Method("GameLogicEndRelease", [](TestGame* g) { g->GameLogicEndRelease(); })
        .Method("IsGameLogicDestroyed", [](TestGame* g) { return g->IsGameLogicDestroyed(); })
        // The buttons and switches.
        .Method("useHammer", [](TestGame* g) { g->useHammer(); })
        .Method("useRake", [](TestGame* g) { g->useRake(); })
        .Method("useGlove", [](TestGame* g) { g->useGlove(); })
        .Method("useCleaner", [](TestGame* g) { g->useCleaner(); })
        .Method("usePlusFive", [](TestGame* g) { g->usePlusFive(); })
        .Method("OnShowClick", [](TestGame* g) { g->OnShowClick(); })
        .Method("OnPauseClick", [](TestGame* g) { g->OnPauseClick(); })
        .Method("OnDDAToggle", [](TestGame* g) { g->OnDDAToggle(); })
        .Method("StartRobotTest",
                [](TestGame* g, std::optional<std::string> order) {
                    // Only a missing order selects the overload without arguments; an empty string
                    // counts as an order and is passed on.
                    if (order) g->StartRobotTest(*order);
                    else g->StartRobotTest();
                })
        .Method("turnOrOffRobotTest", [](TestGame* g) { g->turnOrOffRobotTest(); })
        .Method("CameraAndAudio", [](TestGame* g) { g->CameraAndAudio(); })
        .Method("SetCamera", [](TestGame*, bool active) { TestGame::SetCamera(active); })
        .Method("SetAudio", [](TestGame*, bool off) { TestGame::SetAudio(off); })
        .Method("updateCollectAnim", [](TestGame* g) { g->updateCollectAnim(); })
        .Method("updateDebugUIInfo", [](TestGame* g) { g->updateDebugUIInfo(); })
        .Method("GetAvgFrame", [](TestGame* g) { return g->GetAvgFrame(); })
        .Method("getLeftStep", [](TestGame* g) { return g->getLeftStep(); })
        .Method("getUseStep", [](TestGame* g) { return g->getUseStep(); })
        .Method("getWorldPositionByRowCol",
                [](TestGame* g, int32_t row, int32_t col) {
                    // The vector is returned by value, so it is moved into a shared object that
                    // can live as long as the script holds it.
                    return std::make_shared<engine::Vector3>(g->getWorldPositionByRowCol(row, col));
                })
        .Static("getWorldPositionByRowCol",
                [](engine::GameObject* boardRoot, GameLogic* logic, int32_t row, int32_t col) {
                    // This form takes the board root and the logic from the script instead of a
                    // TestGame object, so it can be used without an instance.
                    return std::make_shared<engine::Vector3>(TestGame::getWorldPositionByRowCol(boardRoot, logic, row, col));
                })
        .Method("GetBoosterChargerPosition",
                [](TestGame*) { return std::make_shared<engine::Vector3>(TestGame::GetBoosterChargerPosition()); })
        .Method("PreparePhoneShaken", [](TestGame*, int32_t kind) { TestGame::PreparePhoneShaken(kind); })
        .Method("CaptureGameCamera", [](TestGame* g) { g->CaptureGameCamera(); })
        .Method("SetCanCapture", [](TestGame* g, bool can) { g->SetCanCapture(can); })
        // The robot's checks and the run's statistics.
        .Method("CheckTextureSame", [](TestGame* g, bool reset) { g->CheckTextureSame(reset); })
        .Method("CheckGameLogicSame", [](TestGame* g, bool reset) { g->CheckGameLogicSame(reset); })
        .Method("GetCollectLogicSpendTimeDetails",
                [L = env.L()](TestGame* g) {
                    // Passing through text gives the plain JSON type that the table conversion is
                    // called with, so the keys are sorted on the way. The Lua state is captured
                    // once at registration, which ties this method to the environment it was
                    // installed in and means it must not be called after that state is closed.
                    return Services::JsonToLuaTable(L, nlohmann::json::parse(g->GetCollectLogicSpendTimeDetails().dump()));
                })
        .Method("OnSaveLog", [](TestGame* g) { return g->OnSaveLog(); })
        .Method("FixedResolution", [](TestGame*, int32_t height) { TestGame::FixedResolution(height); });
}

// Does no Lua work itself: the classes are registered when the manager runs the installer. The
// component is registered under a text name, which has to match the name used to look it up.
void InstallTestGameRobotLuaFace() {
    // A static local is initialised once, so calling this function again does not add the
    // installer a second time. The registrations after it have no such guard and run on each call.
    static const int handle = LuaManager::AddBindingInstaller(InstallTestGameRobotBindings);
    (void)handle;
    engine::ComponentRegistry::Register<TestGameRobotBehaviour>("TestGameRobotBehaviour");
    RegisterCollectionIncomeLogicDebugKind();
#ifdef TESSILY_EDITOR_INPUT
    // The editor scenes' components load by kind (builds with the editor tools).
    Core::Editor::RegisterEditorComponentKinds();
#endif
}

}  // namespace Core::QA
