#pragma once
// Put on a cut-scene's scene object for the authoring tools: which home
// camera, editor pause and director the cut-scene's preview works with. It
// does nothing of its own; templates carry it with its three references.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/timeline.h"

namespace story {

class TimelineAssetInfo : public engine::Component {
public:
    // The home camera controller's scene object.
    engine::GameObject* HomeCameraController = nullptr;
    // The scene object of the editor's pause (an editor helper, no component here).
    engine::GameObject* editorTimeLimePause = nullptr;
    engine::PlayableDirector* director = nullptr;
};

}  // namespace story
