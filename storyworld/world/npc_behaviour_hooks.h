#pragma once
// The story world's characters as the furniture shows drive them, headless:
// the behaviour-logic pause goes through the callback the scripts install
// (nothing without one), loaded characters are found through an installed
// lookup, and the world's character manager stops characters at once.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "engine/vector.h"

namespace storyworld {

class IWorldNpc {
public:
    virtual ~IWorldNpc() = default;
    // Puts the character into its idle action.
    virtual void NpcIdle() = 0;
};

// The current world's character manager.
class IWorldNpcManager {
public:
    virtual ~IWorldNpcManager() = default;
    // Both also pause the behaviour logic.
    virtual void StopAllNpc() = 0;
    virtual void StopAllNpcs(const std::vector<int32_t>& ids) = 0;
    // The world's steps; a manager that has nothing to load finishes at once.
    virtual void SwitchWorld(int32_t worldId, std::function<void()> done) {
        (void)worldId;
        if (done) done();
    }
    virtual void SetupNpc4Task(int32_t taskId, bool skip, bool preCutScene, std::function<void()> done) {
        (void)taskId, (void)skip, (void)preCutScene;
        if (done) done();
    }
    virtual void Update() {}
    virtual void Dispose() {}
    // Fades every character out (the behaviour logic pauses) or back in.
    virtual void DisappearAllNpc(double fade) { (void)fade; }
    virtual void AppearAllNpc(double fade) { (void)fade; }
    virtual void HideAllNpcFast() {}
    virtual void ShowAllNpcFast() {}
    // Shows the chosen characters and fades the others out.
    virtual void ShowAllNPCButHide(const std::set<int32_t>& ids, double fade) { (void)ids, (void)fade; }
    // Which character slots are taken; setting an earlier copy back removes
    // the characters whose slot was empty then.
    virtual std::vector<bool> GetCurrentNpcState() const { return {}; }
    virtual void SetBackNpcState(const std::vector<bool>& earlier) { (void)earlier; }
    // Where the protagonist stands in a world for a task (0: the current one).
    virtual engine::Vector3 GetWorldMerinNpcPos(int32_t worldId, int32_t taskId) {
        (void)worldId, (void)taskId;
        return {0, 0, 0};
    }
    // Where the protagonist stands in a world for the last task the player completed.
    virtual engine::Vector3 GetCurrentTaskPos(int32_t worldId) {
        (void)worldId;
        return {0, 0, 0};
    }
};

struct NpcBehaviourHooks {
    // (pause, ids): ids empty for every character. Installed by the scripts.
    using PauseFunc = std::function<void(bool, const std::vector<int32_t>&)>;
    static inline PauseFunc pauseAIFunc;
    // The controller of a loaded character, or null.
    static inline std::function<IWorldNpc*(int32_t)> npcLookup;
    // The behaviour logic's world and task hooks; nothing without them.
    static inline std::function<void()> switchWorldClearDataFunc;
    static inline std::function<void(int32_t taskId)> taskBeginFunc;
    static inline std::function<void(int32_t taskId, bool skipped)> taskOverFunc;

    static void pauseAI(bool pause) { pauseAI(pause, {}); }
    static void pauseAI(bool pause, const std::vector<int32_t>& ids) {
        if (pauseAIFunc) pauseAIFunc(pause, ids);
    }
    static IWorldNpc* getNPC(int32_t id) { return npcLookup ? npcLookup(id) : nullptr; }
    static void OnSwitchWorldClearData() {
        if (switchWorldClearDataFunc) switchWorldClearDataFunc();
    }
    static void OnTaskBegin(int32_t taskId) {
        if (taskBeginFunc) taskBeginFunc(taskId);
    }
    static void OnTaskOver(int32_t taskId, bool skipped) {
        if (taskOverFunc) taskOverFunc(taskId, skipped);
    }
    static void Reset() {
        pauseAIFunc = nullptr;
        npcLookup = nullptr;
        switchWorldClearDataFunc = nullptr;
        taskBeginFunc = nullptr;
        taskOverFunc = nullptr;
    }
};

}  // namespace storyworld
