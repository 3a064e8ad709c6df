#pragma once
// The visual effects the scripts drive, under "CS": the drag camera, the
// furniture blink, the blurred backgrounds and shader fades, the inline
// sprites, the top bar's elements, the lockable toggle, the anchor presets
// and the screen grab for sharing; each also as what AddComponent gives.

namespace Lua {
class Env;
}

namespace ui {

void InstallEffectBindings(Lua::Env& env);

}  // namespace ui
