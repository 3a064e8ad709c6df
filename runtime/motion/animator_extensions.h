#pragma once
// Animator state hashing with a record of the names seen, so that two names
// sharing a hash are reported; playing a state and awaiting its end.

#include <cstdint>
#include <string>
#include <string_view>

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
};

}  // namespace Code::Utilities::Runtime
