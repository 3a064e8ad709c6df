/*
 * Moves the director by hand and ends playing time where an armed end-pause clip ends.
 * PlayTimeLine sorts those clips by end and gives each its position as its id. SetCurDialog arms
 * one id, UpdateScene evaluates and then tests it, and SetCurDialogEnd disarms it.
 */
#include "story/timeline/timeline_pause.h"

#include <algorithm>

#include "engine/timeline_pause_point.h"
#include "story/timeline/addressable_clip.h"

namespace story {

void TimelinePause::Initialize(engine::PlayableDirector* d, TimelineManager* manager) {
    director = d;
    _manager = manager;
    // In manual mode time moves only through Evaluate, so clearing IsPlayTime is enough to hold
    // the scene.
    if (director) director->timeUpdateMode = engine::DirectorUpdateMode::Manual;
}

void TimelinePause::PlayTimeLine(const engine::TimelineAsset* asset) {
    _endTime.clear();
    _index = -1;
    IsPlayTime = true;
    endClips.clear();
    if (!asset) return;
    for (const auto& track : asset->outputs()) {
        for (const auto& clip : track->clips) {
            auto* pause = dynamic_cast<IEndPauseClip*>(clip.asset.get());
            if (!pause || !pause->isEndPause()) continue;
            _pauseState = PauseState::Play;
            endClips.push_back(&clip);
        }
    }
    // On the end times themselves: a truncated difference is no strict weak order.
    std::stable_sort(endClips.begin(), endClips.end(),
                     [](const engine::TimelineClip* a, const engine::TimelineClip* b) { return a->end < b->end; });
    for (const auto* clip : endClips) {
        _endTime.push_back(static_cast<float>(clip->end));
        // The id is the index into _endTime: ends 5.0 and 4.5 get ids 1 and 0.
        dynamic_cast<IEndPauseClip*>(clip->asset.get())->SetPausedId(static_cast<int32_t>(_endTime.size() - 1));
    }
}

void TimelinePause::UpdateScene(double deltaTime) {
    if (_manager && IsPlayTime && director && director->IsGraphValid()) director->Evaluate(deltaTime);
    if (!director || _pauseState != PauseState::Play) return;
    if (engine::TimelinePausePoint::Reached(director->time, _index, _endTime)) {
        IsPlayTime = false;
        // Leaving Play stops further tests until SetCurDialogEnd restores it.
        _pauseState = PauseState::End;
    }
}

void TimelinePause::SetCurDialog(int32_t parseId) {
    if (parseId < 0) return;
    _index = parseId;
}

void TimelinePause::SetCurDialogEnd(int32_t parseId) {
    if (parseId < 0) return;
    _pauseState = PauseState::Play;
    _index = -1;
}

bool TimelinePause::TimeEqual(float currentTime, float timeBlock) {
    return engine::TimelinePausePoint::TimeEqual(currentTime, timeBlock);
}

}  // namespace story
