#pragma once
// The animator component, headless: states per layer addressed by the hash
// of their name, one current state per layer whose normalised time runs on
// with the frames (1 is the end of one pass). States are declared by the
// content code (AddState) since there are no controller files here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animator_hash.h"
#include "engine/component.h"

namespace engine {

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;  // seconds of one pass
    bool loop = false;
    bool IsName(std::string_view name) const { return AnimatorStringToHash(name) == shortNameHash; }
};

class Animator;

// Script attached to an animator state: told when its state becomes the
// layer's current one and when it stops being so.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

// Over-aligned so a frame's reads (the component, speed and the layers) share
// one cache line.
class alignas(64) Animator : public Component {
public:
    static int32_t StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // The first state of a layer is its default (current from the start).
    void AddState(std::string_view name, float length, int layer = 0, bool loop = false);
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // The declared states in declaration order, layer by layer, as AddState took them.
    struct StateDecl {
        std::string name;
        float length = 0;
        int layer = 0;
        bool loop = false;
    };
    std::vector<StateDecl> DeclaredStates() const;
    bool HasState(int layer, int32_t stateHash) const;
    // layer -1: the first layer holding the state. An unknown state logs a
    // warning and changes nothing.
    void Play(int32_t stateNameHash, int layer = -1, float normalizedTime = 0);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    // A default record for a layer that does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    float speed = 1;
    // 0 always animates; 1 and 2 let the engine skip it while no renderer of it is seen.
    int cullingMode = 0;

private:
    struct Layer;
    std::vector<Layer> layers_;

public:
    // Every layer back to its default state at time 0 (counted for tests).
    void Rebind();
    int rebinds() const { return rebinds_; }
    // Attaches a behaviour to a declared state; false when the layer has no such state.
    bool AddBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour, int layer = 0);
    // The behaviours attached to a declared state, in the order added.
    std::vector<std::shared_ptr<StateMachineBehaviour>> BehavioursOf(std::string_view stateName, int layer = 0) const;
    // Triggers of the controller graph; recorded in order (there is no graph
    // here) and held as pending until reset.
    void SetTrigger(std::string_view name) {
        KeepRecent(triggers_);
        triggers_.emplace_back(name);
        SetTrigger(StringToHash(name));
    }
    void SetTrigger(int32_t id);
    void ResetTrigger(int32_t id) { pendingTriggers_[id] = false; }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool IsTriggerSet(int32_t id) const;
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }
    // The triggers set by name, oldest first: the last kTriggerRecord at
    // least (a character's animator lives as long as the world; the record
    // must not grow with it).
    const std::vector<std::string>& triggers() const { return triggers_; }
    // Hashes of the triggers set, names included, oldest first; as long.
    static constexpr size_t kTriggerRecord = 64;
    const std::vector<int32_t>& triggerIds() const { return triggerIds_; }

    // Parameters by hash; an unset parameter reads false or 0.
    void SetBool(int32_t id, bool value) { bools_[id] = value; }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int32_t id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetFloat(int32_t id, float value) { floats_[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int32_t id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    // Cross-fades are instant here: the state becomes current at time 0.
    void CrossFade(std::string_view stateName, float /*normalizedTransitionDuration*/, int layer = -1) {
        Play(stateName, layer, 0);
    }
    bool applyRootMotion = false;
    // Off (the default), disabling the animator or its object sends every
    // layer back to its default state at time 0 and forgets the parameters and
    // pending triggers; on, it comes back where it stopped.
    bool keepAnimatorStateOnDisable = false;

    // The override slots: one per clip name of the controller, each holding
    // the clip that replaces it (empty for none).
    void AddSlot(std::string_view clipName) { slots_.push_back({std::string(clipName), {}}); }
    struct Slot {
        std::string clipName;
        std::string overrideClip;
    };
    const std::vector<Slot>& slots() const { return slots_; }
    // Installs an override list; entries naming no slot are skipped.
    void ApplyOverrides(const std::vector<Slot>& overrides);
    int overrideApplies() const { return overrideApplies_; }
    // A step of dt seconds (scaled by speed), as a frame makes with its delta.
    void Update(float deltaTime);

protected:
    void Update() override;
    void OnDisable() override;

private:
    struct State {
        int32_t hash;
        std::string name;
        float length;
        bool loop;
        std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    };
    struct Layer {
        std::vector<State> states;
        int current = -1;
        // The current state's length, kept beside the time the frames advance.
        float currentLength = 0;
        float normalizedTime = 0;
        bool entered = false;  // the current state's behaviours were told it was entered
    };
    AnimatorStateInfo InfoOf(const Layer& l) const;
    // Moves a layer to another state, telling the old state's behaviours it
    // was left and the new one's it was entered.
    void Switch(size_t layerIndex, int state, float normalizedTime);
    int rebinds_ = 0;
    // Drops the older half once the record holds twice what it keeps.
    template <class T>
    static void KeepRecent(std::vector<T>& record) {
        if (record.size() >= 2 * kTriggerRecord) record.erase(record.begin(), record.end() - kTriggerRecord);
    }
    std::vector<std::string> triggers_;
    std::vector<int32_t> triggerIds_;
    std::unordered_map<int32_t, bool> pendingTriggers_;
    std::unordered_map<int32_t, bool> bools_;
    std::unordered_map<int32_t, float> floats_;
    std::vector<Slot> slots_;
    int overrideApplies_ = 0;
};

}  // namespace engine
