#pragma once
// The player's level as the game reads it (LuaManager.getUserLevel: the story
// characters' placement, the login's role reports, the feature unlocks). The
// whole-game client installs it, as the scripts would, from the player data
// it holds: the value of the server's property PropertyIdLevel.

#include <cstdint>
#include <map>

// Reports the level of `properties` (property id to value, as the player
// data's property map holds them) from now on; without PropertyIdLevel the
// level is left unreported, as before any player data.
void UsePlayerDataLevel(const std::map<int32_t, int32_t>& properties);
