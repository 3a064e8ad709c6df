/*
 * Turns state names into hashes, keeping the first name seen for a hash in a locked table, and
 * provides coroutines that wait for an animator to finish a state. StringToHash fills the table
 * and NameOfHash reads it, which lets Wait name a missing state in its error. PlayAsync chains
 * Play, a delay and Wait. Across suspensions the coroutines rely on an ObjectRef, since the
 * animator may be destroyed meanwhile.
 */
#include "runtime/motion/animator_extensions.h"

#include <mutex>
#include <unordered_map>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "runtime/core/co_scheduler.h"
#include "engine/animator_hash.h"
#include "engine/log_console.h"

namespace Code::Utilities::Runtime {

namespace {
// Main-thread code in practice; the lock keeps stray worker use harmless.
std::mutex g_animatorExtensionsMutex;
// Callers must hold the mutex while they use the returned map. It is built on first use.
std::unordered_map<int32_t, std::string>& Names() {
    static std::unordered_map<int32_t, std::string> names;
    return names;
}
}  // namespace

int32_t AnimatorExtensions::StringToHash(std::string_view stateName) {
    int32_t hash = engine::AnimatorStringToHash(stateName);
    // The clashing name is copied under the lock and logged after it is released. A log sink that
    // called back into this class would otherwise block on the mutex, which is not recursive.
    std::string clash;
    {
        std::lock_guard lock(g_animatorExtensionsMutex);
        auto [it, inserted] = Names().try_emplace(hash, stateName);
        if (!inserted && it->second != stateName) clash = it->second;
    }
    if (!clash.empty())
        engine::LogConsole::Write(engine::LogType::Error, "AnimatorManager - 注意，一个Hash值对应了多个StateName：" +
                                                              std::string(stateName) + "、" + clash);
    return hash;
}

std::string AnimatorExtensions::NameOfHash(int32_t hash) {
    std::lock_guard lock(g_animatorExtensionsMutex);
    auto it = Names().find(hash);
    return it == Names().end() ? std::string() : it->second;
}

void AnimatorExtensions::Play(engine::Animator* animator, int32_t stateNameHash, int layerIndex, float normalizedTime) {
    if (animator) animator->Play(stateNameHash, layerIndex, normalizedTime);
}

Framework::Tasks::Task<void> AnimatorExtensions::Wait(engine::Animator* animator, int32_t stateNameHash,
                                                       int layerIndex) {
    engine::ObjectRef<engine::Animator> ref(animator);
    if (!ref) co_return;
    if (stateNameHash == 0) stateNameHash = animator->GetCurrentAnimatorStateInfo(layerIndex).shortNameHash;
    if (!animator->HasState(layerIndex, stateNameHash)) {
        std::string recorded = NameOfHash(stateNameHash);
        engine::LogConsole::Write(engine::LogType::Error, "AnimatorManager - 注意，无法找到相应的State在Animator：" +
                                                              animator->gameObject()->name() + "，StateName：" +
                                                              (recorded.empty() ? std::string("Unknown") : recorded));
        co_return;
    }
    // Watches whatever state is current on the layer, not only the awaited one.
    while (true) {
        // Fetched anew each round, because the animator may have gone while the coroutine was
        // suspended.
        engine::Animator* a = ref.get();
        if (!a || a->destroyRequested() || !a->enabled() || !a->gameObject()->activeInHierarchy()) co_return;
        if (a->GetCurrentAnimatorStateInfo(layerIndex).normalizedTime >= 1) co_return;
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
}

Framework::Tasks::Task<void> AnimatorExtensions::PlayAsync(engine::Animator* animator, int32_t stateNameHash,
                                                            int layerIndex, float normalizedTime) {
    engine::ObjectRef<engine::Animator> ref(animator);
    if (!ref) co_return;
    Play(animator, stateNameHash, layerIndex, normalizedTime);
    // Wait looks at whatever state is current. Were the old state still current and past its first
    // run, Wait would end at once.
    auto pause = Framework::Tasks::CoScheduler::DelayTask(100.0f);
    co_await pause;
    if (engine::Animator* a = ref.get(); a && !a->destroyRequested()) {
        auto wait = Wait(a, stateNameHash, layerIndex);
        co_await wait;
    }
}

}  // namespace Code::Utilities::Runtime
