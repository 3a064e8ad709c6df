/*
 * Offers the level scene and the objects around it to Lua, and carries data between the two sides.
 * Tables from scripts are mostly turned into JSON by LuaTableToJson and from there into C++
 * structs; results go back through JsonToLuaTable as new tables. Script callbacks travel the other
 * way: bindCallbacks wraps the functions of one table so that the scene can call them later.
 * Several bound functions keep the environment's lua_State, so they must not be called once that
 * environment is closed.
 */
#include "services/lua/game_scene_bindings.h"

#include <lua.hpp>

#include <string>

#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/transform.h"
#include "engine/renderer.h"
#include "match3/bus/message_structs.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/board/game_logic.h"
#include "match3/core/tool_vo.h"
#include "match3/level/level_data.h"
#include "match3/view/game_view_logic.h"
#include "engine/camera.h"
#include "engine/ui_graphics.h"
#include "services/lua/lua_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace Services {

namespace {

// Limits how deep tables are followed. The outermost table is depth 0, so sixteen nested levels
// are read and the next one becomes null. A table that contains itself therefore comes to an end
// instead of recursing until the stack runs out.
constexpr int MaxDepth = 16;

// Declared ahead because tableAt and valueAt call each other. The depth grows in tableAt alone,
// once per nested table.
nlohmann::json valueAt(lua_State* L, int idx, int depth);

// Reads the table at idx into an array or an object and leaves the Lua stack as it found it.
// Callers rely on that, since they go on to pop their own values.
nlohmann::json tableAt(lua_State* L, int idx, int depth) {
    // The loops below push keys and values, which would make a negative index such as -1 point at
    // something else, so it is made absolute first.
    idx = lua_absindex(L, idx);
    // Nothing has been pushed yet, so this early return leaves the stack level.
    if (depth >= MaxDepth) return nullptr;
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
    // A sequence with nothing beside it reads as an array.
    lua_Integer count = 0;
    // The first pass only counts entries. Popping the value but keeping the key is what lua_next
    // needs to find the following entry; at the end it removes the key itself and pushes nothing.
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        ++count;
        lua_pop(L, 1);
    }
    // The table is an array when its length accounts for all its entries. { 5, 0, 2 } has length 3
    // and 3 entries, so it is an array. { 1, 2, x = 3 } has length 2 but 3 entries, so it becomes
    // an object with the keys "1", "2" and "x". An empty table has length 0 and becomes an empty
    // object, so readers expecting a list must accept that form too.
    if (n > 0 && count == n) {
        nlohmann::json out = nlohmann::json::array();
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            // An entry without a JSON form, such as a function, is kept as null here, so the
            // entries after it keep their positions.
            out.push_back(valueAt(L, -1, depth + 1));
            lua_pop(L, 1);
        }
        return out;
    }
    nlohmann::json out = nlohmann::json::object();
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        std::string key;
        // The key's type is checked before lua_tostring is used, because that call turns a number
        // into a string in place, and lua_next would then fail to find the changed key.
        if (lua_type(L, -2) == LUA_TSTRING) {
            key = lua_tostring(L, -2);
        } else if (lua_isinteger(L, -2)) {
            // Integer keys become decimal text, so 10 turns into "10".
            key = std::to_string(lua_tointeger(L, -2));
        }
        // Keys that are neither strings nor integers, such as booleans or 1.5, leave the text
        // empty and their entries are left out. An entry under the empty string is left out as
        // well.
        if (!key.empty()) {
            nlohmann::json v = valueAt(L, -1, depth + 1);
            // Unlike in an array, a null is dropped here. Functions, userdata and tables beyond
            // the depth limit are simply absent from the object, and a lookup falls back to its
            // default.
            if (!v.is_null()) out[key] = std::move(v);
        }
        lua_pop(L, 1);
    }
    return out;
}

// Converts one value without changing the stack. Whatever has no JSON form, nil included, gives
// null, and the caller decides whether to keep or drop it.
nlohmann::json valueAt(lua_State* L, int idx, int depth) {
    switch (lua_type(L, idx)) {
        case LUA_TBOOLEAN: return lua_toboolean(L, idx) != 0;
        case LUA_TNUMBER:
            // Lua tells 3 from 3.0, and the difference is kept: 3 becomes a JSON integer and 3.0 a
            // floating-point number. It matters further on, where readers such as toolsFromJson
            // accept integers only.
            if (lua_isinteger(L, idx)) return static_cast<int64_t>(lua_tointeger(L, idx));
            return lua_tonumber(L, idx);
        case LUA_TSTRING: return std::string(lua_tostring(L, idx));
        case LUA_TTABLE: return tableAt(L, idx, depth);
        default: return nullptr;
    }
}

