#include "engine/skeleton_animation.h"

#include "engine/time.h"

namespace engine {

void SkeletonAnimationState::ClearListeners() {
    Complete.clear();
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

SkeletonTrackEntry* SkeletonAnimationState::GetCurrent(int track) {
    if (track < 0 || static_cast<size_t>(track) >= used_.size() || !used_[static_cast<size_t>(track)]) return nullptr;
    return &tracks_[static_cast<size_t>(track)];
}

void SkeletonAnimation::AddAnimation(std::string name, float duration) {
    animations_.push_back({std::move(name), duration});
}

bool SkeletonAnimation::HasAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return true;
    return false;
}

SkeletonTrackEntry* SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0) return nullptr;
    for (const auto& a : animations_) {
        if (a.name != name) continue;
        const auto t = static_cast<size_t>(track);
        if (state_.tracks_.size() <= t) {
            state_.tracks_.resize(t + 1);
            state_.used_.resize(t + 1, false);
        }
        state_.tracks_[t] = SkeletonTrackEntry{a.name, a.duration, 0, loop, false, 0, 0};
        state_.used_[t] = true;
        for (size_t i = 0; i < state_.Start.size(); ++i) state_.Start[i](state_.tracks_[t]);
        return &state_.tracks_[t];
    }
    return nullptr;
}

SkeletonTrackEntry* SkeletonAnimation::SetEmptyAnimation(int track, float mixDuration) {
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

std::vector<std::string> SkeletonAnimation::animationNames() const {
    std::vector<std::string> out;
    for (const auto& a : animations_) out.push_back(a.name);
    return out;
}

std::string SkeletonAnimation::currentAnimation() const {
    if (state_.used_.empty() || !state_.used_[0]) return std::string();
    return state_.tracks_[0].animation;
}

void SkeletonAnimation::Initialize(bool overwrite) {
    (void)overwrite;
    state_.ClearTracks();
    ++initializations_;
}

void SkeletonAnimation::Update() { Update(Time::deltaTime()); }

void SkeletonAnimation::Update(float deltaTime) {
    const float dt = deltaTime * state_.timeScale;
    for (size_t t = 0; t < state_.tracks_.size(); ++t) {
        if (!state_.used_[t]) continue;
        SkeletonTrackEntry& e = state_.tracks_[t];
        const float before = e.trackTime;
        e.trackTime += dt;
        if (e.duration <= 0 || e.trackTime < e.duration || (!e.loop && before >= e.duration)) continue;
        if (e.loop) e.trackTime -= e.duration;
        e.completed = true;
        // A listener may clear the listeners or the track; walk a copy.
        auto listeners = state_.Complete;
        for (auto& l : listeners) l(e);
    }
}

}  // namespace engine
