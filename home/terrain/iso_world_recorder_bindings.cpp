/*
 * Registers the edit journal with the Lua environment as a class of static functions, each a thin
 * lambda that hands its arguments straight on to IsoWorldRecorder.
 */
#include "home/terrain/iso_world_recorder_bindings.h"

#include <string>

#include "home/terrain/iso_world_recorder.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

void InstallIsoWorldRecorderBindings(Lua::Env& env) {
    Lua::Class<IsoWorldRecorder>(env, "IsoWorldRecorder")
        .Static("Enable", [](bool on) { IsoWorldRecorder::SetEnabled(on); })
        .Static("Upload", [](std::string errorText) { return IsoWorldRecorder::Upload(errorText); })
        .Static("Reset", [] { IsoWorldRecorder::Reset(); });
}

}  // namespace home