// Pushes exactly one value, whichever branch is taken. The array and object branches depend on
// this, because they store the top of the stack into the table just below it.
void pushJson(lua_State* L, const nlohmann::json& j) {
    if (j.is_boolean()) {
        lua_pushboolean(L, j.get<bool>() ? 1 : 0);
    } else if (j.is_number_integer()) {
        lua_pushinteger(L, j.get<int64_t>());
    } else if (j.is_number()) {
        lua_pushnumber(L, j.get<double>());
    } else if (j.is_string()) {
        lua_pushstring(L, j.get<std::string>().c_str());
    } else if (j.is_array()) {
        // The size is a hint that spares the table from growing while it is filled.
        lua_createtable(L, static_cast<int>(j.size()), 0);
        lua_Integer i = 1;
        for (const auto& v : j) {
            pushJson(L, v);
            // Storing pops the value, so the table is on top again for the next round. Indexes
            // start at 1 as Lua expects. A null entry stores nil and leaves a hole, while the
            // later entries keep their index.
            lua_rawseti(L, -2, i++);
        }
    } else if (j.is_object()) {
        lua_createtable(L, 0, static_cast<int>(j.size()));
        for (const auto& [k, v] : j.items()) {
            pushJson(L, v);
            // Keys stay text on the Lua side: {"3": 12} is read as t["3"], not t[3]. A Lua table
            // with integer keys that became an object therefore does not get those keys back after
            // a round trip. A null value leaves its key absent.
            lua_setfield(L, -2, k.c_str());
        }
    } else {
        lua_pushnil(L);
    }
}


// Gives the script a vector of its own. Changing x on it alters that copy and not the object it
// was read from.
std::shared_ptr<engine::Vector3> boxed(engine::Vector3 v) { return std::make_shared<engine::Vector3>(v); }

// A notice as Lua gives it: a table with the notice's field names.
Core::OnTargetChangeStruct noticeFrom(const Lua::LuaTable& t) {
    // Fields missing from the table read as 0 or false, so a script need fill in only those that
    // matter to its goal.
    Core::OnTargetChangeStruct n;
    auto i = [&t](const char* k) { return static_cast<int32_t>(t.TryGet<int64_t>(std::string(k)).value_or(0)); };
    auto b = [&t](const char* k) { return t.TryGet<bool>(std::string(k)).value_or(false); };
    auto f = [&t](const char* k) { return static_cast<float>(t.TryGet<double>(std::string(k)).value_or(0.0)); };
    n.id = i("id");
    n.index = i("index");
    n.needNum = i("needNum");
    n.hasNum = i("hasNum");
    n.remainNum = i("remainNum");
    n.isComplete = b("isComplete");
    // Each optional value has its own flag, and the two are read independently. A table with
    // direction = 2 but no hasDirection gives a notice whose flag stays false, so scripts must
    // send both.
    n.hasDirection = b("hasDirection");
    n.direction = i("direction");
    n.hasWindMillLevel = b("hasWindMillLevel");
    n.windMillLevel = i("windMillLevel");
    n.hasSkinName = b("hasSkinName");
    n.skinName = i("skinName");
    n.hasStreetLamp = b("hasStreetLamp");
    n.streetLamp = i("streetLamp");
    n.hasPocketWatchNum = b("hasPocketWatchNum");
    n.pocketWatchNum = i("pocketWatchNum");
    n.hasColorId = b("hasColorId");
    n.colorId = i("colorId");
    n.x = f("x");
    n.y = f("y");
    n.z = f("z");
    n.key = i("key");
    n.isInverse = b("isInverse");
    return n;
}

// A table with x, y and z read as a vector (missing parts 0).
std::shared_ptr<engine::Vector3> vectorFromTable(const Lua::LuaTable& t) {
    // Numbers are read as doubles and narrowed to the engine's float. { x = 1, y = 2 } gives (1,
    // 2, 0).
    auto c = [&t](const char* k) { return static_cast<float>(t.TryGet<double>(std::string(k)).value_or(0.0)); };
    return boxed({c("x"), c("y"), c("z")});
}

