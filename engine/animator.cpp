#include "engine/animator.h"

#include "engine/log_console.h"
#include "engine/time.h"

namespace engine {

void Animator::AddState(std::string_view name, float length, int layer, bool loop) {
    if (layer < 0) return;
    if (layers_.size() <= static_cast<size_t>(layer)) layers_.resize(static_cast<size_t>(layer) + 1);
    Layer& l = layers_[static_cast<size_t>(layer)];
    l.states.push_back({StringToHash(name), std::string(name), length, loop});
    if (l.current < 0) l.current = 0;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return false;
    for (const auto& s : layers_[static_cast<size_t>(layer)].states)
        if (s.hash == stateHash) return true;
    return false;
}

void Animator::Play(int32_t stateNameHash, int layer, float normalizedTime) {
    for (size_t li = 0; li < layers_.size(); ++li) {
        if (layer >= 0 && static_cast<size_t>(layer) != li) continue;
        Layer& l = layers_[li];
        for (size_t si = 0; si < l.states.size(); ++si) {
            if (l.states[si].hash == stateNameHash) {
                l.current = static_cast<int>(si);
                l.normalizedTime = normalizedTime;
                return;
            }
        }
    }
    LogConsole::Write(LogType::Warning, "Animator.GotoState: State could not be found");
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
    const Layer& l = layers_[static_cast<size_t>(layer)];
    if (l.current < 0) return info;
    const State& s = l.states[static_cast<size_t>(l.current)];
    info.shortNameHash = s.hash;
    info.normalizedTime = l.normalizedTime;
    info.length = s.length;
    info.loop = s.loop;
    return info;
}

void Animator::Rebind() {
    for (Layer& l : layers_) {
        l.current = l.states.empty() ? -1 : 0;
        l.normalizedTime = 0;
    }
    ++rebinds_;
}

void Animator::Update() {
    float dt = Time::deltaTime() * speed;
    for (Layer& l : layers_) {
        if (l.current < 0) continue;
        const State& s = l.states[static_cast<size_t>(l.current)];
        l.normalizedTime += s.length > 0 ? dt / s.length : 1.0f;
    }
}

}  // namespace engine
