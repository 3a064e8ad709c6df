#pragma once
// Animator state hashing with a record of the names seen, so that two names
// sharing a hash are reported; playing a state and awaiting its end.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/task.h"

namespace engine {
class Animator;
}

namespace Code::Utilities::Runtime {

class AnimatorExtensions {
public:
    // The animator's hash of the name. The first name seen for a hash is
    // kept; a different later name with the same hash logs an error.
    static int32_t StringToHash(std::string_view stateName);
    // The name recorded for a hash, or empty text.
    static std::string NameOfHash(int32_t hash);

    static void Play(engine::Animator* animator, int32_t stateNameHash, int layerIndex = 0, float normalizedTime = 0);
    // Until the layer's current state has run once (normalised time 1), or
    // at once for a disabled, inactive or removed animator. Hash 0: the
    // layer's current state. An unknown state logs an error and finishes.
    static Framework::Tasks::Task<void> Wait(engine::Animator* animator, int32_t stateNameHash = 0, int layerIndex = 0);
    // Play, wait 0.1 s, then Wait for the same state while the animator lives.
    static Framework::Tasks::Task<void> PlayAsync(engine::Animator* animator, int32_t stateNameHash, int layerIndex = 0,
                                                  float normalizedTime = 0);
};

}  // namespace Code::Utilities::Runtime
