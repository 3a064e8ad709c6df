#pragma once
// One count of the terrain data's changes over the whole process: surfaces,
// roads and locked zones, set up, changed or cleared. A reader that keeps
// answers about the terrain compares it; a change anywhere makes it ask
// again.

#include <cstdint>

namespace home {

uint64_t TerrainChangeCount();
// Counts one change; the new count, never the same twice in the process.
uint64_t NoteTerrainChange();

}  // namespace home
