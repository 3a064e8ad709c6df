/*
 * Registers a scene component with the engine and, when it starts with its flag set and a Lua host
 * exists, runs a chunk that creates the level scene and calls its loader.
 */
#include "services/lua/test_game_scene.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "services/lua/lua_manager.h"

namespace Services {

void TestGameScene::RegisterKind() {
    // The static initialiser runs once, so repeated calls do not register the kind again.
    static const bool done = [] {
        engine::ComponentRegistry::Register<TestGameScene>("TestGameScene");
        engine::ComponentFields::Add("TestGameScene", "enterGame", &TestGameScene::enterGame);
        return true;
    }();
    (void)done;
}

void TestGameScene::Start() {
    if (!enterGame) return;
    LuaManager* lua = LuaManager::Instance();
    if (lua == nullptr) return;
    lua->doString("local scene = require('Game.Lua.GameScene').new()\nscene:LoadAsync()");
}

}  // namespace Services
