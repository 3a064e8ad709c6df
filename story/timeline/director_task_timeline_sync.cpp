/*
 * Evaluates the object's own director by hand once a frame while the story's timeline manager is
 * playing.
 */
#include "story/timeline/director_task_timeline_sync.h"

#include "engine/time.h"
#include "story/timeline/timeline_manager.h"

namespace story {

TimelineManager* DirectorTaskTimelineSync::TimelineMgr() {
    // Looked up again until a manager exists, then kept.
    if (!_manager) _manager = TimelineManager::Existing();
    return _manager;
}

void DirectorTaskTimelineSync::Update() { Step(engine::Time::deltaTime()); }

void DirectorTaskTimelineSync::Step(double deltaTime) {
    // Covers a Step that comes before Awake.
    if (!_director) _director = GetComponent<engine::PlayableDirector>();
    TimelineManager* manager = TimelineMgr();
    if (_director && manager && manager->IsPlaying() && _director->IsGraphValid()) _director->Evaluate(deltaTime);
}

}  // namespace story
