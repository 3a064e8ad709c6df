#pragma once
// CS.MailTemplateController for scripts: the static lookups; texts or nil.

#include "services/lua/binding/lua_env.h"

void InstallMailTemplateBindings(Lua::Env& env);
