#pragma once
// The level scene offered to Lua as CS.GameScene: the live scene
// (GameScene.Instance), its level entry (playByLua with the settings table),
// the pause and end switches, the commands and queries, and the callback
// table (addLuaCallbacks), whose functions receive that table first.

#include <nlohmann/json.hpp>

#include "services/lua/binding/lua_env.h"

void InstallGameSceneBindings(Lua::Env& env);

namespace Services {
// A Lua value as JSON: tables with keys 1..n become arrays, other tables
// objects with text keys; functions and other host values are left out. At
// most 16 levels deep.
nlohmann::json LuaTableToJson(const Lua::LuaTable& table);
// JSON as a Lua value of the machine of L: arrays become sequences, objects tables.
Lua::LuaTable JsonToLuaTable(lua_State* L, const nlohmann::json& j);
}  // namespace Services
