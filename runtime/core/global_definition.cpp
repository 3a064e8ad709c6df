/*
 * Serves the hashes of four UI state names from one shared array, each accessor reading the slot
 * its name was stored in.
 */
#include "runtime/core/global_definition.h"

#include <array>

#include "runtime/motion/animator_extensions.h"

namespace Global {

namespace {
const std::array<int32_t, 4>& Hashes() {
    using Code::Utilities::Runtime::AnimatorExtensions;
    // A local static is initialised once even when threads race to the first call. Hashing through
    // AnimatorExtensions also records the names, so NameOfHash can turn these hashes back into
    // text.
    static const std::array<int32_t, 4> h = [] {
        std::array<int32_t, 4> v{};
        v[0] = AnimatorExtensions::StringToHash("CommonOpenUI");
        v[1] = AnimatorExtensions::StringToHash("CommonCloseUI");
        v[2] = AnimatorExtensions::StringToHash("CommonButtonDown");
        v[3] = AnimatorExtensions::StringToHash("CommonButtonUp");
        return v;
    }();
    return h;
}
}  // namespace

int32_t GlobalDefinition::CommonOpenUIHash() { return Hashes()[0]; }
int32_t GlobalDefinition::CommonCloseUIHash() { return Hashes()[1]; }
int32_t GlobalDefinition::CommonButtonDownHash() { return Hashes()[2]; }
int32_t GlobalDefinition::CommonButtonUpHash() { return Hashes()[3]; }

}  // namespace Global
