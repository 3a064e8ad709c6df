#include "runtime/motion/animator_extensions.h"

#include <mutex>
#include <unordered_map>

#include "engine/animator.h"
#include "engine/animator_hash.h"
#include "engine/log_console.h"

namespace Code::Utilities::Runtime {

namespace {
// Main-thread code in practice; the lock keeps stray worker use harmless.
std::mutex g_mutex;
std::unordered_map<int32_t, std::string>& Names() {
    static std::unordered_map<int32_t, std::string> names;
    return names;
}
}  // namespace

int32_t AnimatorExtensions::StringToHash(std::string_view stateName) {
    int32_t hash = engine::AnimatorStringToHash(stateName);
    std::string clash;
    {
        std::lock_guard lock(g_mutex);
        auto [it, inserted] = Names().try_emplace(hash, stateName);
        if (!inserted && it->second != stateName) clash = it->second;
    }
    if (!clash.empty())
        engine::LogConsole::Write(engine::LogType::Error, "AnimatorManager - 注意，一个Hash值对应了多个StateName：" +
                                                              std::string(stateName) + "、" + clash);
    return hash;
}

std::string AnimatorExtensions::NameOfHash(int32_t hash) {
    std::lock_guard lock(g_mutex);
    auto it = Names().find(hash);
    return it == Names().end() ? std::string() : it->second;
}

void AnimatorExtensions::Play(engine::Animator* animator, int32_t stateNameHash, int layerIndex, float normalizedTime) {
    if (animator) animator->Play(stateNameHash, layerIndex, normalizedTime);
}

}  // namespace Code::Utilities::Runtime
