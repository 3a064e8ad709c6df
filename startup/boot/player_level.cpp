#include "startup/boot/player_level.h"

#include "protocol/core/core.pb.h"
#include "services/lua/lua_manager.h"

void UsePlayerDataLevel(const std::map<int32_t, int32_t>& properties) {
    LuaManager& lua = *LuaManager::Instance();
    const auto it = properties.find(Com::Orvane::Tessily::Protocol::PropertyIdLevel);
    if (it == properties.end()) {
        lua.getUserLevel = nullptr;
        return;
    }
    lua.getUserLevel = [level = it->second] { return level; };
}
