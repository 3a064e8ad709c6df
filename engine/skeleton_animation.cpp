/*
 * Plays named animations on numbered tracks by time alone, with no skeleton behind them.
 * SetAnimation fills a track and tells the Start listeners; Advance then moves each used track on,
 * raises the keyed events it passed and reports completion. tracks_ and used_ grow together and
 * share an index, and clearing a track only unmarks it. Listeners may change the player while it
 * runs, so Advance works largely on copies.
 */
#include "engine/skeleton_animation.h"

#include <cmath>

#include "engine/time.h"

namespace engine {

void SkeletonAnimationState::ClearListeners() {
    Complete.clear();
    Event.clear();
    Start.clear();
    End.clear();
    ++clears_;
}

void SkeletonAnimationState::ClearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < used_.size()) used_[static_cast<size_t>(track)] = false;
}

void SkeletonAnimationState::ClearTracks() {
    for (size_t i = 0; i < used_.size(); ++i) used_[i] = false;
}

// The pointer leads into a vector, so setting an animation on a higher track may invalidate it;
// fetch it again instead of keeping it.
SkeletonTrackEntry* SkeletonAnimationState::GetCurrent(int track) {
    if (track < 0 || static_cast<size_t>(track) >= used_.size() || !used_[static_cast<size_t>(track)]) return nullptr;
    return &tracks_[static_cast<size_t>(track)];
}

void SkeletonPlayer::AddAnimation(std::string name, float duration) {
    animations_.push_back({std::move(name), duration, {}});
}

bool SkeletonPlayer::HasAnimation(std::string_view name) const { return AnimationDuration(name) >= 0; }

// Returns -1 for an unknown name, which lets HasAnimation accept an animation of duration 0.
float SkeletonPlayer::AnimationDuration(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return a.duration;
    return -1;
}

void SkeletonPlayer::AddEvent(std::string_view animation, SkeletonEvent e) {
    for (auto& a : animations_)
        if (a.name == animation) {
            a.events.push_back(std::move(e));
            return;
        }
}

SkeletonTrackEntry* SkeletonPlayer::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0) return nullptr;
    for (const auto& a : animations_) {
        if (a.name != name) continue;
        const auto t = static_cast<size_t>(track);
        if (state_.tracks_.size() <= t) {
            state_.tracks_.resize(t + 1);
            state_.used_.resize(t + 1, false);
        }
        // The whole entry is replaced, so setting the same animation again restarts it from 0.
        state_.tracks_[t] = SkeletonTrackEntry{a.name, a.duration, 0, loop, false, 0, 0};
        state_.used_[t] = true;
        for (size_t i = 0; i < state_.Start.size(); ++i) state_.Start[i](state_.tracks_[t]);
        return &state_.tracks_[t];
    }
    return nullptr;
}

// Occupies the track with a nameless entry of duration 0, which Advance never completes. No Start
// listener is called.
SkeletonTrackEntry* SkeletonPlayer::SetEmptyAnimation(int track, float mixDuration) {
    if (track < 0) return nullptr;
    const auto t = static_cast<size_t>(track);
    if (state_.tracks_.size() <= t) {
        state_.tracks_.resize(t + 1);
        state_.used_.resize(t + 1, false);
    }
    state_.tracks_[t] = SkeletonTrackEntry{std::string(), 0, 0, false, false, mixDuration, 0};
    state_.used_[t] = true;
    return &state_.tracks_[t];
}

std::vector<std::string> SkeletonPlayer::animationNames() const {
    std::vector<std::string> out;
    for (const auto& a : animations_) out.push_back(a.name);
    return out;
}

std::string SkeletonPlayer::currentAnimation() const {
    if (state_.used_.empty() || !state_.used_[0]) return std::string();
    return state_.tracks_[0].animation;
}

// Empties the tracks but keeps the animations and listeners.
void SkeletonPlayer::Initialize(bool overwrite) {
    (void)overwrite;
    state_.ClearTracks();
    ++initializations_;
}

const std::vector<SkeletonEvent>* SkeletonPlayer::EventsOf(const std::string& animation) const {
    for (const auto& a : animations_)
        if (a.name == animation) return &a.events;
    return nullptr;
}

void SkeletonPlayer::Advance(float delta) {
    const float dt = delta * state_.timeScale;
    for (size_t t = 0; t < state_.tracks_.size(); ++t) {
        if (!state_.used_[t]) continue;
        const float before = state_.tracks_[t].trackTime;
        state_.tracks_[t].trackTime += dt;
        // A copy, because a listener may set an animation and so reallocate tracks_.
        const SkeletonTrackEntry now = state_.tracks_[t];
        // A pass that does not loop and had already reached its end raises no more events, though
        // its time keeps growing.
        const bool passEnded = !now.loop && now.duration > 0 && before >= now.duration;
        if (const auto* keyed = EventsOf(now.animation); keyed && dt > 0 && !passEnded) {
            // From where it was to where it is now within the pass; a loop wraps.
            const std::vector<SkeletonEvent> events = *keyed;
            const float from = now.loop && now.duration > 0 ? std::fmod(before, now.duration) : before;
            const float to = from + dt;
            const bool wraps = now.loop && now.duration > 0;
            SkeletonTrackEntry entry = now;
            for (const SkeletonEvent& ev : events) {
                // The range includes its start and excludes its end, so an event on a frame
                // boundary fires once: at 0.5 it is skipped by 0.25 to 0.5 and raised by 0.5 to
                // 0.75. The second test catches a wrap: in a loop of 1, going from 0.9 to 1.15
                // raises an event at 0.1, seen as 1.1.
                const bool hit = (ev.time >= from && ev.time < to) ||
                                 (wraps && ev.time + now.duration >= from && ev.time + now.duration < to);
                if (!hit) continue;
                // A listener may change the tracks or the listeners; walk a copy.
                auto listeners = state_.Event;
                for (auto& l : listeners) l(entry, ev);
            }
            // An event listener may have cleared this track, which then must not complete.
            if (!state_.used_[t]) continue;
        }
        SkeletonTrackEntry& e = state_.tracks_[t];
        // Without a loop, completion is reported only in the step that crosses the end.
        if (e.duration <= 0 || e.trackTime < e.duration || (!e.loop && before >= e.duration)) continue;
        // Subtracting keeps the overrun, so 1.1 in a loop of 1 goes on from 0.1 and no time is
        // lost.
        if (e.loop) e.trackTime -= e.duration;
        e.completed = true;
        // A listener may clear the listeners or the track; walk a copy.
        auto listeners = state_.Complete;
        for (auto& l : listeners) l(e);
    }
}

void SkeletonAnimation::Update() { Advance(Time::deltaTime()); }

}  // namespace engine
