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

#include <map>
#include <set>
#include <memory>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/vector.h"
#include "runtime/core/task.h"
#include <tsl/ordered_map.h>

namespace AssetBundleMgr {
class AssetRequestHandle;
}
namespace config {
class FlatbufferObjManager;
}
namespace AppModules::Furniture {
struct FurnitureTypeList;
}
namespace tables {
class FurnitureTypeData;
}
namespace engine {
class Camera;
class Collider2D;
class GameObject;
class PlayableAsset;
class PlayableDirector;
class TimelineAsset;
class Transform;
}
namespace NPCBehavior {
struct NPCTimelinePositionTable;
}

namespace storyworld {
class BaseCameraController;
class HomeClickMgr;
}

namespace Core::Event {
class GameEvent;
}

namespace story {

class NpcControllerManager;
class NpcInfo;
struct HandObjectParam;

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
    // Routes the engine's behaviour pause, the world switch's clearing and
    // the task start and end here.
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

    // World queries over the running story world; -1 / false without one.
    // The world's reads; by default those of the world behaviour's world.
    std::function<int32_t(float x, float y)> clickAreaAt;  // the click area under the point, -1 for none
    std::function<std::optional<int32_t>()> worldId;
    std::function<int64_t(int32_t areaId)> areaAbility;  // negative: no such area
    std::function<int64_t(int32_t areaId, int32_t node)> nodeStyle;  // -1: out of range
    int32_t GetAreaIdByPos(float x, float y) const;
    int32_t GetWorldAreaIdByPos(float x, float y) const;
    bool CheckAreaNavAbilityOnlyAreaId(int32_t areaId) const;
    bool CheckAreaNavAbility(int32_t worldAreaId) const;
    bool CheckAreaNavAbilityByPos(float x, float y) const;
    bool CheckAreaNavAbilityByFid(int64_t fid) const;
    std::string GetFID(int32_t areaId, int32_t node) const;

    // Furniture and pet houses. The world's click manager; by default the world behaviour's.
    std::function<storyworld::HomeClickMgr*()> clickManager;
    // The furniture types; null: the shared table's.
    tables::FurnitureTypeData* furTypeData = nullptr;
    static constexpr float kFurnitureViewSizeX = 0.25f;
    static constexpr float kFurnitureViewSizeY = 1.48f;
    // Whether the loaded character stands inside the 2-D polygon collider of the object at that path.
    bool IsInPetHouse(int32_t npcId, const std::string& path) const;
    // The furniture's clickable object; null for none or an id that is not a whole number.
    engine::GameObject* GetFurnitureClickObj(const std::string& fid) const;
    AppModules::Furniture::FurnitureTypeList* GetFurTypeData();
    // The clickable furniture under the box whose touch points the main camera sees; kept for the call below.
    int32_t GetFurnitureCountInRangeView(engine::Vector2 origin, engine::Vector2 size);
    // The objects of what the last count kept; the same list every time.
    const std::vector<engine::GameObject*>& GetFurnitureInRangeView();
    // Margins in world units: sizeX on the left and the right, sizeY at the top, none at the bottom.
    static bool IsInCameraViewRange(engine::Vector3 point, const engine::Camera* camera, float sizeX, float sizeY);
    // Depth -10 to 9999 and the clickable furniture's layer; set by initialize.
    engine::ContactFilter2D contactFilter;

    // Behaviour cut-scenes on a pool of directors under one root beside the world.
    struct TimelineLoad {
        std::shared_ptr<engine::TimelineAsset> timeline;  // null: not loaded, or not a timeline
        AssetBundleMgr::AssetRequestHandle* handle = nullptr;  // released by the manager
    };
    using TimelineLoader = std::function<Framework::Tasks::Task<TimelineLoad>(const std::string& key)>;
    // By default the key's asset read as a stored cut-scene.
    TimelineLoader loadTimeline;
    // The world root's transform; the directors' root becomes its sibling.
    std::function<engine::Transform*()> worldRoot;
    static constexpr int32_t kNoDirector = -2;

    // Registers the three tap observers, once.
    void initialize();
    // Taps from the story world; dropped while a main-line task's cut-scene plays.
    void OnSimpleTapNpc(Core::Event::GameEvent& e);
    void OnSimpleTapFur(Core::Event::GameEvent& e);
    void OnTouchEndFur(Core::Event::GameEvent&) {}
    static constexpr uint32_t kSimpleTapNpc = 4001;
    static constexpr uint32_t kSimpleTapFur = 4002;
    static constexpr uint32_t kTouchEndFur = 4007;

    void OnEnterHomeScene();
    void OnExitHomeScene();
    void OnSwitchWorldClearData();
    bool isEnable() const { return _isEnable; }
    // INVALID_HANDLE while disabled, kNoDirector without a director, else a new handle;
    // onPlayResult tells later whether it plays.
    int32_t PlayTimeline(const std::string& key, std::function<void(bool)> onPlayResult, std::function<void()> onStopped);
    void StopTimeline(int32_t handle);
    double getTimelineTime(int32_t handle) const;
    bool setTimelineTime(int32_t handle, double time);
    // Steps every playing pooled director.
    void Update(double deltaTime);
    size_t DirectorCount() const { return m_aiDirectors.size(); }
    size_t PendingLoads() const { return _pendingLoads; }

    // What stopping a cut-scene undoes: the characters its clips name (nested
    // timelines included) and the props its clips showed, as immediate hides.
    static void CleanUpWalk(const engine::TimelineAsset* timeline, std::set<int32_t>& npcs,
                            std::vector<HandObjectParam>& props, int depth = 0);

    // Back to the state of a fresh run (tests).
    void Reset();

private:
    struct TimelineInfo {
        int32_t InstanceId = -1;
        AssetBundleMgr::AssetRequestHandle* RequestHandle = nullptr;
    };
    NpcControllerManager* Mgr() const;
    std::optional<int32_t> QueryWorldId() const;
    Framework::Tasks::Task<void> StartSequence(int32_t handle, int32_t slot, uint32_t generation, std::string key,
                                               std::function<void(bool)> onPlayResult);
    void OnPlayResult(int32_t handle, int32_t slot, uint32_t generation, bool ok, const std::function<void(bool)>& onPlayResult);
    void OnDirectorStopped(engine::PlayableDirector* director);
    void ClearPool();
    engine::PlayableDirector* DirectorOf(int32_t handle) const;

    bool _isEnable = false;
    uint32_t _onSimpleTapNpcHandle = 0, _onSimpleTapFurHandle = 0, _onTouchEndFurHandle = 0;
    engine::ObjectRef<engine::GameObject> m_aiTimelineRoot;
    std::vector<engine::ObjectRef<engine::PlayableDirector>> m_aiDirectors;
    std::vector<std::function<void()>> m_aiTimelineStoppedActions;
    std::vector<int32_t> m_availableDirectorIndexes;
    int32_t m_handleCounter = 0;
    std::map<int32_t, int32_t> m_handle2Index;
    std::map<engine::PlayableDirector*, TimelineInfo> _timelineHandleMap;
    // Bumped by every clear: a slot index from before never reaches a new director.
    uint32_t _generation = 0;
    size_t _pendingLoads = 0;
    // What the last furniture count kept; held weakly, so a destroyed collider reads as none.
    std::vector<engine::ObjectRef<engine::Collider2D>> inRangeViewColliders;
    std::vector<engine::Collider2D*> _overlapResults;
    std::vector<engine::GameObject*> furnitureObjs;
    tsl::ordered_map<std::string, LineConfigData> _timelineNpcPositionConfig;
    std::optional<std::string> _cacheTimelineName;
};

}  // namespace story
