#pragma once
// The playing-time flag of the cut-scene player and the pause points of
// end-pause dialog clips: the director is evaluated once per frame while the
// flag is set, and an armed pause point clears it when the cut-scene reaches
// that clip's end (within 0.1 s, after the first second). Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/timeline.h"

namespace story {

class TimelineManager;

class TimelinePause {
public:
    enum class PauseState : int32_t { Null = 0, Play = 1, Pause = 2, End = 3 };

    void Initialize(engine::PlayableDirector* director, TimelineManager* manager);
    void PlayTimeLine(const engine::TimelineAsset* asset);
    // Evaluates the director by deltaTime while in playing time, then tests the armed pause point.
    void UpdateScene(double deltaTime);
    void SetCurDialog(int32_t parseId);
    void SetCurDialogEnd(int32_t parseId);
    static bool TimeEqual(float currentTime, float timeBlock);

    bool IsPlayTime = false;
    PauseState pauseState() const { return _pauseState; }
    int32_t index() const { return _index; }
    const std::vector<float>& endTime() const { return _endTime; }

private:
    engine::PlayableDirector* director = nullptr;
    TimelineManager* _manager = nullptr;
    PauseState _pauseState = PauseState::Null;
    int32_t _index = -1;
    std::vector<float> _endTime;
    std::vector<const engine::TimelineClip*> endClips;
};

}  // namespace story
