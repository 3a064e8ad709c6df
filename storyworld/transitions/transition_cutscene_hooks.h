#pragma once
// What the screen transitions and the effect registry need of the cut-scene
// player and the story world, which live in higher layers. The story library
// installs the player's side (story::InstallCutscenePlayer); whoever hosts
// the story world installs StoryWorldLoaded. Unset hooks read as "no
// cut-scene manager" and "no world loaded". Main thread only.

#include <functional>

namespace engine {
class PlayableDirector;
}

namespace storyworld {

struct TransitionCutsceneHooks {
    // Turns the running cut-scene's skip button on or off; unset when there is no cut-scene manager.
    static inline std::function<void(bool enable)> EnableSkipButton;
    // The cut-scene manager's director, null when there is none.
    static inline std::function<engine::PlayableDirector*()> TimelineDirector;
    // A story world is loaded (its behaviour host is running).
    static inline std::function<bool()> StoryWorldLoaded;
};

}  // namespace storyworld
