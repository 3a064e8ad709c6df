#include "services/lua/test_game_scene.h"

#include "services/lua/lua_manager.h"

namespace Services {

void TestGameScene::Start() {
    if (!enterGame) return;
    LuaManager* lua = LuaManager::Instance();
    if (lua == nullptr) return;
    lua->doString("local scene = require('Game.Lua.GameScene').new()\nscene:LoadAsync()");
}

}  // namespace Services
