#pragma once
// The cut-scene run's home camera: a camera and its controller for the
// camera clips to drive, stepped with the run's frames, and one JSON line
// with the camera's position and size at the end of each camera, character
// effect and day-night clip, and one for a stop clip that ends the run.

#include <functional>
#include <memory>

namespace story {
class TimelineManager;
}

class CutsceneCameraWatch;

// Watches the player's cut-scenes until the returned object goes; now is the run's time.
std::shared_ptr<CutsceneCameraWatch> WatchCutsceneCamera(story::TimelineManager& manager, std::function<double()> now);
