#pragma once
// The story world's characters as the furniture shows drive them, headless:
// the behaviour-logic pause goes through the callback the scripts install
// (nothing without one), loaded characters are found through an installed
// lookup, and the world's character manager stops characters at once.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class INpcController {
public:
    virtual ~INpcController() = default;
    // Puts the character into its idle action.
    virtual void NpcIdle() = 0;
};

// The current world's character manager.
class INpcControllerManager {
public:
    virtual ~INpcControllerManager() = default;
    // Both also pause the behaviour logic.
    virtual void StopAllNpc() = 0;
    virtual void StopAllNpcs(const std::vector<int32_t>& ids) = 0;
};

struct NPCBehaviorManager {
    // (pause, ids): ids empty for every character. Installed by the scripts.
    using PauseFunc = std::function<void(bool, const std::vector<int32_t>&)>;
    static inline PauseFunc pauseAIFunc;
    // The controller of a loaded character, or null.
    static inline std::function<INpcController*(int32_t)> npcLookup;

    static void pauseAI(bool pause) { pauseAI(pause, {}); }
    static void pauseAI(bool pause, const std::vector<int32_t>& ids) {
        if (pauseAIFunc) pauseAIFunc(pause, ids);
    }
    static INpcController* getNPC(int32_t id) { return npcLookup ? npcLookup(id) : nullptr; }
    static void Reset() {
        pauseAIFunc = nullptr;
        npcLookup = nullptr;
    }
};

}  // namespace engine