// Each callback of the table, called with the table first.
Core::GameSceneCallbacks bindCallbacks(const Lua::LuaTable& self) {
    // Callbacks the table does not define stay empty in cb. The others capture both the table and
    // the function by value, which keeps them referenced in Lua for as long as the scene holds the
    // callbacks.
    Core::GameSceneCallbacks cb;
    // Functions are looked up once, here. If a script later replaces a function in its table, the
    // scene goes on calling the old one until the callbacks are bound again.
    auto fn = [&self](const char* name) { return self.TryGet<Lua::LuaFunction>(name); };
    lua_State* L = self.HostState();
    // Passing the table first matches Lua's colon form, so a script can declare the function as
    // function t:onStepChangeCallback(l, u) and use self inside it.
    if (auto f = fn("onStepChangeCallback")) cb.onStepChangeCallback = [self, f = *f](int32_t l, int32_t u) { f.Call(self, l, u); };
    if (auto f = fn("onTargetChangeCallback")) {
        // The JSON is converted when the callback fires, so each call gets a new table, which the
        // script may keep or change without touching the scene's data.
        cb.onTargetChangeCallback = [self, f = *f, L](const nlohmann::json& t) { f.Call(self, JsonToLuaTable(L, t)); };
    }
    if (auto f = fn("onSuccessCallback")) cb.onSuccessCallback = [self, f = *f] { f.Call(self); };
    if (auto f = fn("onFailCallback")) cb.onFailCallback = [self, f = *f](int32_t step) { f.Call(self, step); };
    if (auto f = fn("onPrepareSuccess")) cb.onPrepareSuccess = [self, f = *f] { f.Call(self); };
    if (auto f = fn("onPostSuccessEffectTrigger")) {
        cb.onPostSuccessEffectTrigger = [self, f = *f, L](const nlohmann::json& t) { f.Call(self, JsonToLuaTable(L, t)); };
    }
    if (auto f = fn("onPostSuccessStepToEffect")) {
        cb.onPostSuccessStepToEffect = [self, f = *f, L](const nlohmann::json& t) { f.Call(self, JsonToLuaTable(L, t)); };
    }
    if (auto f = fn("onUseProp")) cb.onUseProp = [self, f = *f](int32_t p) { f.Call(self, p); };
    if (auto f = fn("onConfirmUseProp")) cb.onConfirmUseProp = [self, f = *f](int32_t p) { f.Call(self, p); };
    if (auto f = fn("onToolChange")) cb.onToolChange = [self, f = *f](int32_t a, int32_t b) { f.Call(self, a, b); };
    if (auto f = fn("onStateEnter")) cb.onStateEnter = [self, f = *f](int32_t s) { f.Call(self, s); };
    if (auto f = fn("onTargetCompleteCallback")) cb.onTargetCompleteCallback = [self, f = *f] { f.Call(self); };
    if (auto f = fn("onSetLeftViewComplete")) cb.onSetLeftViewComplete = [self, f = *f] { f.Call(self); };
    if (auto f = fn("onSwapItem")) {
        cb.onSwapItem = [self, f = *f](const std::string& a, const std::string& b) { f.Call(self, a, b); };
    }
    if (auto f = fn("onAddRefreshNum")) cb.onAddRefreshNum = [self, f = *f] { f.Call(self); };
    if (auto f = fn("onPostSuccessLogicOver")) cb.onPostSuccessLogicOver = [self, f = *f] { f.Call(self); };
    if (auto f = fn("AddOrRemoveStep")) cb.AddOrRemoveStep = [self, f = *f] { f.Call(self); };
    if (auto f = fn("LevelGuidingStateChange")) cb.LevelGuidingStateChange = [self, f = *f] { f.Call(self); };
    if (auto f = fn("OnWinBProcessChange")) {
        cb.OnWinBProcessChange = [self, f = *f](int32_t v, int32_t t) { f.Call(self, v, t); };
    }
    if (auto f = fn("OnWinBCollectAnim")) {
        // The script receives done as a function it can call, so it decides when the scene is told
        // that the animation has finished. It is moved because this call has no further use for
        // it.
        cb.OnWinBCollectAnim = [self, f = *f](engine::GameObject* go, bool isCollect, std::function<void()> done) {
            f.Call(self, go, isCollect, std::move(done));
        };
    }
    if (auto f = fn("GetBoosterChargerPosition")) {
        // The one callback here that returns a value to the scene. A script may return a
        // CS.Vector3 or, through the conversion registered in InstallGameSceneBindings, a plain
        // table with x, y and z. If it returns nothing, the zero vector is used instead of
        // following a null pointer.
        cb.GetBoosterChargerPosition = [self, f = *f]() -> engine::Vector3 {
            const auto v = f.Call<std::shared_ptr<engine::Vector3>>(self);
            return v ? *v : engine::Vector3{};
        };
    }
    if (auto f = fn("OnBoosterChargerChangeValue")) {
        cb.OnBoosterChargerChangeValue = [self, f = *f](int32_t v) { f.Call(self, v); };
    }
    if (auto f = fn("OnBoosterChargerHandleTool")) cb.OnBoosterChargerHandleTool = [self, f = *f] { f.Call(self); };
    if (auto f = fn("OnRecoveryOver")) cb.OnRecoveryOver = [self, f = *f] { f.Call(self); };
    if (auto f = fn("OnRecoveryAddFailCount")) cb.OnRecoveryAddFailCount = [self, f = *f] { f.Call(self); };
    if (auto f = fn("onLoadFailCallback")) {
        cb.onLoadFailCallback = [self, f = *f](int32_t id, const std::string& why) { f.Call(self, id, why); };
    }
    return cb;
}

// Pre-level boosters as the scripts see them: {type, row, col, isUnlimited, step, index}.
nlohmann::json toolsToJson(const std::vector<Core::ToolVo>& tools) {
    // Starts as an array, so having no boosters gives an empty list and not null. The key names
    // must agree with toolsFromJson, because the tools property reads with this function and
    // writes with that one; a key renamed on one side would come back as its default.
    nlohmann::json out = nlohmann::json::array();
    for (const Core::ToolVo& t : tools)
        out.push_back({{"type", t.type}, {"row", t.rowCol.row}, {"col", t.rowCol.col}, {"isUnlimited", t.isUnlimited},
                       {"step", t.step}, {"index", t.index}});
    return out;
}

