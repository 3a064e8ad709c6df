/*
 * When its clip starts during play, ends the running cut-scene in a fixed order: optional camera
 * return, the manager's Finish, then hiding the skip button.
 */
#include "story/timeline/finish_timeline_clip.h"

#include "engine/application.h"
#include "story/timeline/timeline_manager.h"

namespace story {

void FinishTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || !TaskLineReady || !TaskLineReady()) return;
    TimelineManager* manager = TimelineManager::Existing();
    if (!manager || !manager->IsInitialized()) return;
    // Both hooks are tested before either is called, because calling an empty std::function
    // throws.
    if (needReturnCamera && ShouldReturnCamera && ApplyReturnCamera && ShouldReturnCamera()) ApplyReturnCamera();
    manager->Finish(TimelineStopMode::Manual);
    if (manager->timelineSkip) manager->timelineSkip->HideTimelineSkipUi();
}

}  // namespace story
