#pragma once
// A sample world's navigation maps from its walk fixture: the world's
// navigation tables, each area's baked maps and furniture obstacles, and the
// nodes that stand in the world's furniture. The navigation tables are the
// fixture's "tables". (A switched world loads its maps from its content.)

#include <cstdint>

#include <nlohmann/json.hpp>

#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "tools/story_order.h"

// The sample world's navigation maps as a walk fixture (navigation/walk_w<N>.json) describes them, with
// the given character's region map (none: 0); false, each missing table on stderr,
// when they cannot be loaded.
bool LoadSampleNavigation(const nlohmann::json& fx, int32_t npc, storyworld::NavigationAreaTables& areas,
                          storyworld::NavigationMapManager& nav, tools::NoAbilities& abilities);
