#pragma once
// The UI framework offered to Lua under its own names (misspellings
// included): the UI manager, views, widgets, composites, safe area and
// adaptation, the scroll views and the tablet adapters.

namespace Lua {
class Env;
}

namespace ui {
void InstallUIBindings(Lua::Env& env);
// Makes every Lua machine created from now on get the bindings (once).
void RegisterUIBindingInstaller();
}  // namespace ui
