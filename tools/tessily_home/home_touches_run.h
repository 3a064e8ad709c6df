#pragma once
// The touch run of the entered home and the blocks it keeps in the data folder.

#include <functional>
#include <string>
#include <vector>

#include "home/scene_world/kept_home_blocks.h"
#include "tools/tessily_home/home_run.h"
#include "tools/tessily_home/home_scripts.h"

namespace home {
class IsometricSceneBase;
class SceneWorldController;
}  // namespace home

namespace home_run {

// The blocks a touch run saved, kept in the data folder for the next run's
// reports: the offline stand-in for the server's copy.
using SavedBlock = home::KeptHomeBlock;

// The kept blocks; a file that is missing gives none, a damaged one is set
// aside with a warning (home::KeptHomeBlocks::Read).
std::vector<SavedBlock> ReadSavedBlocks(const std::string& folder);

// Plays a touch script on the entered home: the object edit mode and the
// terrain edit mode bound to the shown scene, taking the script's steps as
// real touches through the touch system. One JSON line per step, event and
// record handed to the world, then what the world holds after the saves. A
// step the script cannot name is a bad order.
int PlayTouches(const Order& o, storyworld::HomeWorldEntry& homeEntry, const std::vector<home_scripts::TouchStep>& steps,
                home::IsometricSceneBase& scene, home::SceneWorldController& controller,
                const std::function<void()>& frame);

}  // namespace home_run
