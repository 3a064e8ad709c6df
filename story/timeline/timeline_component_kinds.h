#pragma once
// The component kinds that cut-scene content puts on scene objects: the
// director, the sync that steps an animated prop's own director with the story
// cut-scene, and the authoring info of a cut-scene object.

namespace story {

// Once at start-up, on the main thread; a second call does nothing.
void RegisterTimelineComponentKinds();

}  // namespace story
