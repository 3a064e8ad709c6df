#pragma once
// Animator state behaviours known by a kind name, so that content can attach
// them to a declared state: an Animator's "states" entry may carry
// "behaviours": [{"kind": "Kind", ...settings}]. Registration is done at
// start-up on the main thread; lookups are main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/animator.h"

namespace engine {

class StateBehaviourKinds {
public:
    // Makes a behaviour from its settings (the entry without "kind"); throws
    // std::runtime_error naming what is wrong with them.
    using Factory = std::function<std::shared_ptr<StateMachineBehaviour>(const nlohmann::json& settings)>;
    // A kind registered before keeps its first factory.
    static void Register(const std::string& kind, Factory make);
    // Null when no kind has the name.
    static const Factory* Find(std::string_view kind);
};

}  // namespace engine
