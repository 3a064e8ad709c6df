/*
 * Keeps one current state per layer and runs its normalised time on with the frames. Play, Rebind
 * and a layer's first Update all change state through Switch, which tells the old state's
 * behaviours first and the new one's after. The layer's entered flag ties them together: while it
 * is false the state is chosen but not announced, and the next Update announces it. OnDisable
 * clears that flag directly, so a layer starts over without an exit call.
 */
#include "engine/animator.h"

#include "engine/log_console.h"
#include "engine/time.h"

namespace engine {

// Layers up to the asked one are created as needed: layer 2 on a fresh animator also makes 0 and
// 1, which stay without a state. Names are not checked for duplicates, and lookups by hash stop at
// the first match.
void Animator::AddState(std::string_view name, float length, int layer, bool loop) {
    if (layer < 0) return;
    if (layers_.size() <= static_cast<size_t>(layer)) layers_.resize(static_cast<size_t>(layer) + 1);
    Layer& l = layers_[static_cast<size_t>(layer)];
    l.states.push_back({StringToHash(name), std::string(name), length, loop, {}});
    // Only the layer's first state gets here. It is not entered yet, so behaviours attached before
    // the first Update still hear OnStateEnter.
    if (l.current < 0) {
        l.current = 0;
        l.currentLength = length;
    }
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return false;
    for (const auto& s : layers_[static_cast<size_t>(layer)].states)
        if (s.hash == stateHash) return true;
    return false;
}

// Playing the state that is already current restarts it, with its exit and enter calls. With layer
// -1 the search ends at the first layer holding the hash, so one call moves one layer at most.
void Animator::Play(int32_t stateNameHash, int layer, float normalizedTime) {
    for (size_t li = 0; li < layers_.size(); ++li) {
        if (layer >= 0 && static_cast<size_t>(layer) != li) continue;
        Layer& l = layers_[li];
        for (size_t si = 0; si < l.states.size(); ++si) {
            if (l.states[si].hash == stateNameHash) {
                Switch(li, static_cast<int>(si), normalizedTime);
                return;
            }
        }
    }
    LogConsole::Write(LogType::Warning, "Animator.GotoState: State could not be found");
}

// A behaviour attached to a state already entered gets no enter call for that stay, but does get
// the exit call. Adding the same one twice makes it told twice.
bool Animator::AddBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour, int layer) {
    if (!behaviour || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return false;
    const int32_t hash = StringToHash(stateName);
    for (auto& s : layers_[static_cast<size_t>(layer)].states) {
        if (s.hash == hash) {
            s.behaviours.push_back(std::move(behaviour));
            return true;
        }
    }
    return false;
}

std::vector<std::shared_ptr<StateMachineBehaviour>> Animator::BehavioursOf(std::string_view stateName, int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    const int32_t hash = StringToHash(stateName);
    for (const auto& s : layers_[static_cast<size_t>(layer)].states)
        if (s.hash == hash) return s.behaviours;
    return {};
}

void Animator::Switch(size_t layerIndex, int state, float normalizedTime) {
    Layer& l = layers_[layerIndex];
    const int layer = static_cast<int>(layerIndex);
    if (l.current >= 0 && l.entered) {
        // Taken before the fields below change, so the exit call reports the old state and the
        // time it had reached.
        const AnimatorStateInfo left = InfoOf(l);
        // A copy: a behaviour may add another while it is told.
        auto behaviours = l.states[static_cast<size_t>(l.current)].behaviours;
        for (auto& b : behaviours) b->OnStateExit(*this, left, layer);
    }
    l.current = state;
    l.currentLength = state >= 0 ? l.states[static_cast<size_t>(state)].length : 0;
    l.normalizedTime = normalizedTime;
    // Cleared before the active check: on an inactive animator the new state stays unannounced
    // until Update enters it.
    l.entered = false;
    if (l.current < 0 || !isActiveAndEnabled()) return;
    l.entered = true;
    const AnimatorStateInfo entered = InfoOf(l);
    auto behaviours = l.states[static_cast<size_t>(l.current)].behaviours;
    for (auto& b : behaviours) b->OnStateEnter(*this, entered, layer);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
    return InfoOf(layers_[static_cast<size_t>(layer)]);
}

AnimatorStateInfo Animator::InfoOf(const Layer& l) const {
    AnimatorStateInfo info;
    if (l.current < 0) return info;
    const State& s = l.states[static_cast<size_t>(l.current)];
    info.shortNameHash = s.hash;
    info.normalizedTime = l.normalizedTime;
    info.length = s.length;
    info.loop = s.loop;
    return info;
}

std::vector<Animator::StateDecl> Animator::DeclaredStates() const {
    std::vector<StateDecl> out;
    for (size_t li = 0; li < layers_.size(); ++li)
        for (const State& st : layers_[li].states) out.push_back({st.name, st.length, static_cast<int>(li), st.loop});
    return out;
}

// Parameters, pending triggers and override slots are kept; only the layers go back.
void Animator::Rebind() {
    for (size_t li = 0; li < layers_.size(); ++li) Switch(li, layers_[li].states.empty() ? -1 : 0, 0);
    ++rebinds_;
}

void Animator::OnDisable() {
    if (keepAnimatorStateOnDisable) return;
    // The state is dropped, not left: no behaviour is told.
    for (Layer& l : layers_) {
        l.current = l.states.empty() ? -1 : 0;
        l.currentLength = l.states.empty() ? 0 : l.states.front().length;
        l.normalizedTime = 0;
        l.entered = false;
    }
    pendingTriggers_.clear();
    bools_.clear();
    floats_.clear();
}

void Animator::SetTrigger(int32_t id) {
    // At 128 entries the record is cut to its last 64, so it holds 65 after this push.
    KeepRecent(triggerIds_);
    triggerIds_.push_back(id);
    pendingTriggers_[id] = true;
}

// ResetTrigger stores false instead of erasing, so finding the id is not enough.
bool Animator::IsTriggerSet(int32_t id) const {
    auto it = pendingTriggers_.find(id);
    return it != pendingTriggers_.end() && it->second;
}

bool Animator::GetBool(int32_t id) const {
    auto it = bools_.find(id);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(int32_t id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

// Entries apply in order: a later one for the same clip wins, and an empty overrideClip clears the
// slot.
void Animator::ApplyOverrides(const std::vector<Slot>& overrides) {
    for (const Slot& o : overrides)
        for (Slot& s : slots_)
            if (s.clipName == o.clipName) s.overrideClip = o.overrideClip;
    ++overrideApplies_;
}

void Animator::Update() { Update(Time::deltaTime()); }

// Every frame of every animator: layers already in their state only advance
// their time. The first layer still to enter hands the rest of the frame to
// the out-of-line loop below, which may tell behaviours.
void Animator::Update(float deltaTime) {
    const float dt = deltaTime * speed;
    const auto enterFrom = [this, dt](size_t first) __attribute__((noinline, cold)) {
        for (size_t li = first; li < layers_.size(); ++li) {
            Layer& l = layers_[li];
            if (l.current < 0) continue;
            // The default state is entered on the first frame the animator runs.
            if (!l.entered) Switch(li, l.current, l.normalizedTime);
            if (l.current < 0) continue;
            // With speed 2, a delta of 0.1 and a length of 4 this adds 0.2 / 4 = 0.05. A state
            // without length gains a whole pass per frame. Nothing wraps at 1, looping or not.
            l.normalizedTime += l.currentLength > 0 ? dt / l.currentLength : 1.0f;
        }
    };
    for (Layer *const first = layers_.data(), *l = first, *const end = first + layers_.size(); l != end; ++l) {
        if (l->current < 0) continue;
        // Layers before this one have already advanced, so the slow loop starts here and no layer
        // advances twice in a frame.
        if (!l->entered) [[unlikely]]
            return enterFrom(static_cast<size_t>(l - first));
        l->normalizedTime += l->currentLength > 0 ? dt / l->currentLength : 1.0f;
    }
}

}  // namespace engine
