#pragma once
// Connects the runtime's table users to the table manager: the worlds table
// service loads "Worlds.bin" through it, and A/B-tested table keys ask it
// whether a tagged table exists. Called once at start-up.

#include "data/tables/flatbuffer_obj_manager.h"

namespace config {

void InstallRuntimeTableHooks(FlatbufferObjManager& manager = FlatbufferObjManager::Instance());

}  // namespace config
