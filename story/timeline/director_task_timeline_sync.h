#pragma once
// Put by content on an object with a director of its own (an animated prop inside
// a section): advances that director by the frame's delta time only while
// the story cut-scene is in playing time, so it holds whenever the cut-scene
// holds. The director's own time update mode is expected not to advance it.

#include "engine/component.h"
#include "engine/timeline.h"

namespace story {

class TimelineManager;

class DirectorTaskTimelineSync : public engine::Component {
public:
    TimelineManager* TimelineMgr();
    // One frame of deltaTime seconds.
    void Step(double deltaTime);

protected:
    void Awake() override { _director = GetComponent<engine::PlayableDirector>(); }
    void Update() override;

private:
    engine::PlayableDirector* _director = nullptr;
    TimelineManager* _manager = nullptr;
};

}  // namespace story
