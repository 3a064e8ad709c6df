#pragma once
// The render grid's performance settings as the Lua scripts read and change
// them: the level and the five parameters in force, of the performance the
// provider names (the current world's); without one, reads answer nil and
// changes do nothing.

#include <functional>

namespace Lua {
class Env;
}

namespace storyworld {

class RenderGridPerformance;

void InstallRenderGridPerformanceBindings(Lua::Env& env, std::function<RenderGridPerformance*()> current);

}  // namespace storyworld
