#pragma once
// The native side the characters' behaviour scripts stand on: the start
// positions of behaviour cut-scenes from "NPCBehavior/NPCTimelinePosition.bin",
// put on loaded characters or into the character manager's caches, the
// callbacks the scripts register, and the character operations they reach
// through one object. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/vector.h"
#include <tsl/ordered_map.h>

namespace config {
class FlatbufferObjManager;
}
namespace NPCBehavior {
struct NPCTimelinePositionTable;
}

namespace storyworld {
class BaseCameraController;
}

namespace story {

class NpcControllerManager;
class NpcInfo;

class NPCBehaviorManager {
public:
    static constexpr const char* kPositionTableLocation = "NPCBehavior/NPCTimelinePosition.bin";
    static constexpr int32_t INVALID_HANDLE = -1;

    // One row of the position table, parsed.
    struct LineConfigData {
        std::optional<std::vector<std::pair<int32_t, engine::Vector2>>> npcPosition;
        std::optional<std::vector<std::pair<int32_t, float>>> npcRotation;
        bool setCameraPosition = false;
        engine::Vector2 cameraPosition{};
    };
    using PauseFunc = std::function<void(bool boolParam, const std::vector<int32_t>* npc)>;

    static NPCBehaviorManager& Instance();
    // Routes the engine's behaviour pause and character lookups here.
    static void InstallEngineHooks();

    // The current world's character manager; by default the current one.
    std::function<NpcControllerManager*()> npcManager;
    // Sets the world camera (the base camera controller's setPosition).
    std::function<void(float x, float y)> setCameraPosition;
    // The world's camera controller; by default the root one.
    std::function<storyworld::BaseCameraController*()> cameraController;

    // Script callbacks.
    std::function<void(int32_t)> _onTaskBegin;
    std::function<void(int32_t, bool)> _onTaskOver;
    std::function<void(int32_t)> onNPCBeClicked;
    std::function<void(const std::string&, engine::Vector3)> onFurnitureClicked;
    PauseFunc _pauseAI;

    void pauseAI(bool pause) {
        if (_pauseAI) _pauseAI(pause, nullptr);
    }
    void pauseAI(bool pause, const std::vector<int32_t>& ids) {
        if (_pauseAI) _pauseAI(pause, &ids);
    }
    void OnTaskBegin(int32_t taskId) {
        if (_onTaskBegin) _onTaskBegin(taskId);
    }
    void OnTaskOver(int32_t taskId, bool skipped) {
        if (_onTaskOver) _onTaskOver(taskId, skipped);
    }

    // The position table. A "$" part that is not a number drops that row's list (logged).
    void LoadTimelineNpcPositionConfig(config::FlatbufferObjManager& manager);
    static tsl::ordered_map<std::string, LineConfigData> ReadPositionTable(const NPCBehavior::NPCTimelinePositionTable& table);
    const tsl::ordered_map<std::string, LineConfigData>& timelineNpcPositionConfig() const { return _timelineNpcPositionConfig; }
    void SetTimelineNpcPosition(const std::string& name, bool cache);
    bool CacheTimelineNpcPosition(const std::string& name);
    void ClearCacheTimelineNpcPosition(const std::optional<std::string>& name);
    const std::optional<std::string>& cacheTimelineName() const { return _cacheTimelineName; }
    void DelayShowTimelineNpc(float t);

    // Characters.
    bool TryGetNpc(int32_t npcId, NpcInfo*& info) const;
    NpcInfo* GetNPCInfo(int32_t npcId) const;
    void RemoveNPC(int32_t npcId, bool force);
    void ShowNPC(int32_t npcId);
    void HideNPC(int32_t npcId);
    void EnsureNPCAndAsync(int32_t npcId, int32_t state, std::function<void()> complete);
    void ForceNpcStay(int32_t npcId, bool stay);
    bool IsNpcForceStay(int32_t npcId) const;
    void ForceNpcEnd();
    // The camera's 2-D move; callback runs when the camera reports the move's end.
    void MoveCamera(engine::Vector2 point, float time, std::function<void()> callback);

    // Back to the state of a fresh run (tests).
    void Reset();

private:
    NpcControllerManager* Mgr() const;
    tsl::ordered_map<std::string, LineConfigData> _timelineNpcPositionConfig;
    std::optional<std::string> _cacheTimelineName;
};

}  // namespace story
