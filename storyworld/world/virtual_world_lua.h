#pragma once
// The world switcher as the scripts see it: CS.VirtualWorld.Root (nil before
// a switcher starts), the world shown and loaded, the switches the scripts
// ask for, the new home's hand-over (leaving it, loading it again), and the
// HUD shown or hidden.

namespace Lua {
class Env;
}

namespace storyworld {

void InstallVirtualWorldBindings(Lua::Env& env);

}  // namespace storyworld
