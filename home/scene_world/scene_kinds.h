#pragma once
// The component kinds the home scene's description may place on its own
// objects (the sea's follow-the-camera offset and its second camera), with
// the fields the description sets.

namespace home {

// Idempotent; call before checking or building such a description.
void RegisterSceneComponentKinds();
// True while every kind it registers is known.
bool SceneComponentKindsRegistered();

}  // namespace home
