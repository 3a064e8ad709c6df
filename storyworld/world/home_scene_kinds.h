#pragma once
// The component kinds and fields the home scene's stored templates
// ("HomeSceneQuor", "CloudRoot", "VirtualWorldPublic") are built from:
// the home camera with its controller, the world switcher with its world
// configurations and cloud entries, the clouds' sub-worlds, the top touch
// mask, the home view's turned objects and the HUD's area status buttons.

namespace storyworld {

// Idempotent; call before checking or building such a template.
void RegisterHomeSceneKinds();

}  // namespace storyworld
