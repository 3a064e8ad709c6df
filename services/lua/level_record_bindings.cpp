/*
 * Gives the scripts three classes under CS: the level record with its recovery functions, the
 * issue switches of the game logic, and the manager that flies collected goals to the panel.
 * Records cross the boundary as JSON, turned into Lua tables on the way out and back into a record
 * on the way in. Points cross as shared Vector3 objects, and callbacks as functions that may be
 * empty. The small converters above each binder treat nil and missing fields as defaults, so the
 * bound lambdas mostly just convert and forward. Several lambdas keep the raw Lua state, so they
 * are usable only as long as the environment lives.
 */
#include "services/lua/level_record_bindings.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "match3/board/game_logic.h"
#include "match3/core/game_oper_log.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/states/recovery_level_utils.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/game_scene_bindings.h"

namespace {

using Core::RecoveryLevelUtils;

// One command list of the loaded record ("logs", "tools", ...) as the record
// writes it; an empty list without a record.
nlohmann::json recordList(const char* name) {
    // Holding the shared pointer keeps the record alive while it is written out, even if the
    // loaded record is replaced.
    const std::shared_ptr<const Core::GameOperLog> log = RecoveryLevelUtils::OperLog();
    if (log == nullptr) return nlohmann::json::array();
    // With exceptions turned off, bad text yields a discarded value, which is no object and so
    // ends as an empty list. The record is written and parsed anew on each call, so a script that
    // edits the returned list does not change the loaded record.
    const nlohmann::json record = nlohmann::json::parse(log->ToJson(), nullptr, false);
    auto it = record.is_object() ? record.find(name) : record.end();
    // A field that exists but is no array also gives an empty list, so the scripts can loop over
    // the answer without checking it.
    return it != record.end() && it->is_array() ? *it : nlohmann::json::array();
}

// A record the scripts hand over as a table. An empty Lua table reads as an
// empty object, but every table-valued field of a record is a list.
nlohmann::json recordFromLua(const Lua::LuaTable& t) {
    nlohmann::json j = Services::LuaTableToJson(t);
    // Walks the tree with its own stack instead of recursion. The pointers stay valid because a
    // value is replaced only when it is empty and so has no children waiting in the stack.
    std::vector<nlohmann::json*> pending{&j};
    while (!pending.empty()) {
        nlohmann::json* v = pending.back();
        pending.pop_back();
        // For example {logs = {}} arrives as {"logs": {}} and leaves as {"logs": []}. The
        // outermost table is exempt, because a record itself is an object even when it is empty.
        if (v->is_object() && v->empty() && v != &j) *v = nlohmann::json::array();
        if (v->is_structured())
            for (auto& child : *v) pending.push_back(&child);
    }
    return j;
}

void BindRecoveryLevelUtils(Lua::Env& env) {
    using R = RecoveryLevelUtils;
    lua_State* L = env.L();
    // Shared by the command getters below, which differ only in the name of the list they ask for.
    // It is captured by value there, since this local is gone once binding is done.
    auto list = [L](const char* name) { return Services::JsonToLuaTable(L, recordList(name)); };
    Lua::Class<RecoveryLevelUtils>(env, "RecoveryLevelUtils")
        // The loaded record as its JSON table; nil when none. Setting nil drops it,
        // setting a record table loads it; a table that is no record is an error.
        .StaticProperty(
            "OperLog",
            [L]() -> Lua::LuaTable {
                const std::shared_ptr<const Core::GameOperLog> log = R::OperLog();
                if (log == nullptr) return Lua::LuaTable();
                return Services::JsonToLuaTable(L, nlohmann::json::parse(log->ToJson(), nullptr, false));
            },
            [](Lua::LuaTable t) {
                // Assigning nil in Lua arrives here as a table that is not valid.
                if (!t.IsValid()) {
                    R::ClearOperLog();
                    return;
                }
                // The table is read into a new record first and installed only on success, so a
                // table that is refused leaves the loaded record as it was.
                auto log = std::make_shared<Core::GameOperLog>();
                if (!log->FromJson(recordFromLua(t).dump()))
                    throw Lua::LuaException("RecoveryLevelUtils.OperLog: the table is not a level record");
                R::setOperLog(std::move(log));
            })
        .StaticProperty("operLogStr", [] { return R::operLogStr(); }, [](std::string text) { R::setOperLogStr(std::move(text)); })
        .StaticProperty("saveTag", [] { return R::saveTag(); }, [](bool on) { R::setSaveTag(on); })
        .StaticProperty("isEncrypty", [] { return R::isEncrypty; })
        // False when saving is off, a replay holds a record, or the table is no record.
        .Static("Save",
                [](const std::string& baseFolder, Lua::LuaTable record) {
                    // Reads the table into a temporary record instead of the loaded one. Unlike
                    // setting OperLog, a bad table is answered with false and raises no error.
                    Core::GameOperLog log;
                    if (!record.IsValid() || !log.FromJson(recordFromLua(record).dump())) return false;
                    return R::Save(baseFolder, log);
                })
        .Static("IsNeedRecovery", &R::IsNeedRecovery)
        .Static("TestRecovery", &R::TestRecovery)
        .Static("ForceClearRecoveryFile", &R::ForceClearRecoveryFile)
        .Static("Delete", &R::Delete)
        .Static("DeleteFile", &R::DeleteFile)
        .Static("ClearFileText", &R::ClearFileText)
        .Static("RecordEvent", &R::RecordEvent)
        .Static("SaveEvent", &R::SaveEvent)
        .Static("GetLevelId", &R::GetLevelId)
        .Static("GetBonusLevel", &R::GetBonusLevel)
        .Static("GetLevelDataGroupPrefix", &R::GetLevelDataGroupPrefix)
        .Static("GetLevelType", &R::GetLevelType)
        .Static("GetStep", &R::GetStep)
        .Static("GetSeed", &R::GetSeed)
        .Static("GetLogicFrameRate", &R::GetLogicFrameRate)
        .Static("GetIsNewMatch", &R::GetIsNewMatch)
        .Static("GetSuperPinwheelType", &R::GetSuperPinwheelType)
        .Static("GetViewLods", &R::GetViewLods)
        .Static("GetMaxInfiniteStepLevel", &R::GetMaxInfiniteStepLevel)
        .Static("GetActivitySymbol", &R::GetActivitySymbol)
        .Static("GetFailCount", &R::GetFailCount)
        .Static("GetIsMaster", &R::GetIsMaster)
        .Static("GetPlayerCmds", [list] { return list("logs"); })
        .Static("GetAddToolCmds", [list] { return list("tools"); })
        .Static("GetFailBackCmds", [list] { return list("failBacks"); })
        .Static("GetDDACmds", [list] { return list("dda"); })
        .Static("GetAddStepCmds", [list] { return list("addSteps"); })
        .Static("GetRobotGuidePauseToolStateCmds", [list] { return list("guidePauseTools"); })
        .Static("GetFailBackCount", &R::GetFailBackCount)
        .Static("GetOperLogTxt", &R::GetOperLogTxt)
        .Static("IsBooster", &R::IsBooster)
        // The start boosters keyed by their list number: {type, step, isUnlimited}.
        .Static("BeforehandProp2Tool",
                [L] {
                    // The outer table stays on the stack through the loop. Each pass pushes one
                    // inner table, each lua_setfield pops the value it stores, and lua_rawseti
                    // pops the inner table, so every pass ends with the outer table on top again.
                    lua_newtable(L);
                    for (const auto& [index, tool] : R::BeforehandProp2Tool()) {
                        lua_createtable(L, 0, 3);
                        lua_pushinteger(L, tool.type);
                        lua_setfield(L, -2, "type");
                        lua_pushinteger(L, tool.step);
                        lua_setfield(L, -2, "step");
                        lua_pushboolean(L, tool.isUnlimited ? 1 : 0);
                        lua_setfield(L, -2, "isUnlimited");
                        // The key is the booster's own list number, so the keys need not run
                        // without gaps from 1; scripts should walk the table with pairs.
                        lua_rawseti(L, -2, index);
                    }
                    // The LuaTable takes its own reference to the value on top of the stack, so it
                    // has to be made before the pop.
                    Lua::LuaTable t(L, -1);
                    lua_pop(L, 1);
                    return t;
                })
        .Static("IsPure", &R::IsPure)
        .Static("GetAddSteps", &R::GetAddSteps)
        .Static("GetAdAddSteps", &R::GetAdAddSteps)
        .Static("GetFailAddAdSteps", &R::GetFailAddAdSteps)
        .Static("GetUseAddFiveProp", &R::GetUseAddFiveProp)
        .Static("GetAddFiveNum", &R::GetAddFiveNum)
        .Static("GetAddFiveCount", &R::GetAddFiveCount);
}

// These are all static functions, called with a dot; the class offers no instance.
void BindIssues(Lua::Env& env) {
    using Core::GameLogic;
    Lua::Class<GameLogic>(env, "GameLogic")
        .Static("setIssue", [](const std::string& id, bool add) { GameLogic::setIssue(id, add); })
        .Static("getIssue", &GameLogic::getIssue)
        .Static("cleanLongTaskEvent", &GameLogic::cleanLongTaskEvent)
        .Static("getIssueChange", &GameLogic::getIssueChange)
        .Static("isNeedActivityEffect", &GameLogic::isNeedActivityEffect);
}

// Vectors travel as CS.Vector3 objects (a table with x, y and z passes for one).
using Vec = std::shared_ptr<engine::Vector3>;
// A nil point becomes a default Vector3, so callers need no null check.
engine::Vector3 vec(const Vec& v) { return v ? *v : engine::Vector3{}; }
// Each call makes a new object holding a copy; a script that changes it does not touch the C++
// value.
Vec boxed(engine::Vector3 v) { return std::make_shared<engine::Vector3>(v); }

// Reads a Lua list from 1 to its length. An entry that is no vector becomes a default point
// instead of being skipped, so the following points keep their places; a nil list gives an empty
// path.
std::vector<engine::Vector3> pathFromLua(const Lua::LuaTable& t) {
    std::vector<engine::Vector3> out;
    if (!t.IsValid()) return out;
    const int64_t n = t.Length();
    for (int64_t i = 1; i <= n; ++i) out.push_back(vec(t.TryGet<Vec>(i).value_or(nullptr)));
    return out;
}

// The table is given its size in advance and referenced before the pop, after which it is filled
// through the reference. C++ index 0 becomes Lua index 1.
Lua::LuaTable pathToLua(lua_State* L, const std::vector<engine::Vector3>& path) {
    lua_createtable(L, static_cast<int>(path.size()), 0);
    Lua::LuaTable t(L, -1);
    lua_pop(L, 1);
    for (size_t i = 0; i < path.size(); ++i) t.Set(static_cast<int64_t>(i + 1), boxed(path[i]));
    return t;
}

// One flight as the scripts give it: {id, index, level, startPos, endPos,
// moveTime}; its style is the goal kind's built-in one.
Core::CollectObstacleStruct flightFromLua(const Lua::LuaTable& t) {
    Core::CollectObstacleStruct c;
    if (!t.IsValid()) return c;
    // Missing numbers read as 0, and whole numbers are narrowed to 32 bits.
    auto i = [&t](const char* k) { return static_cast<int32_t>(t.TryGet<int64_t>(std::string(k)).value_or(0)); };
    c.id = i("id");
    c.index = i("index");
    c.level = i("level");
    c.startPos = vec(t.TryGet<Vec>(std::string("startPos")).value_or(nullptr));
    c.endPos = vec(t.TryGet<Vec>(std::string("endPos")).value_or(nullptr));
    c.moveTime = static_cast<float>(t.TryGet<double>(std::string("moveTime")).value_or(0.0));
    // The style is looked up by the goal id, so this must come after the id is read. With a nil
    // table the function has already returned, and the style keeps its default.
    c.data = Core::AllCollectData::GetTargetCollectData(c.id);
    return c;
}

// A nil function becomes an empty std::function, not a wrapper that would fail when called, so the
// receiver can test whether there is a callback.
std::function<void()> callbackFromLua(const Lua::LuaFunction& f) {
    if (!f.IsValid()) return nullptr;
    return f.Cast<void()>();
}

void BindCollectTargets(Lua::Env& env) {
    using Core::CollectTargetManager;
    using M = CollectTargetManager;
    lua_State* L = env.L();
    // The three flight styles, for the scripts' own flights.
    auto style = [](void (*fly)(engine::GameObject*, engine::GameObject*, const std::vector<engine::Vector3>&,
                                const Core::CollectObstacleStruct&, std::function<void()>)) {
        // Captures the function pointer by value, since the parameter is gone by the time a script
        // calls the binding. Path, flight and callback are converted anew for each call.
        return [fly](engine::GameObject* itemGo, engine::GameObject* targetGo, Lua::LuaTable path, Lua::LuaTable data,
                     Lua::LuaFunction callback) {
            fly(itemGo, targetGo, pathFromLua(path), flightFromLua(data), callbackFromLua(callback));
        };
    };
    Lua::Class<CollectTargetManager>(env, "CollectTargetManager")
        .StaticProperty("Instance", [] { return &CollectTargetManager::Instance(); })
        // The goal panel: leftView.targetsGoInfo[i].targetGo are the goal icons
        // (the first is goal 0), leftView.stepTextGo the move counter.
        .Method("initData",
                [](CollectTargetManager* m, Lua::LuaTable leftView) {
                    CollectTargetManager::LeftView view;
                    if (leftView.IsValid()) {
                        // Without this list the view simply has no goal icons.
                        if (auto infos = leftView.TryGet<Lua::LuaTable>(std::string("targetsGoInfo"))) {
                            const int64_t n = infos->Length();
                            for (int64_t i = 1; i <= n; ++i) {
                                auto info = infos->TryGet<Lua::LuaTable>(i);
                                // A missing entry still adds a null, because the position is the
                                // goal's number: targetsGoInfo[2] must end up as goal 1 even if
                                // the first entry is absent.
                                view.targetsGo.push_back(info ? info->TryGet<engine::GameObject*>(std::string("targetGo")).value_or(nullptr)
                                                              : nullptr);
                            }
                        }
                        view.stepTextGo = leftView.TryGet<engine::GameObject*>(std::string("stepTextGo")).value_or(nullptr);
                    }
                    m->initData(view);
                })
        .Method("destroy", &CollectTargetManager::destroy)
        .Property("IsOnCollect", [](M* m) { return m->IsOnCollect(); })
        .Property("IsInited", [](M* m) { return m->IsInited(); })
        .Method("collectTarget",
                [](M* m, bool isInRecovery, Lua::LuaTable data, Lua::LuaFunction callback) {
                    // The flight table and callback go through the same converters as the static
                    // flights, so nil is accepted for both.
                    m->collectTarget(isInRecovery, flightFromLua(data), callbackFromLua(callback));
                })
        .Method("getBazierPath",
                [L](M* m, Vec start, Vec end, int32_t midType) {
                    return pathToLua(L, m->getBazierPath(vec(start), vec(end), midType));
                })
        .Method("getMidPos", [](M* m, Vec s, Vec e) { return boxed(m->getMidPos(vec(s), vec(e))); })
        .Method("getColletionMidPos", [](M* m, Vec s, Vec e) { return boxed(m->getColletionMidPos(vec(s), vec(e))); })
        // Appends the points to the scripts' list.
        .Static("GetSecondBezierPath",
                [](Vec start, Vec control, Vec end, int32_t segNum, Lua::LuaTable list) {
                    // The points are gathered in a C++ vector first and copied afterwards, so a
                    // nil list leaves nothing to write to and the call returns without an error.
                    std::vector<engine::Vector3> points;
                    M::GetSecondBezierPath(vec(start), vec(control), vec(end), segNum, points);
                    if (!list.IsValid()) return;
                    // The length is taken once before appending. With two points already in the
                    // list, three new ones go to places 3, 4 and 5, and the old ones stay.
                    const int64_t n = list.Length();
                    for (size_t i = 0; i < points.size(); ++i) list.Set(n + static_cast<int64_t>(i) + 1, boxed(points[i]));
                })
        .Static("getSecondBezierPos",
                [](float t, Vec p0, Vec p1, Vec p2) { return boxed(M::getSecondBezierPos(t, vec(p0), vec(p1), vec(p2))); })
        .Static("CollectObstacleDoTween", style(&M::CollectObstacleDoTween))
        .Static("CollectCommonPathDoTween", style(&M::CollectCommonPathDoTween))
        .Static("CollectMoveDoTween", style(&M::CollectMoveDoTween));
}

}  // namespace

// Each binder registers its own class and uses nothing that the others register, so their order
// does not matter. The environment has to outlive any use of the bindings, because they keep its
// state.
void InstallLevelRecordBindings(Lua::Env& env) {
    BindRecoveryLevelUtils(env);
    BindIssues(env);
    BindCollectTargets(env);
}
