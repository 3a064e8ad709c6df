#include "qa/test_game_robot_lua.h"

#include "engine/component_registry.h"
#include "match3/board/game_logic.h"
#include "match3/view/game_view_logic.h"
#include "qa/test_game.h"
#include "qa/test_game_robot.h"
#include "qa/test_game_robot_behaviour.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"

namespace Core::QA {

namespace {

// A script callback as a delegate; a failing script is logged by the machine, and the robot goes on.
LuaDelegate Delegate(const Lua::LuaFunction& fn) {
    if (!fn.IsValid()) return nullptr;
    return [fn](const std::string& text) {
        try {
            fn.Call(text);
        } catch (const Lua::LuaException&) {
        }
    };
}

// A level order handed to a script as its JSON text.
std::function<void(const LevelOrder&)> OrderCallback(const Lua::LuaFunction& fn) {
    if (!fn.IsValid()) return nullptr;
    return [fn](const LevelOrder& order) {
        try {
            fn.Call(order.dump());
        } catch (const Lua::LuaException&) {
        }
    };
}

template <class T>
std::function<void(T)> Callback(const Lua::LuaFunction& fn) {
    if (!fn.IsValid()) return nullptr;
    return [fn](T v) {
        try {
            fn.Call(v);
        } catch (const Lua::LuaException&) {
        }
    };
}

}  // namespace

void InstallTestGameRobotBindings(Lua::Env& env) {
    Lua::Class<GameViewLogic>(env, "GameViewLogic").StaticProperty("Instance", [] { return GameViewLogic::Instance; });
    Lua::Class<GameLogic>(env, "GameLogic").StaticProperty("Instance", [] { return GameLogic::Instance; });
    using R = TestGameRobot;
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
                    LevelOrder o = LevelOrder::parse(order, nullptr, false);
                    if (o.is_object()) r->ChangeLevel(o);
                })
        .Method("SetChangeLevel", [](R* r, Lua::LuaFunction fn) { r->SetChangeLevel(OrderCallback(fn)); })
        .Method("SetChangeABTest",
                [](R* r, Lua::LuaFunction fn) {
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
        // The queues of the loaded record, by their lengths.
        .Property("curToolCmds", [](R* r) { return static_cast<int64_t>(r->curToolCmds.size()); })
        .Property("curFailBacks", [](R* r) { return static_cast<int64_t>(r->curFailBacks.size()); })
        .Property("curDdaCmds", [](R* r) { return static_cast<int64_t>(r->curDdaCmds.size()); })
        .Property("curAddStepCmds", [](R* r) { return static_cast<int64_t>(r->curAddStepCmds.size()); })
        .Property("curPlayerCmds", [](R* r) { return static_cast<int64_t>(r->curPlayerCmds.size()); })
        .Property("curPauseToolCmds", [](R* r) { return static_cast<int64_t>(r->curPauseToolCmds.size()); })
        .Property("OnLevelEnd", [](R*) { return Lua::LuaFunction(); }, [](R* r, Lua::LuaFunction fn) { r->OnLevelEnd = Delegate(fn); })
        .Property("ErrorLog", [](R*) { return Lua::LuaFunction(); }, [](R* r, Lua::LuaFunction fn) { r->ErrorLog = Delegate(fn); });
    Lua::Class<TestGameRobotBehaviour>(env, "TestGameRobotBehaviour")
        .Property("robot", [](TestGameRobotBehaviour* b) { return b->robot.get(); });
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
        .Static("IsUseNewFlag", [] { return TestGame::IsUseNewFlag(); })
        .Static("SetUseNewFlag", [](bool on) { TestGame::SetUseNewFlag(on); });
}

void InstallTestGameRobotLuaFace() {
    static const int handle = LuaManager::AddBindingInstaller(InstallTestGameRobotBindings);
    (void)handle;
    engine::ComponentRegistry::Register<TestGameRobotBehaviour>("TestGameRobotBehaviour");
}

}  // namespace Core::QA
