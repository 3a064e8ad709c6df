#pragma once
// GiftFurnitureManager4Lua: the gift furniture operations the Lua scripts
// call, each guarded against a missing manager. Only the state side is here;
// the receive show, previews and icons are not built yet.

namespace Lua {
class Env;
}

namespace storyworld {

// Whether a long tap on furniture opens the style choice.
struct LongTapFurnitureHelper {
    static inline bool ActiveLongTapFurniture = true;
};

void InstallGiftFurnitureBindings(Lua::Env& env);

}  // namespace storyworld
