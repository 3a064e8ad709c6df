#pragma once
// The world switcher of the home scene: the worlds lie side by side in one
// scene space; each fixed step it finds the world under the centre of the
// home camera's view and, when that is not the loaded world, checks its
// content modules and story progress, hides a world that cannot be entered
// under clouds with a tip, hands the load to Lua and shifts every world so
// that the new one takes the old one's place. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "home/click/collision_click_asset.h"
#include "home/scene_world/iso_scene_slots.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/world/cloud_setting.h"
#include "storyworld/world/virtual_world_table_manager.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace Lua {
class Env;
}
namespace tables {
class FunctionUnlockManager;
}
namespace config {
class FlatbufferObjManager;
}
namespace AssetBundleMgr {
class AbDlcManager;
}

namespace storyworld {

class HomeTouch;

struct VirtualWorldConfig {
    int32_t worldId = 0;
    engine::Vector3 worldPosition{};
    std::vector<engine::Vector2> vectors;    // the load polygon
    std::vector<engine::Vector2> uiVectors;  // the HUD polygon
    bool hasTask = false;

    void SetWorldPosition(engine::Vector3 p) { worldPosition = p; }
    void SetVertices(const std::vector<engine::Vector3>& vertices, const std::vector<engine::Vector3>& uiVertices);
    void OffsetVertices(float dx, float dy, float dz);
};

// The Lua object that enters the new home (the global "VirtualWorld").
class IVirtualWorld {
public:
    virtual ~IVirtualWorld() = default;
    virtual void EnterIsometricScene(int64_t friendUserId, int64_t roomId, std::function<void()> callback) = 0;
};

// What the switcher asks of systems outside the story world; each empty
// function gives the stated default.
struct VirtualWorldServices {
    Lua::Env* lua = nullptr;                                 // none: Lua calls are logged and skipped
    AssetBundleMgr::AbDlcManager* dlc = nullptr;                             // none: every module counts as present
    std::function<bool(const std::string&)> moduleDownloaded;  // replaces dlc when set (headless hosts)
    tables::FunctionUnlockManager* unlocks = nullptr;        // none: nothing unlocked
    // name, JSON fields; none: DataCollectManager's common event with the account fields
    std::function<void(const std::string&, const std::string&)> sendCommonEvent;
    std::function<std::string(int32_t, const std::vector<std::string>&)> uiText;  // none: the id as text
    std::function<int32_t()> currentMainTaskWorldId;         // none: -100 (no main-line task)
    std::function<int32_t()> newHomeErrorCode;               // none: 0 (valid)
    std::function<bool()> needShowNewHomeTip;                // none: true
    // Loads an object template by asset key and hands over a new instance
    // (none when it cannot be loaded); none: the asset system's loader.
    std::function<void(const std::string& key, std::function<void(engine::GameObject*)> done)> instantiateTemplate;
    // The world tables: their folder (none: the shared instance), how a
    // world's task-area parts are made (no adjacency: no task tables) and the
    // batch loader (none: the holders load in place).
    config::FlatbufferObjManager* tables = nullptr;
    TaskAreaFactory taskAreas;
    VirtualWorldTableManager::BatchLoader batchLoader;
};

class VirtualWorld : public engine::Component, public ICameraWorldGate, public home::IIsoWorldSwitcher {
public:
    static constexpr int32_t DefaultWorldId = 1;
    static constexpr int32_t SceneWorldId = 100;
    static constexpr int32_t SceneWorldFishingId = 101;
    static constexpr int32_t kNoMainTask = -100;
    static constexpr const char* CloudRootName = "CloudRoot";
    static constexpr const char* PublicResName = "VirtualWorldPublic";
    static constexpr const char* TemplateExtension = ".prefab";

    // --- scene ---
    std::vector<VirtualWorldConfig> _worldConfigs;
    engine::Camera* homeCamera = nullptr;
    BaseCameraController* _baseCameraController = nullptr;
    CloudSetting cloudSetting;
    bool needDataCollect = true;
    int32_t isometricWorldFarClipPlane = 1000, isometricWorldDepth = 0, isometricWorldCameraMask = -1;
    int32_t sceneWorldFarClipPlane = 1000, sceneWorldDepth = 0, sceneWorldCameraMask = -1;
    engine::Vector2 FishingPoint{-18, 26};
    VirtualWorldServices services;

    static VirtualWorld* Root();

