#pragma once
// The animator component, headless: states per layer addressed by the hash
// of their name, one current state per layer whose normalised time runs on
// with the frames (1 is the end of one pass). States are declared by the
// content code (AddState) since there are no controller files here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

class Animator : public Component {
public:
    static int32_t StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // The first state of a layer is its default (current from the start).
    void AddState(std::string_view name, float length, int layer = 0, bool loop = false);
    int layerCount() const { return static_cast<int>(layers_.size()); }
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
    // Every layer back to its default state at time 0 (counted for tests).
    void Rebind();
    int rebinds() const { return rebinds_; }
    // Attaches a behaviour to a declared state; false when the layer has no such state.
    bool AddBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour, int layer = 0);
    // Triggers of the controller graph; recorded in order (there is no graph here).
    void SetTrigger(std::string_view name) { triggers_.emplace_back(name); }
    const std::vector<std::string>& triggers() const { return triggers_; }
    // A step of dt seconds (scaled by speed), as a frame makes with its delta.
    void Update(float deltaTime);

protected:
    void Update() override;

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
        float normalizedTime = 0;
        bool entered = false;  // the current state's behaviours were told it was entered
    };
    AnimatorStateInfo InfoOf(const Layer& l) const;
    // Moves a layer to another state, telling the old state's behaviours it
    // was left and the new one's it was entered.
    void Switch(size_t layerIndex, int state, float normalizedTime);
    std::vector<Layer> layers_;
    int rebinds_ = 0;
    std::vector<std::string> triggers_;
};

}  // namespace engine
