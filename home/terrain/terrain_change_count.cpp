#include "home/terrain/terrain_change_count.h"

#include <atomic>

namespace home {

namespace {
// Also the road states' stamps: a new road data object at the address of
// one gone does not repeat its stamp.
std::atomic<uint64_t> g_terrainChanges{0};
}  // namespace

uint64_t TerrainChangeCount() { return g_terrainChanges.load(std::memory_order_relaxed); }
uint64_t NoteTerrainChange() { return g_terrainChanges.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace home
