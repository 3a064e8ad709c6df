#pragma once
// The player's level as the game reads it (LuaManager.getUserLevel: the story
// characters' placement, the login's role reports, the feature unlocks), from
// the player data: the value of the server's property PropertyIdLevel. The
// boot listens for the server's player data and installs it from each answer.

#include <cstdint>
#include <map>

// Reports the level of `properties` (property id to value, as the player
// data's property map holds them) from now on; without PropertyIdLevel the
// level is left unreported, as before any player data.
void UsePlayerDataLevel(const std::map<int32_t, int32_t>& properties);

// Listens on the network manager for the game server's player data (the
// answer to the pull of all data): each accepted answer reports its level
// from then on. The listener goes with the network manager. Main thread.
void InstallPlayerDataLevel();
