/*
 * Finds the track and start time of a clip by searching the director's timeline depth first, going
 * into the timelines that control clips hold. Clips are matched by address, and without a match
 * the result keeps its defaults.
 */
#include "story/timeline/timeline_clip_place.h"

namespace story {

namespace {

bool TimelineClipPlaceIn(const engine::TimelineAsset& tl, const engine::PlayableAsset* clip, double offset, int depth,
                         TimelineClipPlace& out) {
    if (depth > engine::PlayableDirector::kMaxNesting) return false;
    for (const auto& track : tl.outputs())
        for (const auto& c : track->clips) {
            if (c.asset.get() == clip) {
                out.track = track->name;
                // A clip at 1 inside a timeline whose control clip starts at 2 gives 3.
                out.start = c.start + offset;
                return true;
            }
            auto* control = dynamic_cast<const engine::ControlPlayableAsset*>(c.asset.get());
            // The &tl test skips a timeline that directly holds itself; longer loops end at the
            // depth limit.
            if (control && control->timeline && control->timeline.get() != &tl &&
                TimelineClipPlaceIn(*control->timeline, clip, offset + c.start, depth + 1, out))
                return true;
        }
    return false;
}

}  // namespace

TimelineClipPlace FindTimelineClipPlace(const engine::PlayableDirector* director, const engine::PlayableAsset* clip) {
    TimelineClipPlace place;
    auto* tl = director ? dynamic_cast<const engine::TimelineAsset*>(director->playableAsset.get()) : nullptr;
    if (tl && clip) TimelineClipPlaceIn(*tl, clip, 0, 0, place);
    return place;
}

}  // namespace story