    // --- queries ---
    bool NeedCheckCamera() const override { return _needCheckCamera; }
    void NeedCheckCamera(bool v) override { _needCheckCamera = v; }
    home::IIsoBaseCamera* BaseCamera() const override { return _baseCameraController; }
    engine::Camera* HomeCamera() const override { return homeCamera; }
    bool canSetMerinPos() const override { return _canSetMerinPos; }
    void canSetMerinPos(bool v) { _canSetMerinPos = v; }
    int32_t LocationWorldId() const { return _locationWorldId; }
    int32_t GetCurrentWorldId() const { return _perWorldId; }
    int32_t LoadedWorldId() const { return _currentWorldId; }
    bool IsSceneWorld() const { return _currentWorldId == SceneWorldId; }
    bool IsDefaultWorld() const { return _currentWorldId == DefaultWorldId; }
    bool IsSwitchWorldEnd() const { return _switchWorldEnd; }
    // The last Lua chunk of the switcher's own that failed, its error without
    // the stack trace (the Lua host logged that); empty when none did.
    const std::string& luaFailure() const { return _luaFailure; }
    bool IsShowUI() const { return _showUI; }
    bool IsTipViewShow() const { return _isTipViewShow; }
    int32_t TipViewWorldId() const { return tipViewWorldId; }
    engine::Vector3 WorldPoint() const { return _worldPoint; }
    // The main line's world and the protagonist's place there, as the last switch found them.
    int32_t CurTaskWorldId() const { return curTaskWorldId; }
    engine::Vector3 PreNpcPosition() const { return preNpcPosition; }
    const VirtualWorldConfig* Config(int32_t worldId) const;
    std::optional<std::vector<engine::Vector2>> GetVerticesByWorldId(int32_t worldId) const;
    std::optional<std::vector<engine::Vector2>> GetUiVerticesByWorldId(int32_t worldId) const;
    bool IsInCurrentWorldUiShowRange() const;
    bool GetCurrentPointIsFishing() const;
    bool GetSubWorldPos(int32_t sceneWorldId, int32_t subId, engine::Vector3& position) const;
    // The parent of the loaded world's tap areas, carrying HomeTouch; none before the start.
    engine::GameObject* GetClickWorld() const { return ClickWorld.get(); }
    HomeTouch* GetHomeTouch() const { return _homeTouch.get(); }
    // The world tables (none before the start; a world without tables gives none).
    const std::shared_ptr<VirtualWorldTableManager>& TableManager() const { return tableManager; }
    TaskTableManager* GetTaskTableByWorldId(int32_t worldId) const;
    TaskTableManager* GetCurrentTaskTable() const { return GetTaskTableByWorldId(_currentWorldId); }
    TableBatchNpcData* GetCurrentNpcDataTable() const;
    // The table batch started at the start (invalid before it).
    const Framework::Tasks::Task<void>& TableLoading() const { return _tableLoading; }

    // --- commands ---
    // Steps 1 to 7 of the start (configurations, camera, click root, tables, Lua object, events).
    void Init();
    // The whole start (Start calls it once): Init, then Root and the module lists.
    void StartUp();
    void InitConfigs();
    // Loads "VirtualWorldPublic" once (the first world offset does).
    void LoadPublicRes();
    void SetConfig(int32_t worldId, engine::Vector3 worldPosition, const std::vector<engine::Vector3>& vertices,
                   const std::vector<engine::Vector3>& uiVertices);
    void SetCurrentWorld(int32_t worldId);
    void SwitchWorldByLua(int32_t worldId);
    void ForceSwitchWorld(int32_t worldId);
    void PreSwitchWorld(int32_t worldId);
    void ReloadHomeScene();
    void SetCameraWorld(int32_t worldId, int64_t friendUserId, bool reload, int64_t roomId, std::function<void()> callback);
    void SetCameraWorldToTask();
    void ShowUIByLua();
    void SetInitUI(bool active) { _initUI = active; }
    void ShowHomeTipView();
    void ResetJumpPosOperation();
    void ResetRoomId() override { _roomId = -1; }
    // The new home (world 100): leaving it, and loading it again from its entry.
    void ExitIsoWorld();
    void ReloadIsoWorld();
    void SetWorldPoint();
    void CheckWorldPoint();
    // Call after editing _worldConfigs' polygons from outside.
    void MarkPolygonsChanged() { _polygonsDirty = true; }
    // Binds the clouds to the "CloudRoot" instance (none: logged, switching goes on without clouds).
    void SetCloudRoot(engine::GameObject* cloudRoot);
    // The shared world objects ("VirtualWorldPublic"; none: logged).
    void SetPublicRoot(engine::GameObject* publicRoot);
    // The loaded scene's root object; releasing destroys it at once.
    void SetCurrentScenePrefab(engine::GameObject* go) { currentScenePrefab = go; }
    void ReleaseScenePrefab();
    engine::GameObject* CurrentScenePrefab() const { return currentScenePrefab.get(); }
    void SetVirtualWorldObject(std::shared_ptr<IVirtualWorld> object) { _virtualWorld = std::move(object); }
    // The tap-area object registered under the template's name, activated; a
    // new copy under ClickWorld (at the template's world placement) when there
    // is none. None without a click root.
    engine::GameObject* AddHomeClickWorld(const engine::GameObject* clickTemplate);
    // Deactivates and destroys every registered tap area (each switch does).
    void ReleaseClickWorld();
    // One fixed step (FixedUpdate calls it).
    void FixedStep();

