#pragma once
// The Lua classes of the home screens' widgets: the farming screen's items,
// the warehouse counter and storage cells, the progress and fishing
// widgets, and the board game's piece components. The screens' scripts set
// their callbacks and call their operations; a widget is taken from its
// object with CS.<Class>.Get(gameObject) (none when the object has none).

namespace Lua {
class Env;
}

namespace home {

void InstallHomeWidgetBindings(Lua::Env& env);

}  // namespace home
