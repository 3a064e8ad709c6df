#pragma once
// The edit journal as the scripts see it: CS.IsoWorldRecorder.Enable(on),
// Upload(errorText) (true when there was a journal to report) and Reset().

#include "services/lua/binding/lua_env.h"

namespace home {

void InstallIsoWorldRecorderBindings(Lua::Env& env);

}  // namespace home
