#pragma once
// GiftFurnitureManager4Lua: the gift furniture operations the Lua scripts
// call (state, tables, the receive show, previews and icons), each guarded
// against a missing manager.

namespace Lua {
class Env;
}

namespace storyworld {

void InstallGiftFurnitureBindings(Lua::Env& env);

}  // namespace storyworld
