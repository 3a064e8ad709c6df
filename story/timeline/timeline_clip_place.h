#pragma once
// Where a clip sits in the timeline its director plays, for log lines that
// name bad clip data: the track's name and the clip's start (nested
// timelines included, their starts counted from the outer timeline).

#include <string>

#include "engine/timeline.h"

namespace story {

struct TimelineClipPlace {
    std::string track = "?";
    double start = 0;
};

TimelineClipPlace FindTimelineClipPlace(const engine::PlayableDirector* director, const engine::PlayableAsset* clip);

}  // namespace story
