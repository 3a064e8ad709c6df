/*
 * Plays named clips by advancing the time of enabled states in Update. Play enables one state and
 * disables the rest.
 */
#include "engine/animation.h"

#include "engine/time.h"

namespace engine {

void Animation::AddClip(std::string name, float length, bool loop) {
    AnimationState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    // Growing the vector can move the states, so pointers from GetState must not be kept across
    // AddClip.
    states_.push_back(std::move(s));
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animation::isPlaying() const {
    for (const auto& s : states_)
        if (s.enabled) return true;
    return false;
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    // Returning before the loop leaves the current clip playing when the name is unknown.
    if (!target) return false;
    for (auto& s : states_) s.enabled = false;
    target->enabled = true;
    target->time = 0;
    return true;
}

bool Animation::Play() { return !states_.empty() && Play(states_.front().name); }

void Animation::Stop() {
    for (auto& s : states_) {
        s.enabled = false;
        s.time = 0;
    }
}

void Animation::Update() {
    for (auto& s : states_) {
        if (!s.enabled) continue;
        s.time += Time::deltaTime() * s.speed;
        if (!s.loop && s.time >= s.length) {
            s.enabled = false;
            s.time = 0;
        }
    }
}

}  // namespace engine
