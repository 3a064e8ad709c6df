#pragma once
// The components' Lua values (services' LuaComponentClasses) under the UI's
// names; InstallWidgetComponentClasses makes a widget with no class of its
// own its most derived widget class.

#include "services/lua/lua_component_classes.h"

namespace ui {

using ComponentClasses = Services::LuaComponentClasses;
using ComponentRef = Services::LuaComponentRef;

void InstallWidgetComponentClasses();

}  // namespace ui