std::vector<Core::ToolVo> toolsFromJson(const nlohmann::json& j) {
    std::vector<Core::ToolVo> out;
    // An object is accepted beside an array because an empty Lua table, or one with gaps or named
    // keys, arrives in that form. Any other input gives no boosters.
    if (!j.is_array() && !j.is_object()) return out;
    // Reads one whole number, using the fallback when the key is missing, when the value is not an
    // integer, or when JsonNumber yields nothing for it. A script that sends step = 2.0 therefore
    // gets the fallback, since 2.0 arrives as a floating-point number.
    const auto number = [](const nlohmann::json& e, const char* key, int32_t fallback) {
        const auto it = e.find(key);
        if (it == e.end()) return fallback;
        return it->is_number_integer() ? engine::JsonNumber<int32_t>(*it).value_or(fallback) : fallback;
    };
    for (const auto& e : j) {
        // Entries that are not tables are passed over, so the result can be shorter than the
        // script's list.
        if (!e.is_object()) continue;
        Core::ToolVo t;
        t.type = number(e, "type", 0);
        // The cell defaults to -1, -1 and not 0, 0, so a booster sent without a cell is not taken
        // for one placed at row 0, column 0.
        t.rowCol = Core::RowCol(number(e, "row", -1), number(e, "col", -1));
        t.isUnlimited = e.value("isUnlimited", false);
        t.step = number(e, "step", 0);
        t.index = number(e, "index", 0);
        out.push_back(t);
    }
    return out;
}

}  // namespace

// Builds a new Lua table from an array or an object. Other JSON values would leave something on
// the stack that is no table, so callers pass one of these two.
Lua::LuaTable JsonToLuaTable(lua_State* L, const nlohmann::json& j) {
    pushJson(L, j);
    Lua::LuaTable t(L, -1);
    // The handle was taken from the value on the stack, which is no longer needed there. Without
    // this pop every conversion would leave one more value on the Lua stack.
    lua_pop(L, 1);
    return t;
}

nlohmann::json LuaTableToJson(const Lua::LuaTable& table) {
    // A handle without a table, as when a script passes nil, reads as an empty object. Callers
    // that must tell nil from an empty table have to test IsValid themselves, as the patchConfigs
    // setter does.
    if (!table.IsValid()) return nlohmann::json::object();
    lua_State* L = table.HostState();
    // Push adds one value and the pop below removes it; tableAt keeps the stack level in between.
    table.Push(L);
    nlohmann::json out = lua_istable(L, -1) ? tableAt(L, -1, 0) : nlohmann::json::object();
    lua_pop(L, 1);
    return out;
}

}  // namespace Services