    // Event handlers (observed on the bus; public for the host).
    void OnSwitchWorldEnd();
    void OnInitWorldOffset();

    // Gates.
    bool CheckDLCDownloaded(int32_t worldId);
    bool CheckCurHomeQuorWorldValid(int32_t worldId, bool needStay);
    bool CheckNewHomeValid();

    std::map<int32_t, std::vector<std::string>> worldDLCModuleNamesDic;

    // A component freed without OnDestroy (its world torn down) must not
    // leave the camera a gate to call.
    ~VirtualWorld() override;

protected:
    void Start() override { StartUp(); }
    void FixedUpdate() override { FixedStep(); }
    void OnDestroy() override;

private:
    // Returns the failure reason, or nothing when the switch went ahead.
    std::optional<std::string> TrySwitch(int32_t switchWorldId, bool execSwitchWorldByLua);
    void SwitchWorld(int32_t switchWorldId, bool execSwitchWorldByLua);
    void ShiftWorlds(engine::Vector3 offset, bool moveCameraAndShared);
    void InitCameraConfig();
    void InitClickWorld();
    void LoadTemplate(const std::string& name, std::function<void(VirtualWorld&, engine::GameObject*)> arrived);
    void InitTableManager();
    void CheckNewHomeTipView();
    void ClearJumpIfSet();
    void ShowTip(const std::string& text, bool keep);
    std::string UIText(int32_t id, const std::vector<std::string>& args = {}) const;
    int32_t MainTaskWorldId() const;
    // Whether the world point lies in a configuration's load (or HUD) polygon.
    bool Inside(const VirtualWorldConfig& config, bool ui) const;
    void RebuildPolygons() const;
    void DoLua(const std::string& chunk);

    engine::Vector3 _worldPoint{};
    std::string _luaFailure;
    bool _showUI = true;
    bool _reload = false;
    bool _jumpPosCheckOperation = false;
    int64_t _friendUserId = 0;
    int64_t _roomId = -1;
    std::function<void()> _callback;
    bool _initUI = true;
    bool _switchWorldEnd = true;
    int32_t _locationWorldId = 0;
    engine::Vector3 preNpcPosition{};
    int32_t curTaskWorldId = 0;
    std::shared_ptr<IVirtualWorld> _virtualWorld;
    int32_t _perWorldId = 1;
    bool _needCheckCamera = true;
    std::map<int32_t, size_t> _worldConfigDic;  // world id -> index in _worldConfigs
    std::vector<int32_t> _configOrder;           // ids in list order
    std::vector<size_t> _orderIndex;             // their indexes in _worldConfigs
    // The polygons in the form the point test takes, rebuilt after a change.
    struct Polygons {
        home::PolygonClickData load, ui;
        float loadMinX = 0, uiMinX = 0;
    };
    mutable std::vector<Polygons> _polygons;
    mutable bool _polygonsDirty = true;
    int32_t _currentWorldId = 1;
    bool _checkDLCDownloaded = false;
    int32_t currentErrCode = 0;
    bool _isTipViewShow = false;
    int32_t tipViewWorldId = 0;
    bool _canSetMerinPos = true;
    bool _initWorldOffsetFinish = false;
    bool _hasLoadedPublicRes = false;
    engine::ObjectRef<engine::GameObject> worldPublicRoot;
    engine::ObjectRef<engine::GameObject> currentScenePrefab;
    engine::ObjectRef<engine::GameObject> ClickWorld;
    std::map<std::string, engine::ObjectRef<engine::GameObject>> _homeClickWorldDic;
    engine::ObjectRef<HomeTouch> _homeTouch;
    std::shared_ptr<VirtualWorldTableManager> tableManager;
    Framework::Tasks::Task<void> _tableLoading;
    std::vector<uint32_t> _observers;
    bool _inited = false;
};

// The Lua global "VirtualWorld" as the switcher's new-home entry; none when
// the global is missing or not a table.
std::shared_ptr<IVirtualWorld> LuaVirtualWorld(Lua::Env& env);

}  // namespace storyworld
