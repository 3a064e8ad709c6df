#pragma once
// The home features' component kinds that object templates carry.

namespace home {

// The extension plot's selection effect (with the animation kind it names)
// and the unlock bubble of a building that must be unlocked.
// Once per process, before any home bundle is read; main thread.
void RegisterFeatureComponentKinds();
// True while every kind it registers is known.
bool FeatureComponentKindsRegistered();

}  // namespace home