void InstallGameSceneBindings(Lua::Env& env) {
    using Core::GameScene;
    using Services::boxed;
    using Vec = std::shared_ptr<engine::Vector3>;
    // Captured by toLua, and through it by many of the functions below, which use it each time a
    // script calls them.
    lua_State* L = env.L();
    // Vectors travel as CS.Vector3 objects; a table with x, y and z passes for one.
    Lua::RegisterInterface<engine::Vector3>(&Services::vectorFromTable);
    // Scripts create vectors with CS.Vector3.new(x, y, z). They are held by shared pointers, so a
    // vector lives as long as either side still refers to it.
    Lua::Class<engine::Vector3>(env, "Vector3")
        .Static("new", [](float x, float y, float z) { return boxed({x, y, z}); })
        .Property("x", [](engine::Vector3* v) { return v->x; }, [](engine::Vector3* v, float x) { v->x = x; })
        .Property("y", [](engine::Vector3* v) { return v->y; }, [](engine::Vector3* v, float y) { v->y = y; })
        .Property("z", [](engine::Vector3* v) { return v->z; }, [](engine::Vector3* v, float z) { v->z = z; });
    // The level's screens make their own scene objects (the goal panel's icons
    // and move counter) and place them in world space.
    Lua::Class<engine::GameObject>(env, "GameObject")
        .Static("Create", [](std::string name) { return engine::GameObject::Create(std::move(name)); })
        .Static("Destroy",
                [](engine::GameObject* g) {
                    // Destroying nil is allowed and does nothing.
                    if (g != nullptr) engine::Object::Destroy(g);
                })
        .Property("name", [](engine::GameObject* g) { return g->name(); })
        .Property("transform", [](engine::GameObject* g) { return g->transform(); });
    // Both positions are read as copies, so t.position.x = 5 changes just the copy; to move the
    // object a script must assign a whole vector to t.position. Assigning nil moves it to the
    // origin.
    Lua::Class<engine::Transform>(env, "Transform")
        .Property("gameObject", [](engine::Transform* t) { return t->gameObject(); })
        .Method("SetParent", [](engine::Transform* t, engine::Transform* parent,
                                bool worldPositionStays) { t->SetParent(parent, worldPositionStays); })
        .Property("position", [](engine::Transform* t) { return boxed(t->position()); },
                  [](engine::Transform* t, Vec v) { t->SetPosition(v ? *v : engine::Vector3{}); })
        .Property("localPosition", [](engine::Transform* t) { return boxed(t->localPosition()); },
                  [](engine::Transform* t, Vec v) { t->SetLocalPosition(v ? *v : engine::Vector3{}); });
    auto toLua = [L](const nlohmann::json& j) { return Services::JsonToLuaTable(L, j); };
    // Turns counts by id into a table. Its keys are text, so a count of 12 for id 3 is read as
    // t["3"]. When there are no counts at all, the script gets an empty handle and not an empty
    // table, so the two cases stay distinct.
    auto countsToLua = [toLua](const std::optional<std::map<int32_t, int32_t>>& m) -> Lua::LuaTable {
        if (!m) return Lua::LuaTable();
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : *m) j[std::to_string(k)] = v;
        return toLua(j);
    };
    // The stable phase's queue of between-moves effects.
    Lua::Class<Core::DataBuffStreamsManager>(env, "DataBuffStreamsManager")
        .StaticProperty("Instance", [] { return &Core::DataBuffStreamsManager::Instance(); })
        .Field("isGameStartOneTime", &Core::DataBuffStreamsManager::isGameStartOneTime)
        .Property(
            "m_StableExeState", [](Core::DataBuffStreamsManager* m) { return static_cast<int32_t>(m->m_StableExeState()); },
            [](Core::DataBuffStreamsManager* m, int32_t state) {
                // Checked before the cast, because a cast would accept any number and leave the
                // manager in a state that has no name. The exception reports the bad value to the
                // script that set it.
                if (state < 0 || state > 2)
                    throw Lua::LuaException("m_StableExeState " + std::to_string(state) + " is none of 0 to 2");
                m->set_m_StableExeState(static_cast<Core::StableExeState>(state));
            });
    // What the level's roots and scene objects are to the scripts (members elsewhere).
    Lua::Class<engine::Camera>(env, "Camera");
    Lua::Class<engine::Image>(env, "Image");
    Lua::Class<::LevelData>(env, "LevelData");
    Lua::Class<Core::GameViewLogic>(env, "GameViewLogic");
    Lua::Class<Core::GameLogic>(env, "GameLogic");
    Lua::Class<Core::IGameSceneRobot>(env, "IGameSceneRobot");
    // A level made ready by the scripts, for GameScene:play.
    using InitData = Core::GameLogicInitData;
    // The tools property converts on each access. Reading it gives a new table, so changing an
    // entry such as d.tools[1].step has no effect until the table is assigned back to d.tools.
    Lua::Class<InitData>(env, "GameLogicInitData")
        .Static("new", [] { return std::make_shared<InitData>(); })
        .Field("persistentDataPath", &InitData::persistentDataPath)
        .Field("version", &InitData::version)
        .Field("levelId", &InitData::levelId)
        .Field("bonusLevel", &InitData::bonusLevel)
        .Field("recovery", &InitData::recovery)
        .Field("levelData", &InitData::levelData)
        .Field("levelDataType", &InitData::levelDataType)
        .Field("superPinwheelType", &InitData::superPinwheelType)
        .Property("tools", [toLua](InitData* d) { return toLua(Services::toolsToJson(d->tools)); },
                  [](InitData* d, Lua::LuaTable t) { d->tools = Services::toolsFromJson(Services::LuaTableToJson(t)); })
        .Property("patchConfigs", [toLua](InitData* d) { return d->patchConfigs.is_null() ? Lua::LuaTable() : toLua(d->patchConfigs); },
                  [](InitData* d, Lua::LuaTable t) {
                      // Nil has to be stored as JSON null, which the getter turns back into an
                      // empty handle. LuaTableToJson alone would give an empty object, and "no
                      // patch" would then read as a patch with nothing in it.
                      d->patchConfigs = t.IsValid() ? Services::LuaTableToJson(t) : nlohmann::json();
                  })
        .Field("startWithDoubleFiveItemTag", &InitData::startWithDoubleFiveItemTag)
        .Field("activitySymbol", &InitData::activitySymbol)
        .Field("isSaveGameOperLog", &InitData::isSaveGameOperLog);
    // The goal objects' factory as the scripts see it: the one made by the level load, if any.
    Lua::Class<Core::GameTargetResManager>(env, "GameTargetResManager")
        .StaticProperty("Instance", [] { return Core::GameTargetResManager::Existing(); })
        .Property("cacheGameObjects", [](Core::GameTargetResManager* m) {
            // Collects just the objects and leaves out the request stored with each. The list is
            // built anew on every read, so changing it does not alter the cache.
            std::vector<engine::GameObject*> objects;
            for (const auto& [object, request] : m->cacheGameObjects) objects.push_back(object);
            return objects;
        });
    // Lets the scene ask for a full Lua collection without knowing the manager. The manager is
    // looked up at each call, so the hook does nothing while there is none.
    GameScene::fullGc = [] {
        if (LuaManager* host = LuaManager::Instance()) host->FullGc();
    };
    // Methods whose arguments and results need no special care are bound directly. Lambdas stand
    // where a table or vector is converted, a null is checked or an overload is chosen. Instance
    // can be nil while no scene exists, so scripts should test it before calling a method on it.
    Lua::Class<GameScene>(env, "GameScene")
        .StaticProperty("Instance", [] { return GameScene::Instance; })
        .Method("preLoad_start", &GameScene::preLoad_start)
        .Method("play",
                [](GameScene* s, InitData* d) {
                    // A nil argument arrives as a null pointer, and the next line dereferences it.
                    // The exception turns that into an error the script can catch with pcall.
                    if (d == nullptr) throw Lua::LuaException("GameScene:play without its GameLogicInitData");
                    s->play(*d);
                })
        .Method("GetIsLogicPaused", &GameScene::GetIsLogicPaused)
        .Method("DoOnFastEnterLevel", &GameScene::DoOnFastEnterLevel)
        .Method("GameLogicEndCallback", &GameScene::GameLogicEndCallback)
        .Method("GameLogicEndRelease", [](GameScene* s) { s->GameLogicEndRelease(); })
        .Method("GetGameLogic", &GameScene::GetGameLogic)
        .Method("GetGameViewLogic", &GameScene::GetGameViewLogic)
        .Method("GetLevelData",
                [](GameScene* s) {
                    // Level data is asked for only once a level's logic exists; before that the
                    // script gets an error instead of a result.
                    if (s->GetGameLogic() == nullptr) throw Lua::LuaException("GameScene:GetLevelData without a level");
                    return s->GetLevelData();
                })
        .Method("ViewClearAllByRate", &GameScene::ViewClearAllByRate)
        .Field("mainCamera", &GameScene::mainCamera)
        .Field("backCamera", &GameScene::backCamera)
        .Field("frontCamera", &GameScene::frontCamera)
        .Field("topCamera", &GameScene::topCamera)
        .Field("gameLayer", &GameScene::gameLayer)
        .Field("blackMask", &GameScene::blackMask)
        .Field("backGround", &GameScene::backGround)
        .Field("grabBg", &GameScene::grabBg)
        .Field("gameBoard", &GameScene::gameBoard)
        .Field("frontBackGround", &GameScene::frontBackGround)
        // Read only: a robot set from a script would be an object the scene does not own.
        .Property("testGameRobot", [](GameScene* s) { return s->testGameRobot; })
        .Method("addLuaCallbacks",
                [](GameScene* s, Lua::LuaTable t) { s->addLuaCallbacks(Services::bindCallbacks(t)); })
        .Method("playByLua", [](GameScene* s, Lua::LuaTable t) { s->playByLua(Services::LuaTableToJson(t)); })
        .Method("preLoad_setCurLevelById", &GameScene::preLoad_setCurLevelById)
        .Method("startLogic", &GameScene::startLogic)
        .Method("endLogic", &GameScene::endLogic)
        .Method("pauseLogic", &GameScene::pauseLogic)
        .Method("resumeLogic", &GameScene::resumeLogic)
        .Method("logicPaused", &GameScene::logicPaused)
        .Method("destroy", &GameScene::destroy)
        .Method("IsGameLogicDestroyed", &GameScene::IsGameLogicDestroyed)
        .Method("setTouchEnabled", &GameScene::setTouchEnabled)
        .Method("pauseTouchLogic", &GameScene::pauseTouchLogic)
        .Method("resumeTouchLogic", &GameScene::resumeTouchLogic)
        .Method("enSuccessForce", &GameScene::enSuccessForce)
        .Method("enFailForce", &GameScene::enFailForce)
        .Method("editStep", &GameScene::editStep)
        .Method("addLeftStep", &GameScene::addLeftStep)
        .Method("useHammer", &GameScene::useHammer)
        .Method("useRake", &GameScene::useRake)
        .Method("useGlove", &GameScene::useGlove)
        .Method("useCleaner", &GameScene::useCleaner)
        .Method("cancleTool", &GameScene::cancleTool)
        .Method("isCanUseTool", &GameScene::isCanUseTool)
        .Method("getLeftStep", &GameScene::getLeftStep)
        .Method("getUseStep", &GameScene::getUseStep)
        .Method("isSwapState", &GameScene::isSwapState)
        .Method("IsSuccess", &GameScene::IsSuccess)
        .Method("GetViewCurrentState", &GameScene::GetViewCurrentState)
        .Method("getRemainTargetString", &GameScene::getRemainTargetString)
        .Method("GetMatchTimes", &GameScene::GetMatchTimes)
        .Method("GetAvgFrame", &GameScene::GetAvgFrame)
        .Method("GetMinFrame", &GameScene::GetMinFrame)
        .Method("GetMaxFrame", &GameScene::GetMaxFrame)
        .Method("ResetFrameInfo", &GameScene::ResetFrameInfo)
        .Property("isInRecovery", [](GameScene* s) { return s->isInRecovery; },
                  [](GameScene* s, bool v) { s->isInRecovery = v; })
        .Property("useToolTag", [](GameScene* s) { return s->useToolTag; },
                  [](GameScene* s, bool v) { s->useToolTag = v; })
        .Property("IsForbiddenTouch", [](GameScene* s) { return s->IsForbiddenTouch(); })
        .Property("checkRecoveryTag", [](GameScene* s) { return s->checkRecoveryTag; },
                  [](GameScene* s, bool v) { s->checkRecoveryTag = v; })
        .Property("leftViewPos", [](GameScene* s) { return boxed(s->leftViewPos); },
                  [](GameScene* s, Vec v) { s->leftViewPos = v ? *v : engine::Vector3{}; })
        // commands
        .Method("canForce", &GameScene::canForce)
        .Method("editorWBTotalEnergy", &GameScene::editorWBTotalEnergy)
        .Method("addADStep", &GameScene::addADStep)
        .Method("AddBonusLeftStep", &GameScene::AddBonusLeftStep)
        .Method("startBonusLogic", &GameScene::startBonusLogic)
        .Method("forceUseHammer", &GameScene::forceUseHammer)
        .Method("forceUseRake", &GameScene::forceUseRake)
        .Method("forceUseGlove", &GameScene::forceUseGlove)
        .Method("forceUseCleaner", &GameScene::forceUseCleaner)
        .Method("tipUseBtn", &GameScene::tipUseBtn)
        .Method("usePlusFive",
                [](GameScene* s, Lua::LuaTable tools, int32_t step, int32_t from) {
                    // The table's values in the order the table lists them.
                    std::vector<int32_t> types;
                    // A plain list such as { 3, 1 } becomes an array and keeps its order. A table
                    // with other keys becomes an object, whose values come in the order of their
                    // keys as text, so "10" comes before "2".
                    const nlohmann::json j = Services::LuaTableToJson(tools);
                    for (const auto& v : j) {
                        // Entries that are not integers, or for which JsonNumber yields no int32,
                        // are left out: { 3, "x", 4.5, 1 } passes on 3 and 1.
                        if (const auto type = v.is_number_integer() ? engine::JsonNumber<int32_t>(v) : std::nullopt)
                            types.push_back(*type);
                    }
                    s->usePlusFive(types, step, from);
                })
        .Method("addGuideValidCell", &GameScene::addGuideValidCell)
        .Method("resetGuideValidCells", &GameScene::resetGuideValidCells)
        .Method("pauseToolLogic", &GameScene::pauseToolLogic)
        .Method("resumeToolLogic", &GameScene::resumeToolLogic)
        .Method("pauseDoubleClickLogic", &GameScene::pauseDoubleClickLogic)
        .Method("resumeDoubleClickLogic", &GameScene::resumeDoubleClickLogic)
        .Method("showSwapTipImmediately", &GameScene::showSwapTipImmediately)
        .Method("pauseSwapTip", &GameScene::pauseSwapTip)
        .Method("resumeSwapTip", &GameScene::resumeSwapTip)
        .Method("setLeftViewIconPosition", [](GameScene* s, Vec v) { s->setLeftViewIconPosition(v ? *v : engine::Vector3{}); })
        .Method("skipPostSuccessViewStep", &GameScene::skipPostSuccessViewStep)
        .Method("OnWinBProcessChange", &GameScene::OnWinBProcessChange)
        .Method("OnWinBCollectAnimation",
                [](GameScene* s, engine::GameObject* go, bool isCollect, std::function<void()> done) {
                    // The script's function arrives wrapped as a std::function and is moved on, so
                    // the scene can keep it after this call has returned and call it when the
                    // animation is over.
                    s->OnWinBCollectAnimation(go, isCollect, std::move(done));
                })
        .Method("GetBoosterChargerPosition", [](GameScene* s) { return boxed(s->GetBoosterChargerPosition()); })
        .Method("InitGuideEvent", &GameScene::InitGuideEvent)
        .Method("ClearGuideEvent", &GameScene::ClearGuideEvent)
        .Method("GuideProgress", &GameScene::GuideProgress)
        .Method("OnLevelGuideEnterGuide", &GameScene::OnLevelGuideEnterGuide)
        .Method("OnLevelGuideUnqualifiedGuide", &GameScene::OnLevelGuideUnqualifiedGuide)
        .Method("fadeFrontBackGround", &GameScene::fadeFrontBackGround)
        .Method("HideBackGround", &GameScene::HideBackGround)
        .Method("removeBoard", &GameScene::removeBoard)
        .Method("maskFadeIn", &GameScene::maskFadeIn)
        .Method("maskFadeOut", &GameScene::maskFadeOut)
        .Method("CaptureGameCamera", &GameScene::CaptureGameCamera)
        .Method("SetCanCapture", &GameScene::SetCanCapture)
        .Method("EngineThreadDetectSendMsg", &GameScene::EngineThreadDetectSendMsg)
        // the view preload's budget (kept as it is) and its timing test
        .Static("SetPreFrameLoadCount", &GameScene::SetPreFrameLoadCount)
        .Static("StartTestPreItem", &GameScene::StartTestPreItem)
        // queries
        .Static("GetDataBuffStreamsManager", [] { return &GameScene::GetDataBuffStreamsManager(); })
        .Method("setBackGround",
                [](GameScene* s, std::shared_ptr<engine::Sprite> texture) { s->setBackGround(std::move(texture)); })
        .Method("playByRecord", &GameScene::playByRecord)
        .Method("RecoveryOver", &GameScene::RecoveryOver)
        .Method("SaveItemCount", &GameScene::SaveItemCount)
        .Method("ComparerSaveData", &GameScene::ComparerSaveData)
        .Method("isToolState", &GameScene::isToolState)
        .Method("isNeedEnterToolState", &GameScene::isNeedEnterToolState)
        .Method("getTargetRemainByIndex", &GameScene::getTargetRemainByIndex)
        .Method("getBonusCoinNum", &GameScene::getBonusCoinNum)
        .Method("getInfiniteStep", &GameScene::getInfiniteStep)
        .Method("getHandleToolsTypeString", &GameScene::getHandleToolsTypeString)
        .Method("getLeftStepCoinNum", &GameScene::getLeftStepCoinNum)
        .Method("getBombItemNum", &GameScene::getBombItemNum)
        .Method("getBombNum", &GameScene::getBombNum)
        .Method("getBombCombinationNum", &GameScene::getBombCombinationNum)
        .Method("getLevelEliminateEffectNum",
                [countsToLua](GameScene* s) { return countsToLua(s->getLevelEliminateEffectNum()); })
        .Method("getLevelEliminateColorDic",
                [countsToLua](GameScene* s) { return countsToLua(s->getLevelEliminateColorDic()); })
        .Method("getLevelEliminateActiveNum", &GameScene::getLevelEliminateActiveNum)
        .Method("getLevelEliminatePassiveNum", &GameScene::getLevelEliminatePassiveNum)
        .Method("getBFNum", &GameScene::getBFNum)
        .Method("getCollectActivityItem", &GameScene::getCollectActivityItem)
        .Method("getBFNumInt", &GameScene::getBFNumInt)
        .Method("getUsedEffectItem", &GameScene::getUsedEffectItem)
        .Method("getRemainActivityItemNum", &GameScene::getRemainActivityItemNum)
        .Method("getStepEliminateElement", &GameScene::getStepEliminateElement)
        .Method("getStepEliminateTarget", &GameScene::getStepEliminateTarget)
        .Method("getStepRemainTarget", &GameScene::getStepRemainTarget)
        .Method("getStepMakePowerUp", &GameScene::getStepMakePowerUp)
        .Method("getStepBomb", &GameScene::getStepBomb)
        .Method("getStepTime", &GameScene::getStepTime)
        .Method("getBestMatch", &GameScene::getBestMatch)
        .Method("getComboStep", &GameScene::getComboStep)
        .Method("getEffectItemNum", &GameScene::getEffectItemNum)
        .Method("getIsSuperPinwheel", &GameScene::getIsSuperPinwheel)
        .Method("getStartWithDoubleFiveItem", &GameScene::getStartWithDoubleFiveItem)
        .Method("getFiveExecWithFiveNum", &GameScene::getFiveExecWithFiveNum)
        .Method("GetHitByFiveNum", &GameScene::GetHitByFiveNum)
        .Method("getPatchItemRowCol", &GameScene::getPatchItemRowCol)
        .Method("getSuperFiveItemRowCol", &GameScene::getSuperFiveItemRowCol)
        .Method("getItemRowCol", &GameScene::getItemRowCol)
        .Method("getBonusCoinsGuideData", &GameScene::getBonusCoinsGuideData)
        .Method("getPositionByRowCol", [](GameScene* s, int32_t r, int32_t c) { return boxed(s->getPositionByRowCol(r, c)); })
        .Method("getWorldPositionByRowCol",
                [](GameScene* s, int32_t r, int32_t c) { return boxed(s->getWorldPositionByRowCol(r, c)); })
        .Method("getScreenPositionByRowCol",
                [](GameScene* s, int32_t r, int32_t c) { return boxed(s->getScreenPositionByRowCol(r, c)); })
        .Static("getWorldPosByIdByOnTargetChangeStruct",
                [toLua](engine::GameObject* layer, Lua::LuaTable notice) {
                    // This static function has two forms, told apart by their arguments: a layer
                    // with a notice, or a notice alone. In both the notice is a plain table, read
                    // by noticeFrom, and the answer comes back as a new table.
                    return toLua(GameScene::getWorldPosByIdByOnTargetChangeStruct(layer, Services::noticeFrom(notice)));
                },
                // Without a layer: the live scene's board layer.
                [toLua](Lua::LuaTable notice) {
                    // The scene is looked up at each call, since it can change or be gone between
                    // calls. Without one the layer is passed as null, so the line below never
                    // follows a null scene pointer.
                    GameScene* s = GameScene::Instance;
                    return toLua(GameScene::getWorldPosByIdByOnTargetChangeStruct(
                        s != nullptr ? s->gameLayer : nullptr, Services::noticeFrom(notice)));
                });
}
