#pragma once
// The common base of the new home's two scenes (main world, rooms): loads
// the world setting of its world id, starts its server-backed scene world,
// binds its camera controller, builds the edit-mode parts, runs the world
// every frame and hands the camera position on as the next view centre.
// Init stops quietly at a failed step, leaving no world; a world whose data
// fails to start is logged once with the failed step and never becomes
// ready, and the failure can be read (StartFailed). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/asset_bundle.h"
#include "engine/component.h"
#include "home/scene_world/scene_draw_parts.h"
#include "home/scene_world/scene_world.h"
#include "home/world_data/world_setting.h"

namespace home {

class INewHomeSystemDataManager;
class IsoCameraController;
class IsoWorld;
class MeshModifier;
class SceneWorldOperator;

class IsometricSceneBase : public engine::Component {
public:
    static constexpr const char* WorldSettingPath = "Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/";
    static constexpr const char* FoundationRendererPath =
        "Assets/Code/IsometricEngine/NewHomeSystem/Subsystem/EditMode/EditMode.asset";

    // The steps of Init, in order; the last one reached is kept.
    enum class InitStep { None, WorldSetting, World, Camera, SubSystem, Done };

    int32_t worldId = 0;
    IsoCameraController* CameraController = nullptr;
    // The script side the server-backed world asks; none: the process-wide one.
    INewHomeSystemDataManager* dataManager = nullptr;

    virtual bool InitWorld(std::optional<float2> beginPoint, float2& outPoint);
    virtual bool InitCamera(bool needSetZoom);
    virtual void InitSubSystem();
    virtual void UpdateViewPosition();
    virtual void OnSwitchRoomEnter(int32_t roomId);
    virtual void OnSwitchRoomExit();
    virtual void Init(int64_t userId, int64_t friendUserId, bool needSetZoom, std::optional<float2> beginPoint);
    virtual void Dispose();
    virtual void Reset();

    // The wake and per-frame steps as the scripts call them; the engine
    // calls the same steps itself.
    void WakeStep() { Awake(); }
    void FrameStep() { Update(); }

    static bool LoadWorldSettingData(const std::string& path, WorldSettingData& record);
    bool InitWorldSetting();
    float2 GetBeginPoint(std::optional<float2> beginPoint) const {
        return beginPoint.value_or(_worldSetting ? _worldSettingData.defaultBeginPoint : float2{});
    }
    void HideWorld();
    void ShowWorld();
    void WillBeDestroyed() { _willBeDestroyed = true; }
    bool IsWillBeDestroyed() const { return _willBeDestroyed; }
    engine::Camera* camera() const;
    bool FriendAccess() const { return _friendUserId != 0 && _friendUserId != _userId; }
    // Ends the selection outline (the scene's own, when its maker was
    // installed) and runs the hook a host adds.
    std::function<void()> onBuildingOutLineDispose;
    void BuildingOutLineDispose() {
        if (_drawParts) _drawParts->DisposeBuildingOutLine();
        if (onBuildingOutLineDispose) onBuildingOutLineDispose();
    }
    void ReloadBuildingOutLine(InstanceObject& object) {
        if (_drawParts) _drawParts->ReloadBuildingOutLine(object);
    }
    // The foundation drawer and the selection outline; none before the
    // set-up or without an installed maker. Kept past Dispose.
    ISceneDrawParts* BuildingOutLine() const { return _drawParts.get(); }
    // The edit pad's look, made by the set-up: the tile template (the
    // foundation plates' mesh) and the tile and arrow textures (none without
    // an installed maker). Kept past Dispose.
    const std::shared_ptr<engine::Mesh>& FoundationMesh() const { return _foundationMesh; }
    std::shared_ptr<engine::Texture> BottomPadTexture() const {
        return _drawParts ? _drawParts->BottomPadTexture() : nullptr;
    }
    std::shared_ptr<engine::Texture> ArrowTexture() const { return _drawParts ? _drawParts->ArrowTexture() : nullptr; }

    IsoWorld* GetIsoWorld() const { return _isoWorld; }
    MeshModifier* GetMeshModifier() const { return _meshModifier.get(); }
    SceneWorld* DynamicWorld() const { return _dynamicSceneWorld.get(); }
    // Hands the terrain edit controller to the scene's world (now, and to a
    // world made later), which runs its late step; none takes it back.
    void SetupTerrainEditController(IsoTerrainEditController* controller);
    SceneWorldOperator* DynamicWorldOperator() const;
    const WorldSetting* Setting() const { return _worldSetting.get(); }
    const WorldSettingData& SettingData() const { return _worldSettingData; }
    int64_t UserId() const { return _userId; }
    int64_t FriendUserId() const { return _friendUserId; }
    // The first blocks are shown.
    bool WorldReady() const { return _dynamicSceneWorld && _dynamicSceneWorld->Ready(); }
    InitStep ReachedStep() const { return _step; }
    // The world's data could not start (its block cache did not open): it
    // will never be ready.
    bool StartFailed() const;

    IsometricSceneBase();
    ~IsometricSceneBase() override;

protected:
    void Update() override;
    void LateUpdate() override;

    std::unique_ptr<SceneWorld> _dynamicSceneWorld;
    IsoTerrainEditController* _terrainEditController = nullptr;
    IsoWorld* _isoWorld = nullptr;
    std::unique_ptr<MeshModifier> _meshModifier;
    std::unique_ptr<ISceneDrawParts> _drawParts;
    std::shared_ptr<engine::Mesh> _foundationMesh;
    std::unique_ptr<WorldSetting> _worldSetting;
    WorldSettingData _worldSettingData;
    // Where the world's data started streaming (InitWorld's output point).
    float2 _beginPoint{};
    int64_t _userId = 0;
    int64_t _friendUserId = 0;
    bool _willBeDestroyed = false;
    InitStep _step = InitStep::None;
    bool _startFailureLogged = false;
    // The controller's lifetime once the scene took it on: a sibling freed first (a reset) is not called.
    std::weak_ptr<const void> _cameraLife;
};

}  // namespace home
